// The title comment, graph names and free comments of the base view: drawing, in-place edits and the
// commands of their context menus.
#include "views/common/wave_base_view.h"

#include "common/draw_primitives.h"
#include "common/locale.h"
#include "common/number_parse.h"
#include "platform/code_page_edit.h"
#include "platform/painter_draw_sink.h"
#include "platform/qt_color.h"
#include "platform/screen_font.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"
#include "views/common/wave_comment_dlg.h"
#include "views/common/wave_title_comment_dlg.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPainter>
#include <QTextEdit>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace quon {
namespace {

// The tracker's handles reach this far outside its rectangle.
constexpr int kTrackerHandle = 4;

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Enter and Esc of the in-place edits, seen before the edit itself sees them. The title and the value edit
// commit on Enter and end unchanged on Esc; the comment edit commits only on Ctrl+Enter (Enter alone is a
// line break) and ends unchanged on Esc. An edit goes away later, never inside its own key handling.
class InPlaceEditKeys : public QObject {
public:
    enum Which { kTitle, kValue, kComment };
    // The edit is the filter's parent, so the filter is freed together with it and needs no other
    // owner.
    InPlaceEditKeys(CWaveBaseView& view, QWidget* edit, Which which) : QObject(edit), view_(view), which_(which) {}

    // Returning true swallows the key, so the edit never acts on it. The watched object must still
    // be the view's present edit: a discarded one lives on until its deferred deletion, and its
    // keys must not end a newer edit.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Return is the main key and Key_Enter the one on the keypad; both count.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool esc = key->key() == Qt::Key_Escape;
        if (!enter && !esc)
            return false;
        switch (which_) {
        case kTitle:
            if (watched != view_.TitleEdit())
                return false;
            enter ? view_.CommitTitleEdit() : view_.EndTitleEdit();
            return true;
        case kValue:
            if (watched != view_.ValueEdit())
                return false;
            enter ? view_.CommitValueEdit() : view_.EndValueEdit();
            return true;
        case kComment:
            // Enter without Ctrl goes on to the edit, which breaks the line there if it is the
            // multi-line one.
            if (watched != view_.CommentEdit() || (enter && !(key->modifiers() & Qt::ControlModifier)))
                return false;
            if (enter)
                view_.CommitRunningCommentEdit();
            else
                view_.EndCommentEdit();
            view_.update();
            return true;
        }
        return false;
    }

private:
    CWaveBaseView& view_;
    Which which_;
};

// The top and left lines stop one pixel short, so the top right and bottom left corners take the
// second colour. At width 10 the top line covers offsets 0 to 8 and the right line sits at 9. An
// empty rectangle draws nothing.
void Frame3d(QPainter& p, const QRect& r, ColorRef topLeft, ColorRef bottomRight)
{
    const int w = r.width(), h = r.height();
    if (w <= 0 || h <= 0)
        return;
    p.fillRect(r.left(), r.top(), w - 1, 1, ToQColor(topLeft));
    p.fillRect(r.left(), r.top(), 1, h - 1, ToQColor(topLeft));
    p.fillRect(r.left() + w - 1, r.top(), 1, h, ToQColor(bottomRight));
    p.fillRect(r.left(), r.top() + h - 1, w, 1, ToQColor(bottomRight));
}

// Qt alignment and text flags for a stored text format.
int QtTextFlags(std::uint32_t format)
{
    // Centre wins when both the centre and the right bit are set; left is what remains when
    // neither is.
    int flags = (format & kDtCenter) ? Qt::AlignHCenter : (format & kDtRight) ? Qt::AlignRight : Qt::AlignLeft;
    if (format & kDtSingleLine) {
        flags |= Qt::TextSingleLine;
        flags |= (format & kDtVCenter) ? Qt::AlignVCenter : (format & kDtBottom) ? Qt::AlignBottom : Qt::AlignTop;
    } else {
        // Vertical alignment only applies to a single line.
        flags |= Qt::AlignTop;
    }
    if (format & kDtExpandTabs)
        flags |= Qt::TextExpandTabs;
    return flags;
}

// The application's custom colours the colour picker offers.
std::array<ColorRef, 16>& CustomColors()
{
    // One array serves all views and lasts as long as the program; it starts out white and is
    // filled on first use.
    static std::array<ColorRef, 16> colors = [] {
        std::array<ColorRef, 16> c;
        c.fill(kWhite);
        return c;
    }();
    return colors;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Title and graph names

void CWaveBaseView::DrawTitleComment(QPainter* painter, const std::string& title, const std::string& subTitle)
{
    // Paints background, border and label in that order, each over the one before. Nothing is
    // drawn for a hidden title or an empty band, while an empty title still gets its background
    // and border.
    const TitleCommentLook look = GetTitleLook();
    if (!painter || !painter->isActive() || !look.shown)
        return;
    const Rect band = GetTitleBand();
    if (band.IsEmpty())
        return;
    painter->save();
    if (!look.transparent)
        painter->fillRect(ToQRect(band), ToQColor(MapColor(look.bkgColor, 0, kWhite)));
    if (look.border)
        Frame3d(*painter, ToQRect(band), MapColor(look.borderColor1, 1, kBlack), MapColor(look.borderColor2, 1, kBlack));
    if (!title.empty() || !subTitle.empty()) {
        const QString label = DecodeText(TitleLabel(title, subTitle, look.addSub));
        const QFont font = FontFromLogFont(look.font);
        painter->setFont(font);
        painter->setPen(ToQColor(MapColor(look.textColor, 1, kBlack)));
        // The label's width in the title font decides its rectangle, so the text itself is drawn
        // left-aligned within it.
        const Rect r = TitleLabelRect(band, QFontMetrics(font).horizontalAdvance(label));
        painter->drawText(ToQRect(r), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    }
    painter->restore();
}

void CWaveBaseView::DrawGraphNames(QPainter* painter)
{
    const GraphNameLook look = GetGraphNameLook();
    // At most 16 graphs get a name, and a view with a single graph shows none.
    const int graphs = std::min(GetNameGraphCount(), 16);
    if (!look.shown || !painter || !painter->isActive() || graphs <= 1)
        return;
    const QColor text = ToQColor(MapColor(look.textColor, 1, kBlack));
    const QColor bkg = ToQColor(MapColor(look.bkgColor, 0, kWhite));
    const ColorRef border1 = MapColor(look.borderColor1, 1, kBlack);
    const ColorRef border2 = MapColor(look.borderColor2, 1, kBlack);
    const QFont font = FontFromLogFont(look.font);
    const QFontMetrics metrics(font);
    painter->save();
    painter->setFont(font);
    for (int g = 0; g < graphs; ++g) {
        const QString name = DecodeText(graphNames_[static_cast<std::size_t>(g)]);
        const Rect r = GraphNameRect(GetGraphArea(g), metrics.horizontalAdvance(name), metrics.height(), look.position);
        // The rectangle is kept for each graph handled here, even when it is empty, so that a name
        // which no longer fits does not leave its old rectangle behind.
        graphNameRects_[static_cast<std::size_t>(g)] = r;
        if (r.IsEmpty())
            continue;
        const QRect qr = ToQRect(r);
        if (!look.transparent)
            painter->fillRect(qr, bkg);
        if (look.border)
            Frame3d(*painter, qr, border1, border2);
        painter->setPen(text);
        painter->drawText(qr, Qt::AlignCenter | Qt::TextSingleLine, name);
    }
    painter->restore();
}

// ---------------------------------------------------------------------------------------------------------
// Comments

void CWaveBaseView::DrawComments(QPainter* painter)
{
    // Draws the comments in list order, so a later one covers an earlier one. Each is painted as
    // background, border, figure and text.
    if (!painter || !painter->isActive() || comments_.empty())
        return;
    const QPaintDevice* device = painter->device();
    // On a metafile or printer the whole picture counts as visible, whatever clipping the painter
    // has. On screen the clip limits the work to what is being repainted, and without a clip the
    // device's full size is used.
    const bool paper = IsDrawingMetafile() || (device && device->devType() == QInternal::Printer);
    Rect visible;
    if (paper) {
        visible = {imageExtent_.left(), imageExtent_.top(), imageExtent_.left() + imageExtent_.width(),
                   imageExtent_.top() + imageExtent_.height()};
        // The legend may stand to the right of the picture, so the visible area grows to take in
        // comments placed over it.
        if (legendShown_ && !legendBand_.isEmpty())
            visible.right = std::max(visible.right, legendBand_.left() + legendBand_.width());
    } else if (painter->hasClipping()) {
        // Rounding goes outwards, so a comment that touches only a fraction of a pixel at the
        // clip's edge is still drawn.
        const QRect c = painter->clipBoundingRect().toAlignedRect();
        visible = {c.left(), c.top(), c.left() + c.width(), c.top() + c.height()};
    } else if (device) {
        visible = {0, 0, device->width(), device->height()};
    }
    const int group = GetWaveGroup();
    painter->save();
    for (const auto& owned : comments_) {
        const CWaveComment& c = *owned;
        // An arrow comment belongs to a point of the wave. It is skipped when its sample is off
        // screen or its anchor point is outside the graph, even if its box would be visible.
        if (c.Kind() == kCommentKindArrow &&
            !(IsIndexOnScreen(c.sampleIndex, c.anchor1, c.anchor2) &&
              IsPointInGraph(GetCommentAnchorPoint(c.anchor1, c.anchor2))))
            continue;
        if (!IsCommentVisible(c, visible, group))
            continue;
        const QColor text = ToQColor(MapColor(c.textColor, 1, kBlack));
        const QColor bkg = ToQColor(MapColor(c.bkgColor, 0, kWhite));
        const QColor figure = ToQColor(MapColor(c.figureColor, 1, kBlack));
        const QRect box = ToQRect(c.rect);
        if (!(c.style & kCommentTransparent))
            painter->fillRect(box, bkg);
        if (c.style & kCommentBorder)
            Frame3d(*painter, box, MapColor(c.borderColor1, 1, kBlack), MapColor(c.borderColor2, 1, kBlack));
        // Figure kinds outside this range, kFigureNone among them, draw no figure.
        if (c.figureKind >= kFigureEllipse && c.figureKind <= kFigureCross) {
            // A stored width of 0 still draws one pixel; Qt would take 0 as a cosmetic pen.
            const int width = std::max(1, c.figureWidth);
            painter->setPen(QPen(figure, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter->setBrush(bkg);
            // A pen paints to both sides of its line, so the figure moves in by half the width to
            // stay within the box. Width 5 gives 2 pixels on each side.
            const int half = width / 2;
            const Rect f{c.rect.left + half, c.rect.top + half, c.rect.right - half, c.rect.bottom - half};
            // One stored parameter holds two values, and their meaning depends on the figure: fill
            // and rounding for the rectangle, for example, while the hexagon and the cross take
            // the parameter whole.
            const int low = FigureParamLow(c.figureParam);
            const int high = FigureParamHigh(c.figureParam);
            PainterDrawSink sink(*painter);
            switch (c.figureKind) {
            case kFigureEllipse:
                // The ellipse is filled with the comment's background colour unless its parameter
                // is 0.
                if (c.figureParam == 0)
                    painter->setBrush(Qt::NoBrush);
                painter->drawEllipse(QRect(f.left, f.top, f.Width() - 1, f.Height() - 1));
                break;
            case kFigureRect:
                if (high == 1)
                    DrawRoundRectFrame(sink, f.left, f.top, f.right, f.bottom, low != 0, 10, 10);
                else
                    DrawRectFrame(sink, f.left, f.top, f.right, f.bottom, low != 0);
                break;
            case kFigureArrow:
                DrawArrowInRect(sink, f.left + 2, f.top + 2, f.right - 2, f.bottom - 2, low, high, 0, 12, 30);
                break;
            // The high part is a percentage: 50 is passed on as 0.5.
            case kFigureStar: DrawStar(sink, f.left, f.top, f.right, f.bottom, low, high / 100.0, 0, false); break;
            case kFigureHexagon: DrawHexagon(sink, f.left, f.top, f.right, f.bottom, static_cast<int>(c.figureParam)); break;
            case kFigureCross: DrawXMark(sink, f.left, f.top, f.right, f.bottom, static_cast<int>(c.figureParam)); break;
            default: break;
            }
            // The figure's pen and brush are dropped here so they do not carry over; the text sets
            // its own pen below.
            painter->setPen(Qt::NoPen);
            painter->setBrush(Qt::NoBrush);
        }
        // Drawing writes the format back into the comment. c refers to the same object, so the
        // drawText call below already reads the new value, and RememberCommentDefaults later
        // copies it.
        owned->format = c.DrawFormat();
        painter->setFont(FontFromLogFont(c.font));
        painter->setPen(text);
        // The text keeps 2 pixels away from the box on each side. QtTextFlags asks for no
        // mnemonics, so Qt draws an ampersand as it stands.
        painter->drawText(box.adjusted(2, 2, -2, -2), QtTextFlags(c.format | kDtNoPrefix | kDtExpandTabs),
                          DecodeText(c.text));
    }
    painter->restore();
}

// The list owns the comment and the returned pointer only refers to it. It stays valid while the
// list grows, because the list holds pointers, but not after the comment is deleted.
CWaveComment* CWaveBaseView::AddCommentInfo(int left, int top, int right, int bottom)
{
    comments_.push_back(
        std::make_unique<CWaveComment>(MakeComment(GetCommentDefaults(), {left, top, right, bottom}, GetWaveGroup())));
    return comments_.back().get();
}

// Adds a comment built from the remembered defaults, then sets what belongs to this one alone and
// makes it current. The end point is stored only for an arrow comment.
bool CWaveBaseView::PlaceNewComment(int left, int top, int right, int bottom, std::uint32_t kindBits, int sampleIndex,
                                    int endX, int endY, std::uint8_t anchor1, std::uint8_t anchor2)
{
    CWaveComment* c = AddCommentInfo(left, top, right, bottom);
    c->sampleIndex = static_cast<std::uint32_t>(sampleIndex);
    c->anchor1 = anchor1;
    c->anchor2 = anchor2;
    // The kind sits in bits 16 to 23 of the style and replaces the one from the defaults; other
    // bits stay. Style 0x010005 with kind bits 0x020000 gives 0x020005. This must come before
    // Kind() is asked below.
    c->style = (c->style & ~0xFF0000u) | (kindBits & 0xFF0000u);
    if (c->Kind() == kCommentKindArrow) {
        c->endX = endX;
        c->endY = endY;
    }
    currentComment_ = c;
    commentTracker_ = ToQRect(c->rect);
    // The repaint reaches 4 pixels beyond the rectangle on each side so the handles are covered
    // too.
    update(commentTracker_.adjusted(-kTrackerHandle, -kTrackerHandle, kTrackerHandle, kTrackerHandle));
    return true;
}

// Both size arguments are ignored, so the caller must supply a buffer that holds the whole list.
// The quon:: prefix is needed because the member's name hides the free function.
int CWaveBaseView::BuildFileCommentBuffer(std::uint8_t* buffer, int, int)
{
    return quon::BuildFileCommentBuffer(comments_, buffer);
}

// Reads straight into the view's own list and does not clear it first; ReplaceCommentsFromBuffer
// is the way to swap the whole list. Any result but Read comes back as false.
bool CWaveBaseView::ExtractFileCommentBuffer(const std::uint8_t* buffer, int size, int flags)
{
    return quon::ExtractFileCommentBuffer(buffer, size, flags, comments_) == CommentBufferResult::Read;
}

bool CWaveBaseView::ReplaceCommentsFromBuffer(const std::uint8_t* buffer, int size)
{
    // The buffer is read into a separate list first, so a failed read leaves the present comments,
    // edit and selection as they were.
    CommentList read;
    if (quon::ExtractFileCommentBuffer(buffer, size, 0, read) != CommentBufferResult::Read)
        return false;
    // Ends a running edit and clears the current pointer before the old comments are freed, which
    // a bare assignment to the list would not do.
    DeleteAllComments();
    comments_ = std::move(read);
    commentBase_ = RebaseComments(comments_);
    update();
    return true;
}

// The base and the origins are reset together, because ApplyCommentChanges and MergedCommentBuffer
// are given the list and the base as a pair.
void CWaveBaseView::ForgetCommentBase()
{
    commentBase_.clear();
    for (auto& c : comments_)
        c->origin = -1;
}

// Brings the changes another view made since its base into this one. That view is only read.
void CWaveBaseView::TakeOverComments(const CWaveBaseView& closing)
{
    const CommentChanges changes = closing.CommentChangesSinceBase();
    if (changes.Empty())
        return;
    // The merge returns comments that have to go instead of freeing them. DeleteComment removes
    // them, so that an edit or selection on one of them ends properly.
    for (CWaveComment* c : ApplyCommentChanges(comments_, commentBase_, changes, true))
        DeleteComment(c);
    update();
}

// Works like TakeOverComments, but with changes already collected by the caller and with the last
// merge argument false.
void CWaveBaseView::TakeHandedOverComments(const CommentChanges& changes)
{
    if (changes.Empty())
        return;
    for (CWaveComment* c : ApplyCommentChanges(comments_, commentBase_, changes, false))
        DeleteComment(c);
    update();
}

std::vector<std::uint8_t> CWaveBaseView::CommitComments(std::span<const std::uint8_t> stored)
{
    // The merge compares against the old base, so the buffer must be built before the base is
    // renewed. After that, later changes count from this commit.
    std::vector<std::uint8_t> buffer =
        MergedCommentBuffer(comments_, commentBase_, stored.data(), static_cast<int>(stored.size()));
    commentBase_ = RebaseComments(comments_);
    return buffer;
}

// A position outside the list gives null, which OnCommentPress takes as a press on empty space.
// The list keeps ownership of what is returned.
CWaveComment* CWaveBaseView::GetCommentAt(int position) const
{
    if (position < 0 || position >= static_cast<int>(comments_.size()))
        return nullptr;
    return comments_[static_cast<std::size_t>(position)].get();
}

void CWaveBaseView::InvalidateComment(const CWaveComment* comment)
{
    if (comment)
        update(ToQRect(comment->rect).adjusted(-kTrackerHandle, -kTrackerHandle, kTrackerHandle, kTrackerHandle));
}

// The comment is searched by its address alone, so null or a pointer that is not in the list does
// nothing. After a successful call the caller's pointer is dead.
void CWaveBaseView::DeleteComment(CWaveComment* comment)
{
    const auto it = std::find_if(comments_.begin(), comments_.end(), [&](const auto& c) { return c.get() == comment; });
    if (it == comments_.end())
        return;
    // A running edit or the current pointer must not outlive the comment they point at.
    if (comment == editedComment_)
        EndCommentEdit();
    if (comment == currentComment_)
        currentComment_ = nullptr;
    // The area to repaint is taken from the comment while it still exists; erasing it frees it.
    commentTracker_ = ToQRect(comment->rect);
    update(commentTracker_.adjusted(-kTrackerHandle, -kTrackerHandle, kTrackerHandle, kTrackerHandle));
    commentTracker_ = QRect();
    comments_.erase(it);
}

// The edit and the current pointer go first because both refer to comments that clear() frees. No
// repaint is asked for here; ReplaceCommentsFromBuffer asks for its own.
void CWaveBaseView::DeleteAllComments()
{
    EndCommentEdit();
    currentComment_ = nullptr;
    comments_.clear();
}

void CWaveBaseView::RememberCommentDefaults(const CWaveComment* comment)
{
    if (!comment)
        return;
    // Starting from the present defaults keeps whatever is not copied below. Text and position are
    // not remembered, only the look.
    CommentDefaults d = GetCommentDefaults();
    d.style = comment->style;
    d.format = comment->format;
    d.textColor = comment->textColor;
    d.bkgColor = comment->bkgColor;
    d.borderColor1 = comment->borderColor1;
    d.borderColor2 = comment->borderColor2;
    d.font = comment->font;
    d.figureKind = comment->figureKind;
    d.figureWidth = comment->figureWidth;
    d.figureColor = comment->figureColor;
    // The parameter is handed over with its figure kind, as its meaning differs from figure to
    // figure.
    d.TakeFigureParam(comment->figureKind, comment->figureParam);
    SetCommentDefaults(d);
    SaveViewSettings();
}

// ---------------------------------------------------------------------------------------------------------
// In-place edits

bool CWaveBaseView::BeginTitleEdit(const QString& text, int maxLength)
{
    // A running edit is left alone and the call returns false.
    if (titleEdit_)
        return false;
    const TitleCommentLook look = GetTitleLook();
    QRect r = ToQRect(GetTitleBand());
    // A thin band would cut the text off, so the edit is at least as high as the font plus 10.
    // Font heights can be negative, hence the absolute value: -16 gives 26.
    r.setHeight(std::max(r.height(), std::abs(look.font.height) + 10));
    titleEdit_ = new QLineEdit(this);
    titleEdit_->setObjectName(QString::number(kIdTitleEdit));
    titleEdit_->setAlignment(Qt::AlignCenter);
    titleEdit_->setGeometry(r);
    // A limit of 0 would show the edit empty and accept no typing; such a limit means none was given.
    titleEdit_->setMaxLength(maxLength > 0 ? maxLength : kTitleEditDefaultLength);
    // Set after the limit, so a text that is too long is cut to it.
    titleEdit_->setText(text);
    KeepToCodePage(titleEdit_);
    titleEdit_->installEventFilter(new InPlaceEditKeys(*this, titleEdit_, InPlaceEditKeys::kTitle));
    titleEdit_->setFont(FontFromLogFont(look.font));
    titleEdit_->show();
    titleEdit_->setFocus();
    return true;
}

QString CWaveBaseView::GetTitleEditText() const { return titleEdit_ ? titleEdit_->text() : QString(); }

void CWaveBaseView::EndTitleEdit()
{
    if (!titleEdit_)
        return;
    // The pointer is cleared before the widget is hidden, so anything that hiding sets off already
    // finds no title edit. The text is dropped; whoever wants it must read it first.
    DiscardEdit(std::exchange(titleEdit_, nullptr));
}

// Opens with the whole text selected, so typing replaces the old value. Returns false if a value
// edit is already open.
bool CWaveBaseView::BeginValueEdit(const QRect& rect, const QString& text)
{
    if (valueEdit_)
        return false;
    valueEdit_ = new QLineEdit(this);
    valueEdit_->setObjectName(QString::number(kIdValueEdit));
    valueEdit_->setAlignment(Qt::AlignCenter);
    valueEdit_->setGeometry(rect);
    valueEdit_->setFont(FontFromLogFont(GetValueEditFont()));
    valueEdit_->setText(text);
    valueEdit_->selectAll();
    valueEdit_->installEventFilter(new InPlaceEditKeys(*this, valueEdit_, InPlaceEditKeys::kValue));
    valueEdit_->show();
    valueEdit_->setFocus();
    return true;
}

// Returns false without an open edit or when the text is not a number, and leaves *value untouched
// then. A null value just tests the text.
bool CWaveBaseView::GetValueEditNumber(double* value) const
{
    if (!valueEdit_)
        return false;
    double typed = 0.0;
    if (!ParseFieldValue(EncodeText(valueEdit_->text()), LocaleDecimalChar(), typed, true))
        return false;
    if (value)
        *value = typed;
    return true;
}

void CWaveBaseView::EndValueEdit()
{
    DiscardEdit(std::exchange(valueEdit_, nullptr));
}

// Closes the edit without using the number. Code that needs it must call GetValueEditNumber before
// the edit is gone.
void CWaveBaseView::CommitValueEdit() { EndValueEdit(); }

// The edit may be ending from inside its own key handling: hide it now, free it afterwards.
void CWaveBaseView::DiscardEdit(QWidget* edit)
{
    if (!edit)
        return;
    // Without its name the dying edit can no longer be found by a search for the edit's id while
    // it waits for deletion.
    edit->setObjectName(QString());
    edit->hide();
    edit->deleteLater();
}

void CWaveBaseView::BeginCommentEdit(CWaveComment* comment)
{
    // The running edit goes back into the comment it was opened on, which need not be the current one
    // any more.
    if (commentEdit_) {
        CommitCommentEdit(editedComment_);
        EndCommentEdit();
    }
    // With null the call has only committed and closed the running edit.
    if (!comment)
        return;
    QRect r = ToQRect(comment->rect);
    r.setHeight(std::max(r.height(), std::abs(comment->font.height) + 10));
    const QString text = DecodeText(comment->text);
    const QFont font = FontFromLogFont(comment->font);
    // The multi-line style decides the widget type when the edit opens. Both kinds are kept as a
    // plain QWidget, which CommitCommentEdit casts back.
    if (comment->style & kCommentMultiLine) {
        auto* edit = new CCodePageTextEdit(this);
        edit->setAcceptRichText(false);
        edit->setLineWrapMode(QTextEdit::NoWrap);
        edit->setFont(font);
        edit->setPlainText(text);
        commentEdit_ = edit;
    } else {
        auto* edit = new QLineEdit(this);
        edit->setFont(font);
        edit->setText(text);
        KeepToCodePage(edit);
        commentEdit_ = edit;
    }
    // Kept apart from currentComment_, because the selection may change while the edit is open and
    // the text still belongs here.
    editedComment_ = comment;
    commentEdit_->setObjectName(QString::number(kIdCommentEdit));
    commentEdit_->installEventFilter(new InPlaceEditKeys(*this, commentEdit_, InPlaceEditKeys::kComment));
    commentEdit_->setGeometry(r);
    commentEdit_->show();
    commentEdit_->setFocus();
}

// Writes the text into the given comment but leaves the edit open; the callers follow up with
// EndCommentEdit. Returns null when no edit runs. With a null comment the text is not stored.
QWidget* CWaveBaseView::CommitCommentEdit(CWaveComment* comment)
{
    if (!commentEdit_)
        return nullptr;
    if (comment) {
        QString text;
        // Each cast gives null for the other widget type, so exactly the matching one supplies the
        // text.
        if (auto* line = qobject_cast<QLineEdit*>(commentEdit_))
            text = line->text();
        else if (auto* multi = qobject_cast<QTextEdit*>(commentEdit_))
            text = multi->toPlainText();
        // The stored texts use the platform's line breaks.
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        comment->text = EncodeText(text);
        InvalidateComment(comment);
    }
    return commentEdit_;
}

// Throws away the typed text unless CommitCommentEdit came before. Harmless when no edit is open.
void CWaveBaseView::EndCommentEdit()
{
    DiscardEdit(std::exchange(commentEdit_, nullptr));
    editedComment_ = nullptr;
}

void CWaveBaseView::CommitRunningCommentEdit()
{
    if (!commentEdit_)
        return;
    // The text goes to the comment the edit was opened on, and it must be stored before
    // EndCommentEdit forgets both.
    CommitCommentEdit(editedComment_);
    EndCommentEdit();
}

// ---------------------------------------------------------------------------------------------------------
// Commands

bool CWaveBaseView::AskColor(ColorRef& color)
{
    // A set pickColor replaces the standard dialog, so a colour can be chosen without any window.
    // True means the colour was chosen; AskFont works the same way.
    return pickColor ? pickColor(color) : PickColor(color, &CustomColors(), this);
}

bool CWaveBaseView::AskFont(LogFont& font) { return pickFont ? pickFont(font) : PickFont(font, this); }

bool CWaveBaseView::DoWaveCommentProperty(CWaveComment* comment)
{
    if (!comment)
        return false;
    CWaveCommentDlg dlg(this);
    // The hooks are passed on, so the pickers opened from inside the dialog are replaced as well.
    dlg.pickColor = pickColor;
    dlg.pickFont = pickFont;
    dlg.SetProperties(CommentProperties::Of(*comment, GetCommentDefaults()));
    if (!(runDialog ? runDialog(dlg) : dlg.exec() == QDialog::Accepted))
        return false;
    // Repainted before and after the change: the first call covers the old rectangle, the second
    // the one in force afterwards.
    InvalidateComment(comment);
    dlg.Properties().ApplyTo(*comment);
    InvalidateComment(comment);
    // The accepted look becomes the default for the next new comment and is saved with the view's
    // settings.
    RememberCommentDefaults(comment);
    return true;
}

// The look is stored even when title is null; only the text then has nowhere to go. Cancelling
// changes nothing and returns false.
bool CWaveBaseView::EditTitleComment(std::string* title, int maxLength)
{
    CWaveTitleCommentDlg dlg(this);
    dlg.pickColor = pickColor;
    dlg.pickFont = pickFont;
    dlg.SetValues(title ? *title : std::string(), GetTitleLook(), maxLength);
    if (!(runDialog ? runDialog(dlg) : dlg.exec() == QDialog::Accepted))
        return false;
    TitleCommentLook look = dlg.Look();
    // The addSub choice stays as the view has it, whatever the dialog's look holds.
    look.addSub = GetTitleLook().addSub;
    SetTitleLook(look);
    if (title)
        *title = dlg.Title();
    SaveViewSettings();
    return true;
}

// Tries the title, the graph names, the legend and the current comment in turn. True means the id
// belongs here, even if a picker was cancelled; false leaves it to the caller.
bool CWaveBaseView::OnCommentCommand(int id)
{
    // Title comment.
    TitleCommentLook title = GetTitleLook();
    // The commands change the local copy, and only this step makes it the view's look. A cancelled
    // picker therefore leaves no trace.
    const auto titleChanged = [&] {
        SetTitleLook(title);
        RedrawTitle();
        SaveViewSettings();
    };
    const auto titleColor = [&](ColorRef& color) {
        if (AskColor(color))
            titleChanged();
    };
    switch (id) {
    case ID_TITLE_COMMENT:
        title.shown = !title.shown;
        SetTitleLook(title);
        // Showing or hiding the title needs a new layout and not just a redraw, so this case does
        // not go through titleChanged.
        UpdateLayout(true, true);
        SaveViewSettings();
        return true;
    // The edit opens empty, with room for 80 characters.
    case ID_TITLE_EDIT: BeginTitleEdit(QString(), 80); return true;
    case ID_TITLE_TRANSPARENT:
        title.transparent = !title.transparent;
        titleChanged();
        return true;
    case ID_TITLE_BORDER:
        title.border = !title.border;
        titleChanged();
        return true;
    case ID_TITLE_TEXT_COLOR: titleColor(title.textColor); return true;
    case ID_TITLE_BKG_COLOR: titleColor(title.bkgColor); return true;
    case ID_TITLE_BORDER_COLOR1: titleColor(title.borderColor1); return true;
    case ID_TITLE_BORDER_COLOR2: titleColor(title.borderColor2); return true;
    case ID_TITLE_FONT:
        if (AskFont(title.font))
            titleChanged();
        return true;
    case ID_TITLE_RESIZE:
        // Only starts the sizing: the frame is set to the present band and repainted with its
        // handles.
        titleTracking_ = true;
        titleTracker_ = ToQRect(GetTitleBand());
        update(titleTracker_.adjusted(-kTrackerHandle, -kTrackerHandle, kTrackerHandle, kTrackerHandle));
        return true;
    default: break;
    }

    // Graph names.
    GraphNameLook names = GetGraphNameLook();
    // Same pattern as for the title: the local copy counts only once it is set here.
    const auto namesChanged = [&] {
        SetGraphNameLook(names);
        RedrawGraphNames();
        SaveViewSettings();
    };
    const auto nameColor = [&](ColorRef& color) {
        if (AskColor(color))
            namesChanged();
    };
    switch (id) {
    case ID_GRAPH_NAME:
        names.shown = !names.shown;
        namesChanged();
        return true;
    case ID_GRAPH_NAME_TRANSPARENT:
        names.transparent = !names.transparent;
        namesChanged();
        return true;
    case ID_GRAPH_NAME_BORDER:
        names.border = !names.border;
        namesChanged();
        return true;
    case ID_GRAPH_NAME_TEXT_COLOR: nameColor(names.textColor); return true;
    case ID_GRAPH_NAME_BKG_COLOR: nameColor(names.bkgColor); return true;
    case ID_GRAPH_NAME_BORDER_COLOR1: nameColor(names.borderColor1); return true;
    case ID_GRAPH_NAME_BORDER_COLOR2: nameColor(names.borderColor2); return true;
    case ID_GRAPH_NAME_FONT:
        if (AskFont(names.font))
            namesChanged();
        return true;
    default: break;
    }
    if (id >= ID_GRAPH_NAME_LEFT_TOP && id <= ID_GRAPH_NAME_LOWER_CENTER) {
        // The position is the id's distance from the first position id, so the third id gives 2.
        // Choosing the present position again neither redraws nor saves.
        if (names.position != id - ID_GRAPH_NAME_LEFT_TOP) {
            names.position = id - ID_GRAPH_NAME_LEFT_TOP;
            namesChanged();
        }
        return true;
    }

    // Legend band.
    LegendLook legend = GetLegendLook();
    switch (id) {
    case ID_LEGEND_RESIZE:
        legendTracking_ = true;
        legendTracker_ = legendBand_;
        update(legendTracker_.adjusted(-kTrackerHandle, -kTrackerHandle, kTrackerHandle, kTrackerHandle));
        return true;
    case ID_LEGEND_TEXT_COLOR:
        if (AskColor(legend.textColor)) {
            SetLegendLook(legend);
            // A new text colour passes false here and a new font passes true.
            RedrawRemark(false);
            SaveViewSettings();
        }
        return true;
    case ID_LEGEND_FONT:
        if (AskFont(legend.font)) {
            SetLegendLook(legend);
            RedrawRemark(true);
            SaveViewSettings();
        }
        return true;
    default: break;
    }

    // The current comment.
    CWaveComment* c = currentComment_;
    // Unlike the looks above, a comment is changed in place, so there is nothing to set back.
    // Every change also becomes the default for new comments.
    const auto commentChanged = [&] {
        InvalidateComment(c);
        RememberCommentDefaults(c);
    };
    const auto commentColor = [&](ColorRef& color) {
        if (AskColor(color))
            commentChanged();
    };
    const auto toggle = [&](std::uint32_t bit) {
        // Exclusive or flips just this one bit and leaves the kind and the other flags alone.
        c->style ^= bit;
        commentChanged();
    };
    switch (id) {
    case ID_COMMENT_FONT:
    case ID_COMMENT_TEXT_COLOR:
    case ID_COMMENT_BKG_COLOR:
    case ID_COMMENT_BORDER_COLOR1:
    case ID_COMMENT_BORDER_COLOR2:
    case ID_COMMENT_LINE_COLOR:
    case ID_COMMENT_BORDER:
    case ID_COMMENT_MULTILINE:
    case ID_COMMENT_TRANSPARENT:
    case ID_COMMENT_PROPERTY:
    case ID_COMMENT_EDIT:
    case ID_COMMENT_DELETE:
        // Without a current comment these commands do nothing but still count as handled. Past
        // this check c is not null.
        if (!c)
            return true;
        break;
    default: return false;
    }
    switch (id) {
    // Font and colours are handed out as references into the comment itself, so the picker writes
    // straight into it.
    case ID_COMMENT_FONT:
        if (AskFont(c->font))
            commentChanged();
        break;
    case ID_COMMENT_TEXT_COLOR: commentColor(c->textColor); break;
    case ID_COMMENT_BKG_COLOR: commentColor(c->bkgColor); break;
    case ID_COMMENT_BORDER_COLOR1: commentColor(c->borderColor1); break;
    case ID_COMMENT_BORDER_COLOR2: commentColor(c->borderColor2); break;
    case ID_COMMENT_LINE_COLOR: commentColor(c->figureColor); break;
    case ID_COMMENT_BORDER: toggle(kCommentBorder); break;
    case ID_COMMENT_MULTILINE: toggle(kCommentMultiLine); break;
    case ID_COMMENT_TRANSPARENT: toggle(kCommentTransparent); break;
    case ID_COMMENT_PROPERTY: DoWaveCommentProperty(c); break;
    case ID_COMMENT_EDIT: BeginCommentEdit(c); break;
    case ID_COMMENT_DELETE:
        // c is freed by this call and must not be used after it.
        DeleteComment(c);
        currentComment_ = nullptr;
        break;
    default: break;
    }
    return true;
}

// Tells which commands can carry a check mark at all, not whether one is set now. The ids must
// match those for which CommentCommandState can return true as its second value.
bool CWaveBaseView::IsCommentCommandChecked(int id)
{
    switch (id) {
    case ID_TITLE_COMMENT:
    case ID_TITLE_TRANSPARENT:
    case ID_TITLE_BORDER:
    case ID_GRAPH_NAME:
    case ID_GRAPH_NAME_TRANSPARENT:
    case ID_GRAPH_NAME_BORDER:
    case ID_COMMENT_BORDER:
    case ID_COMMENT_MULTILINE:
    case ID_COMMENT_TRANSPARENT: return true;
    default: return id >= ID_GRAPH_NAME_LEFT_TOP && id <= ID_GRAPH_NAME_LOWER_CENTER;
    }
}

// The first value says whether the command is available, the second whether it is checked.
CommandState CWaveBaseView::CommentCommandState(int id) const
{
    const TitleCommentLook title = GetTitleLook();
    const GraphNameLook names = GetGraphNameLook();
    const CWaveComment* c = currentComment_;
    switch (id) {
    case ID_TITLE_COMMENT: return {true, title.shown};
    case ID_TITLE_TRANSPARENT: return {true, title.transparent};
    case ID_TITLE_BORDER: return {true, title.border};
    // A background colour can only be chosen while a background is painted, and the border colours
    // below only while there is a border.
    case ID_TITLE_BKG_COLOR: return {!title.transparent, false};
    case ID_TITLE_BORDER_COLOR1:
    case ID_TITLE_BORDER_COLOR2: return {title.border, false};
    case ID_GRAPH_NAME: return {true, names.shown};
    case ID_GRAPH_NAME_TRANSPARENT: return {true, names.transparent};
    case ID_GRAPH_NAME_BORDER: return {true, names.border};
    // c is tested first, so without a current comment the style is never read and the command is
    // off.
    case ID_COMMENT_BKG_COLOR: return {c && !(c->style & kCommentTransparent), false};
    case ID_COMMENT_BORDER_COLOR1:
    case ID_COMMENT_BORDER_COLOR2: return {c && (c->style & kCommentBorder), false};
    case ID_COMMENT_LINE_COLOR: return {c && c->figureKind != kFigureNone, false};
    case ID_COMMENT_BORDER: return {c != nullptr, c && (c->style & kCommentBorder)};
    case ID_COMMENT_MULTILINE: return {c != nullptr, c && (c->style & kCommentMultiLine)};
    case ID_COMMENT_TRANSPARENT: return {c != nullptr, c && (c->style & kCommentTransparent)};
    case ID_COMMENT_FONT:
    case ID_COMMENT_TEXT_COLOR:
    case ID_COMMENT_PROPERTY:
    case ID_COMMENT_EDIT:
    case ID_COMMENT_DELETE: return {c != nullptr, false};
    default: break;
    }
    // Exactly one position is checked, found by the same id arithmetic that OnCommentCommand uses
    // to store it.
    if (id >= ID_GRAPH_NAME_LEFT_TOP && id <= ID_GRAPH_NAME_LOWER_CENTER)
        return {true, names.position == id - ID_GRAPH_NAME_LEFT_TOP};
    return {};
}

}  // namespace quon
