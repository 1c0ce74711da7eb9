/*
 * The common ground of the waveform views: the off-screen image, the Esc poll of long drawing
 * passes, frames and marker flags, printing and access to channel display values. Drawing, layout
 * and saving of settings are empty here, and the shared routines call them at the right moment:
 * CalcPrintArea sets up the painter and then calls DrawToDC, and OnToggleLegend calls UpdateLayout
 * and SaveViewSettings. A drawing pass calls CheckEscapeKey as it goes and stops once that returns
 * true. The legend band set by SetLegendBand is shared by the remark frame and the print size.
 */
#include "views/common/wave_base_view.h"

#include "views/common/core/wave_cursors.h"

#include "platform/emf_paint_device.h"
#include "platform/held_deletions.h"

#include "common/color_font.h"
#include "common/file_path.h"
#include "common/program_end.h"
#include "common/repeatable_runs.h"
#include "platform/painter_draw_sink.h"
#include "platform/picture_memory.h"
#include "platform/qt_color.h"
#include "platform/screen_font.h"
#include "platform/system_helpers.h"
#include "views/common/core/wave_marks.h"
#include "views/common/wave_qt_pens.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>

#include <memory>
#include <utility>

namespace quon {
namespace {

// How often a drawing loop lets pending events through while it polls for Esc.
constexpr int kEscapePollMs = 20;

// Installed on the application while a drawing loop lets events through: an Esc marks the drawing aborted
// and goes on to its window as usual; other input and timer ticks are held back and delivered after the
// poll, so nothing the user types is lost and nothing starts a second drawing in the middle of this one.
class InputHoldBack : public QObject {
public:
    explicit InputHoldBack(bool& aborted) : aborted_(aborted) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (deletions_.Hold(watched, event))
            return true;  // nothing is deleted under a drawing pass: it may be this view or its window
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                if (event->type() == QEvent::KeyPress)
                    aborted_ = true;
                // Both the press and the release of Esc go on to their window, so it does not see
                // half a keystroke.
                return false;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            break;
        case QEvent::Timer:
            // A timer fires again while it waits: one pending tick per timer is enough.
            for (const auto& [receiver, held] : held_)
                if (receiver == watched && held->type() == QEvent::Timer &&
                    static_cast<QTimerEvent*>(held.get())->timerId() == static_cast<QTimerEvent*>(event)->timerId())
                    return true;
            break;
        default:
            return false;
        }
        // The event belongs to its sender and is gone after delivery, so a copy is kept. The
        // receiver is held by a QPointer, which turns null if the object is destroyed meanwhile.
        held_.emplace_back(watched, event->clone());
        return true;
    }

    // Posts the held events again in the order they came. postEvent takes over the event, so it is
    // released from its owner only for a living receiver; for a dead one, clearing the list frees
    // it. A later poll of the same pass may meet these events again and simply holds them once
    // more.
    void Release()
    {
        for (auto& [receiver, event] : held_)
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
        held_.clear();
        deletions_.Release();
    }

private:
    bool& aborted_;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
    CHeldDeletions deletions_;
};

// The platform's rectangle drawn as a sunken or raised 3-D frame: top and left in one colour, right and
// bottom in the other; right and bottom exclusive.
void Draw3dRect(QPainter& p, int left, int top, int right, int bottom, ColorRef topLeft, ColorRef bottomRight)
{
    // The right and bottom lines take the two shared corners. For 0,0 to 4,3 the top line covers x
    // 0 to 2 and the left line y 0 to 1, while the right column x = 3 and the bottom row y = 2 run
    // their full length.
    const int w = right - left;
    const int h = bottom - top;
    if (w <= 0 || h <= 0)
        return;
    p.fillRect(left, top, w - 1, 1, ToQColor(topLeft));
    p.fillRect(left, top, 1, h - 1, ToQColor(topLeft));
    p.fillRect(right - 1, top, 1, h, ToQColor(bottomRight));
    p.fillRect(left, bottom - 1, w, 1, ToQColor(bottomRight));
}

template <std::size_t N>
std::array<DrawPoint, N> ToDrawPoints(const std::array<MarkPoint, N>& points)
{
    std::array<DrawPoint, N> out;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = {points[i].x, points[i].y};
    return out;
}

// Restores the painter's pen, brush and font when a routine ends.
class PainterState {
public:
    explicit PainterState(QPainter& p) : p_(p) { p_.save(); }
    ~PainterState() { p_.restore(); }

private:
    QPainter& p_;
};

QPen BlackOutline()
{
    return ToQPen(PenValue::MakeSolid(1, kBlack));
}

}  // namespace

CWaveBaseView::CWaveBaseView(QWidget* parent) : CWaveBaseView(ScreenRects(), parent) {}

CWaveBaseView::CWaveBaseView(const std::vector<Rect>& screens, QWidget* parent)
    : QWidget(parent), maxImageSize_(ComputeMaxImageSize(screens))
{
    setFocusPolicy(Qt::StrongFocus);
    // CreateWaveDC fills a new image with this colour, so it is set before an image can be made.
    pens_.SetWindowBkgColor(PaletteColors().buttonFace);
}

CWaveBaseView::~CWaveBaseView() = default;

// The primary screen's rectangle comes first, the others in Qt's order, with right and bottom
// exclusive: a 1920 wide screen at x = 1920 gives 1920 to 3840. Without screens the list is empty.
std::vector<Rect> CWaveBaseView::ScreenRects()
{
    std::vector<Rect> rects;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const auto add = [&rects](const QScreen* s) {
        const QRect g = s->geometry();
        rects.push_back({g.x(), g.y(), g.x() + g.width(), g.y() + g.height()});
    };
    if (primary)
        add(primary);
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary)
            add(s);
    return rects;
}

// At this level these do nothing, so printing through CalcPrintArea draws nothing and toggling the
// legend only flips its flag.
void CWaveBaseView::RefreshView(int) {}
void CWaveBaseView::RefreshSiblingViews(int) {}
void CWaveBaseView::UpdateLayout(bool, bool) {}
void CWaveBaseView::DrawToDC(QPainter*) {}
void CWaveBaseView::RedrawRemark(bool) {}
// Only remembers the state; DrawActiveMark reads it the next time it is called.
void CWaveBaseView::SetActivePane(bool active) { activePane_ = active ? 1 : 0; }
void CWaveBaseView::RedrawTitle() {}
void CWaveBaseView::RedrawGraphNames() {}
bool CWaveBaseView::IsIndexOnScreen(unsigned, int, int) { return true; }
QPoint CWaveBaseView::GetCommentAnchorPoint(int, int) { return QPoint(0, 0); }
bool CWaveBaseView::IsPointInGraph(QPoint) { return true; }
void CWaveBaseView::SaveViewSettings() {}

// Keeps an existing image whatever its size; only a missing one is made, at the maximum size.
bool CWaveBaseView::CreateWaveDC()
{
    if (waveDCCreated_)
        return true;
    return CreateWaveDC(MaxImageSize());
}

// Makes the image in the given size, or keeps the present one with its contents when the size
// already fits. On failure it returns false and leaves an earlier image and its flag as they were.
bool CWaveBaseView::CreateWaveDC(QSize size)
{
    if (maxImageSize_.width <= 0 || maxImageSize_.height <= 0)
        return false;
    // The upper bound is applied first and the lower one after it, so an empty or negative size
    // ends as 1 by 1 and not as a null image.
    size = size.boundedTo(MaxImageSize()).expandedTo(QSize(1, 1));
    if (waveDCCreated_ && waveImage_.size() == size)
        return true;
    // When this gives no image, an ordinary one is tried before giving up.
    QImage image = PictureInHugePages(size);
    if (image.isNull())
        image = QImage(size, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    // A new QImage has undefined contents, so it is filled before anyone can see it.
    image.fill(ToQColor(pens_.WindowBkgColor()));
    waveImage_ = std::move(image);
    waveDCCreated_ = true;
    return true;
}

void CWaveBaseView::DeleteWaveDC()
{
    if (!waveDCCreated_)
        return;
    waveImage_ = QImage();
    waveDCCreated_ = false;
}

// Tells a drawing pass whether to stop. Most of its work is done at intervals: the first call
// polls at once, later ones only when kEscapePollMs has gone by since the last poll ended. Once
// drawAborted_ is set, each further call returns true without polling, until the flag is cleared
// outside this routine.
bool CWaveBaseView::CheckEscapeKey()
{
    // The program ending from outside stops a pass as Esc does.
    if (ProgramEnding())
        drawAborted_ = true;
    // processEvents below can run code that draws and so comes back here; pollingEscape_ keeps
    // such a call from starting a poll within the poll.
    if (drawAborted_ || pollingEscape_ || !QCoreApplication::instance())
        return drawAborted_;
    // In repeatable runs a view polls once: how many polls a pass took would follow its pace.
    if (escapePoll_.isValid() && (RepeatableRuns() || escapePoll_.elapsed() < kEscapePollMs))
        return false;
    pollingEscape_ = true;
    {
        // An end that comes in here waits for the pass instead of closing its window.
        const LongWorkScope work;
        InputHoldBack holdBack(drawAborted_);
        // A filter on the application sees events before their receivers do, whichever widget they
        // are meant for.
        QCoreApplication::instance()->installEventFilter(&holdBack);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The filter goes before the held events are posted, and they are posted only after
        // processEvents has returned, so this poll does not catch them again.
        QCoreApplication::instance()->removeEventFilter(&holdBack);
        holdBack.Release();
    }
    pollingEscape_ = false;
    // Started after the events were handled, so their time does not count towards the interval: a
    // poll that took 15 ms is still followed by a full 20 ms of drawing.
    escapePoll_.start();
    // The end of the program may have arrived among the events just handled.
    if (ProgramEnding())
        drawAborted_ = true;
    return drawAborted_;
}

// Runs the pass from the event loop instead of inside the current paint. While one is waiting,
// further requests are dropped together with their function, so the first one given is what runs.
void CWaveBaseView::QueuePassAfterPaint(std::function<void()> pass)
{
    if (passQueued_)
        return;
    passQueued_ = true;
    // With the view as context object, Qt drops the call if the view is destroyed before it is
    // due.
    QMetaObject::invokeMethod(
        this,
        [this, pass = std::move(pass)] {
            // Cleared before the pass runs, so that the pass itself can queue the next one.
            passQueued_ = false;
            pass();
        },
        Qt::QueuedConnection);
}

// Translates the widget's palette into the system colours the drawing code uses. It reads the
// palette at each call, so the frames follow a palette change.
SystemColors CWaveBaseView::PaletteColors() const
{
    const QPalette pal = palette();
    SystemColors s;
    s.windowText = ToColorRef(pal.color(QPalette::WindowText));
    s.window = ToColorRef(pal.color(QPalette::Base));
    s.buttonFace = ToColorRef(pal.color(QPalette::Button));
    s.buttonShadow = ToColorRef(pal.color(QPalette::Mid));
    s.buttonHighlight = ToColorRef(pal.color(QPalette::Light));
    s.darkShadow = ToColorRef(pal.color(QPalette::Shadow));
    return s;
}

// Takes the values as they are, without clamping or repainting; firstRow and maxFirstRow decide
// how the scroll arrows are shaded.
void CWaveBaseView::SetLegendBand(const QRect& band, bool scrolls, int firstRow, int maxFirstRow)
{
    legendBand_ = band;
    legendScrolls_ = scrolls;
    legendFirstRow_ = firstRow;
    legendMaxFirstRow_ = maxFirstRow;
}

// Draws the band sunken, dark at the top and left. A scrolling band is split into three frames, an
// arrow cell above and below the rows.
void CWaveBaseView::DrawRemarkFrame(QPainter* painter)
{
    if (!painter || !legendShown_)
        return;
    const SystemColors sys = PaletteColors();
    const ColorRef light = pens_.MapColorOrBlack(sys.buttonHighlight);
    const ColorRef dark = pens_.MapColorOrBlack(sys.darkShadow);
    const int left = legendBand_.x();
    const int top = legendBand_.y();
    const int right = left + legendBand_.width();
    const int bottom = top + legendBand_.height();
    if (!legendScrolls_) {
        Draw3dRect(*painter, left, top, right, bottom, dark, light);
        return;
    }
    // Height of an arrow cell: a band from 0 to 100 gets cells at 0 to 7 and 93 to 100, with the
    // rows' frame from 7 to 93 between them.
    constexpr int kCell = 7;
    Draw3dRect(*painter, left, top, right, top + kCell, dark, light);
    Draw3dRect(*painter, left, bottom - kCell, right, bottom, dark, light);
    PainterDrawSink sink(*painter);
    const auto up = ToDrawPoints(LegendUpArrow(left, right, top));
    // A dark arrow means there are rows that way. With first row 0 and a maximum of 3, the up
    // arrow is light and the down arrow dark.
    sink.SetPixels(up, legendFirstRow_ > 0 ? dark : light);
    const auto down = ToDrawPoints(LegendDownArrow(left, right, bottom));
    sink.SetPixels(down, legendFirstRow_ < legendMaxFirstRow_ ? dark : light);
    Draw3dRect(*painter, left, top + kCell, right, bottom - kCell, dark, light);
}

void CWaveBaseView::DrawActiveMark(QPainter* painter, int bitmapIndex)
{
    if (!painter || !activeMarkFlag_)
        return;
    // An inactive pane has its corner painted over with the window background, which removes a
    // mark drawn earlier.
    if (!activePane_) {
        painter->fillRect(cornerBox_, ToQBrush(pens_.WindowBkgBrush()));
        return;
    }
    // An index without an image draws nothing and leaves the corner as it is.
    if (bitmapIndex < 0 || bitmapIndex >= static_cast<int>(activeMarks_.size()))
        return;
    painter->drawImage(cornerBox_.topLeft(), activeMarks_[bitmapIndex]);
}

// Uses the pen and brush the caller has set on the painter, unlike the flags below, which set
// their own and restore the painter afterwards.
void CWaveBaseView::DrawGaugeTriangle(QPainter* painter, int direction, int x, int y, int low, int high)
{
    if (!painter)
        return;
    PainterDrawSink sink(*painter);
    const auto points = ToDrawPoints(GaugeTrianglePoints(direction, x, y, low, high));
    sink.Polygon(points);
}

namespace {

// The flag shared by cursor and section marks: a filled polygon in the mapped colour with one
// letter centred in it.
void DrawLetterFlag(QPainter& p, const WavePens& pens, int x, int y, const QString& letter, ColorRef color)
{
    PainterState state(p);
    p.setPen(BlackOutline());
    p.setBrush(ToQColor(pens.MapColor(color, 0, kWhite)));
    PainterDrawSink sink(p);
    sink.Polygon(ToDrawPoints(LetterFlagPolygon(x, y)));
    LogFont lf;
    InitLogFont(lf, 10, 400);
    p.setFont(FontFromLogFont(lf));
    p.setPen(QColor(Qt::black));
    // Keeps the text from painting a background box over the flag's colour.
    p.setBackgroundMode(Qt::TransparentMode);
    const MarkRect r = LetterFlagTextRect(x, y);
    p.drawText(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::AlignCenter | Qt::TextSingleLine,
               letter);
}

}  // namespace

// The cursor's number becomes its letter, 0 giving A and 1 giving B. The number is not checked, so
// values above 25 run past Z.
void CWaveBaseView::DrawCursorFlag(QPainter* painter, int x, int y, int n, ColorRef color)
{
    if (painter)
        DrawLetterFlag(*painter, pens_, x, y, QString(QChar(static_cast<char16_t>(u'A' + n))), color);
}

// Draws text that reads from bottom to top. After the shift and the turn, a point u along the text
// and v across it lands at x + v, yBottom - u: with x 5, yBottom 200, length 100 and height 12,
// the text box covers x 5 to 17 and y 100 to 200. Left alignment therefore starts at the bottom.
void CWaveBaseView::DrawUpwardText(QPainter& p, const QString& text, int x, int yBottom, int length, int height,
                                   const QRect& clip, Qt::Alignment align)
{
    if (text.isEmpty() || clip.isEmpty())
        return;
    p.save();
    // Set before the painter is shifted and turned, so the clip is in the caller's coordinates and
    // not in those of the turned text.
    p.setClipRect(clip);
    p.translate(x, yBottom);
    p.rotate(-90);
    p.drawText(QRect(0, 0, length, height), static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
    p.restore();
}

// A raised frame around the whole widget, light at the top and left, the reverse of the remark
// band. It takes the palette's colours directly, without mapping them through the pens.
void CWaveBaseView::DrawClientFrame(QPainter& painter)
{
    const SystemColors colors = PaletteColors();
    const int w = width(), h = height();
    if (w <= 0 || h <= 0)
        return;
    painter.fillRect(0, 0, w - 1, 1, ToQColor(colors.buttonHighlight));
    painter.fillRect(0, 0, 1, h - 1, ToQColor(colors.buttonHighlight));
    painter.fillRect(w - 1, 0, 1, h, ToQColor(colors.darkShadow));
    painter.fillRect(0, h - 1, w, 1, ToQColor(colors.darkShadow));
}

// Chooses shape and colour for a marker type, with bottom passed on as the mark's y. The label
// matters for a time cursor only, where it selects the letter; an unknown type draws nothing.
void CWaveBaseView::PaintMark(QPainter& p, int type, int x, int bottom, int label)
{
    constexpr ColorRef yellow = Rgb(255, 255, 0);
    constexpr ColorRef red = Rgb(255, 0, 0);
    switch (type) {
    case kMarkerTrigger: DrawTFlag(&p, x, bottom, yellow, kWhite); break;
    case kMarkerSecondTrigger: DrawTFlag(&p, x, bottom, yellow, red); break;
    case kMarkerSectionStart: DrawSFlag(&p, x, bottom, 0, Rgb(0, 255, 255)); break;
    case kMarkerSectionEnd: DrawSFlag(&p, x, bottom, 1, red); break;
    case kMarkerSearch: DrawCheckeredFlag(&p, x, bottom); break;
    case kMarkerTimeCursor: DrawCursorFlag(&p, x, bottom, label, Rgb(0, 255, 0)); break;
    case kMarkerEvent: DrawTriangleIcon(&p, x, bottom, 0); break;
    default: break;
    }
}

// The fourth argument is not used: start and end of the section both show an S and differ in
// colour alone.
void CWaveBaseView::DrawSFlag(QPainter* painter, int x, int y, int, ColorRef color)
{
    if (painter)
        DrawLetterFlag(*painter, pens_, x, y, QStringLiteral("S"), color);
}

void CWaveBaseView::DrawTFlag(QPainter* painter, int x, int y, ColorRef outer, ColorRef inner)
{
    if (!painter)
        return;
    PainterState state(*painter);
    painter->setPen(BlackOutline());
    PainterDrawSink sink(*painter);
    // The outer shape has to be filled first, as the inner one is painted on top of it.
    painter->setBrush(ToQColor(pens_.MapColor(outer, 0, kWhite)));
    sink.Polygon(ToDrawPoints(TFlagOuterPolygon(x, y)));
    painter->setBrush(ToQColor(pens_.MapColor(inner, 0, kWhite)));
    sink.Polygon(ToDrawPoints(TFlagInnerPolygon(x, y)));
}

void CWaveBaseView::DrawTriangleIcon(QPainter* painter, int x, int y, std::uint8_t monoFlag)
{
    if (!painter)
        return;
    PainterState state(*painter);
    painter->setPen(BlackOutline());
    painter->setBrush(ToQColor(pens_.MapColor(Rgb(255, 255, 0), monoFlag, kBlack)));
    PainterDrawSink sink(*painter);
    sink.Polygon(ToDrawPoints(TriangleIconPolygon(x, y)));
}

void CWaveBaseView::DrawCheckeredFlag(QPainter* painter, int x, int y)
{
    if (!painter)
        return;
    PainterState state(*painter);
    painter->setPen(BlackOutline());
    painter->setBrush(ToQColor(pens_.MapColor(Rgb(255, 255, 0), 0, kWhite)));
    PainterDrawSink sink(*painter);
    sink.Polygon(ToDrawPoints(CheckeredFlagPolygon(x, y)));
    // Must have as many elements as CheckeredFlagLines returns: the loop fills one for each
    // returned line, and the whole array is drawn.
    std::array<DrawSegment, 7> lines;
    const auto marks = CheckeredFlagLines(x, y);
    for (std::size_t i = 0; i < marks.size(); ++i)
        lines[i] = {{marks[i].from.x, marks[i].from.y}, {marks[i].to.x, marks[i].to.y}};
    sink.Lines(lines);
}

std::string CWaveBaseView::ComposeGaugeLabel(int kind, std::string_view first, std::string_view second,
                                             std::string_view third, std::string_view fourth) const
{
    // A kind outside the table gets bits 0 instead of reading past its end; SetGaugeLabelBits
    // ignores such a kind.
    const int bits = kind >= 0 && kind < static_cast<int>(gaugeLabelBits_.size()) ? gaugeLabelBits_[kind] : 0;
    // The namespace is needed here, since the bare name would find this member and not the free
    // function.
    return quon::ComposeGaugeLabel(bits, first, second, third, fourth);
}

void CWaveBaseView::SetGaugeLabelBits(int kind, int bits)
{
    if (kind >= 0 && kind < static_cast<int>(gaugeLabelBits_.size()))
        gaugeLabelBits_[kind] = bits;
}

void CWaveBaseView::SetPrintMargins(int left, int top, int right, int bottom, bool keepAspect)
{
    marginLeft_ = left;
    marginTop_ = top;
    marginRight_ = right;
    marginBottom_ = bottom;
    keepAspect_ = keepAspect;
}

// Besides fitting the picture into the page it also draws it, through DrawToDC. It returns false
// without drawing when there is no painter or the margins and sizes give no valid fit.
bool CWaveBaseView::CalcPrintArea(QPainter* painter, const PrintPage& page)
{
    if (!painter)
        return false;
    PrintFitInput in;
    in.horzSizeMm = page.horzSizeMm;
    in.vertSizeMm = page.vertSizeMm;
    in.horzRes = page.horzRes;
    in.vertRes = page.vertRes;
    in.marginLeft = marginLeft_;
    in.marginTop = marginTop_;
    in.marginRight = marginRight_;
    in.marginBottom = marginBottom_;
    in.keepAspect = keepAspect_;
    // The picture reaches to the right edge of the legend band when that is shown. With an image
    // from 0 to 800 and a band at 810 of width 150, the width is 960; with the legend hidden it is
    // 800.
    const int right = legendShown_ ? legendBand_.x() + legendBand_.width() : imageExtent_.x() + imageExtent_.width();
    in.imageWidth = right - imageExtent_.x();
    in.imageHeight = imageExtent_.height();
    in.printable = {page.printable.x(), page.printable.y(), page.printable.x() + page.printable.width(),
                    page.printable.y() + page.printable.height()};
    const PrintFit fit = ComputePrintFit(in);
    if (!fit.valid)
        return false;
    painter->save();
    // The viewport is the target on the page and the window the picture's own size, so DrawToDC
    // can draw in picture units and the painter scales them. The restore afterwards gives the
    // caller its old mapping back.
    painter->setViewport(fit.viewportX, fit.viewportY, fit.viewportWidth, fit.viewportHeight);
    painter->setWindow(0, 0, in.imageWidth, in.imageHeight);
    DrawToDC(painter);
    painter->restore();
    return true;
}

void CWaveBaseView::OnCopyFileName()
{
    CopyTextToClipboard(QString::fromStdString(GetPathFileName(documentPath_)));
}

void CWaveBaseView::OnCopyFilePath()
{
    CopyTextToClipboard(QString::fromStdString(documentPath_));
}

void CWaveBaseView::OnToggleLegend()
{
    // Flipped first, so that the layout and the saved settings both see the new state.
    legendShown_ = !legendShown_;
    UpdateLayout(true, true);
    SaveViewSettings();
}

void CWaveBaseView::OnToggleVoltageTooltip()
{
    voltageTooltip_ = !voltageTooltip_;
}

void CWaveBaseView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    focused_ = true;
}

void CWaveBaseView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    focused_ = false;
}

// Copies a channel's display record into plain values. Kind 0 is analog, 1 logic and 2 pulse; for
// another kind or a channel without a record it returns false and leaves out untouched, its
// present flag included.
bool CWaveBaseView::ChannelDisplayOf(int kind, int channel, ChDisplayValues& out) const
{
    const CChDispInfo* r = kind == 0 ? AnalogRecord(0, channel) : kind == 2 ? PulseRecord(0, channel)
                         : kind == 1 ? LogicRecord(0, channel) : nullptr;
    if (!r)
        return false;
    out.present = true;
    out.show = r->show;
    out.color = r->color;
    out.graph = r->graph;
    out.zoomIndex = r->zoomIndex;
    out.zoom = r->zoom;
    out.positionPercent = r->positionPercent;
    out.position = r->position;
    out.variable = r->variable;
    out.variableZoom = r->variableZoom;
    out.variablePosition = r->variablePosition;
    out.upper = r->upper[0];
    out.lower = r->lower[0];
    // Taken from analog records only; the other kinds report 0.
    out.invert = kind == 0 ? r->invert : 0;
    out.gauge = r->gauge;
    out.lineWidth = r->lineWidth;
    return true;
}

// Writes the scale settings back to an analog or pulse record; logic channels have none to store
// here and give null. The record's zoom and position are not written, only zoomIndex and
// positionPercent, and the record is returned so the caller can carry on with it.
CChDispInfo* CWaveBaseView::StoreChannelScaleFields(int kind, int channel, const ChDisplayValues& v)
{
    CChDispInfo* r = kind == 0 ? AnalogRecord(0, channel) : kind == 2 ? PulseRecord(0, channel) : nullptr;
    if (!r)
        return nullptr;
    r->zoomIndex = v.zoomIndex;
    r->positionPercent = v.positionPercent;
    r->variable = v.variable;
    r->variableZoom = v.variableZoom;
    r->variablePosition = v.variablePosition;
    r->upper[0] = v.upper;
    r->lower[0] = v.lower;
    return r;
}

}  // namespace quon
