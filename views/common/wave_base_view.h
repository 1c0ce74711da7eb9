#pragma once
// Base of the time-axis, XY and FFT views: the display records of every waveform group (inherited from
// WaveDisplayRecords, so the accessors are the view's own), the off-screen image, the drawing-abort check,
// the colour mode with its pens, and the small drawing routines the views share. The virtual operations
// let documents, dialogs and tool windows ask any waveform view to redraw, re-lay out or save its settings.
#include "common/rect.h"
#include "common/window_maths.h"
#include "platform/command_ids.h"
#include "ports/variable_limits.h"
#include "ports/wave_view_services.h"
#include "views/common/core/gauge_label.h"
#include "views/common/core/wave_comments.h"
#include "views/common/core/wave_display_records.h"
#include "views/common/core/wave_pens.h"
#include "views/common/core/wave_resize_tracker.h"
#include "views/common/core/wave_view_settings.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <QByteArray>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QPainter;
class QDialog;
class QLineEdit;
class QTextEdit;

namespace quon {

class CEmfPaintDevice;
class CQuonDoc;

// Child-control ids of the in-place edits, kept as their object names.
constexpr int kIdCommentEdit = 20004;
constexpr int kIdTitleEdit = 20005;
// The title edit's limit when its caller gives none (the title command's own limit).
constexpr int kTitleEditDefaultLength = 80;
constexpr int kIdTimeCaptionEdit = 20006;
constexpr int kIdValueEdit = 20007;

// Enable and check state of a menu item.
struct CommandState {
    bool enabled = true;
    bool checked = false;
};

// What the print fitting needs of the printer page.
struct PrintPage {
    int horzSizeMm = 0;
    int vertSizeMm = 0;
    int horzRes = 0;
    int vertRes = 0;
    QRect printable;  // the drawing rectangle of the page, in device pixels
};

class CWaveBaseView : public QWidget, public WaveDisplayRecords, public IVariableLimits {
    Q_OBJECT

public:
    // The maximum image size comes from the screens present now (primary first).
    explicit CWaveBaseView(QWidget* parent = nullptr);
    // For tests and special set-ups: the monitors given instead of the screens.
    CWaveBaseView(const std::vector<Rect>& screens, QWidget* parent = nullptr);
    ~CWaveBaseView() override;

    // Every screen's geometry, the primary screen first.
    static std::vector<Rect> ScreenRects();

    // Variable limits of block 0 in the current waveform group (the channel settings keep them).
    double GetVariableUpper(int kind, int channel, std::uint8_t variant) const override
    {
        return kind == 2 ? GetPulseUpper(0, channel, variant) : GetAnalogUpper(0, channel, variant);
    }
    double GetVariableLower(int kind, int channel, std::uint8_t variant) const override
    {
        return kind == 2 ? GetPulseLower(0, channel, variant) : GetAnalogLower(0, channel, variant);
    }
    void SetVariableUpper(int kind, int channel, double value, std::uint8_t variant) override
    {
        kind == 2 ? SetPulseUpper(0, channel, value, variant) : SetAnalogUpper(0, channel, value, variant);
    }
    void SetVariableLower(int kind, int channel, double value, std::uint8_t variant) override
    {
        kind == 2 ? SetPulseLower(0, channel, value, variant) : SetAnalogLower(0, channel, value, variant);
    }

    // --- Virtual operations; the base does nothing unless said otherwise.
    // The comments as the header's comment buffer; with a null buffer only the length is measured.
    virtual int BuildFileCommentBuffer(std::uint8_t* buffer, int size, int flags);
    virtual bool ExtractFileCommentBuffer(const std::uint8_t* buffer, int size, int flags);
    virtual void RefreshView(int hint);
    virtual void RefreshSiblingViews(int hint);
    virtual void UpdateLayout(bool layout, bool redraw);
    virtual void DrawToDC(QPainter* painter);
    virtual void RedrawRemark(bool recreate);
    virtual void SetActivePane(bool active);  // sets the active-pane flag
    virtual void RedrawTitle();
    virtual void RedrawGraphNames();
    virtual bool IsIndexOnScreen(unsigned index, int a, int b);  // true
    virtual QPoint GetCommentAnchorPoint(int a, int b);          // (0, 0)
    virtual bool IsPointInGraph(QPoint pt);                      // true
    virtual void SaveViewSettings();

    // --- Title comment, graph names and comments. The looks and the comment defaults live where the derived
    // view keeps its settings; the base reads and writes them through these.
    virtual TitleCommentLook GetTitleLook() const { return titleLook_; }
    virtual void SetTitleLook(const TitleCommentLook& look) { titleLook_ = look; }
    virtual GraphNameLook GetGraphNameLook() const { return graphNameLook_; }
    virtual void SetGraphNameLook(const GraphNameLook& look) { graphNameLook_ = look; }
    virtual LegendLook GetLegendLook() const { return legendLook_; }
    virtual void SetLegendLook(const LegendLook& look) { legendLook_ = look; }
    virtual CommentDefaults GetCommentDefaults() const { return commentDefaults_; }
    virtual void SetCommentDefaults(const CommentDefaults& defaults) { commentDefaults_ = defaults; }
    // Where the derived view laid out its title band and graphs; the base has none.
    virtual Rect GetTitleBand() const { return {}; }
    virtual int GetNameGraphCount() const { return 0; }
    virtual Rect GetGraphArea(int /*graph*/) const { return {}; }

    // Nothing unless the title is shown; the label is decoded for the screen here.
    void DrawTitleComment(QPainter* painter, const std::string& title, const std::string& subTitle);
    // Only with more than one graph; each label's rectangle is kept for hit testing.
    void DrawGraphNames(QPainter* painter);
    void DrawComments(QPainter* painter);
    const std::string& GraphName(int graph) const { return graphNames_[static_cast<std::size_t>(graph & 15)]; }
    void SetGraphName(int graph, const std::string& name) { graphNames_[static_cast<std::size_t>(graph & 15)] = name; }
    Rect GraphNameLabelRect(int graph) const { return graphNameRects_[static_cast<std::size_t>(graph & 15)]; }

    const CommentList& Comments() const { return comments_; }
    CWaveComment* CurrentComment() const { return currentComment_; }
    void SetCurrentComment(CWaveComment* comment) { currentComment_ = comment; }
    QRect CommentTrackerRect() const { return commentTracker_; }
    // A new comment from the defaults at the end of the list.
    CWaveComment* AddCommentInfo(int left, int top, int right, int bottom);
    // A new comment of the kind in kindBits (0x10000 arrow comment, 0x20000 placeholder), made current.
    bool PlaceNewComment(int left, int top, int right, int bottom, std::uint32_t kindBits, int sampleIndex, int endX,
                         int endY, std::uint8_t anchor1, std::uint8_t anchor2);
    CWaveComment* GetCommentAt(int position) const;
    // The comments of a buffer in place of the view's; a damaged buffer leaves them as they are.
    bool ReplaceCommentsFromBuffer(const std::uint8_t* buffer, int size);
    // The recording keeps one comment list for each kind of window. Every window or pane reads it into a
    // list of its own and remembers what it read (its base); what it changed against that base is what it
    // hands over, so that a comment another window deleted, moved or edited since does not come back.
    CommentChanges CommentChangesSinceBase() const { return ChangesAgainstBase(comments_, commentBase_); }
    // A pane of the same window closing: its changes become this pane's own.
    void TakeOverComments(const CWaveBaseView& closing);
    // Another window of the kind closed and handed its changes to the recording's list.
    void TakeHandedOverComments(const CommentChanges& changes);
    // The recording's comment buffer with this view's changes handed to `stored`; the view's list is its
    // base from now on.
    std::vector<std::uint8_t> CommitComments(std::span<const std::uint8_t> stored);
    // The recording holds no comments for the view's kind: whatever the view shows is its own.
    void ForgetCommentBase();
    // Frees the comment and repaints where it was; the current comment is the caller's to clear.
    void DeleteComment(CWaveComment* comment);
    void DeleteAllComments();
    // The property dialog on the comment; on OK the comment takes its values and shows in every group.
    virtual bool DoWaveCommentProperty(CWaveComment* comment);
    // Copies the comment's look into the defaults of new comments, then saves the settings.
    void RememberCommentDefaults(const CWaveComment* comment);

    // In-place edits (child controls 20005 title, 20007 value, 20004 comment).
    // Enter in the edit commits it (CommitTitleEdit), Esc ends it unchanged.
    bool BeginTitleEdit(const QString& text, int maxLength);
    QString GetTitleEditText() const;
    void EndTitleEdit();
    // Takes a running title edit's text as the title; the base view only ends the edit.
    virtual void CommitTitleEdit() { EndTitleEdit(); }
    QLineEdit* TitleEdit() const { return titleEdit_; }
    bool BeginValueEdit(const QRect& rect, const QString& text);
    // The value edit's whole text as a number with an SI prefix letter; false without an edit or when the
    // text is no such number.
    bool GetValueEditNumber(double* value) const;
    void EndValueEdit();
    // Enter in the value edit; the base view only ends it, the derived view applies the number.
    virtual void CommitValueEdit();
    QLineEdit* ValueEdit() const { return valueEdit_; }
    // The font of the value edit; the derived view gives its gauge-value font.
    virtual LogFont GetValueEditFont() const { return {}; }
    // Commits a running edit into the comment it was opened on and ends it; then, for a comment, a new edit
    // over it.
    void BeginCommentEdit(CWaveComment* comment);
    // The edit's text into the comment; the edit, or null when none runs.
    QWidget* CommitCommentEdit(CWaveComment* comment);
    void EndCommentEdit();
    // Ctrl+Enter: the running edit's text into the comment it was opened on, then the edit ends.
    void CommitRunningCommentEdit();
    QWidget* CommentEdit() const { return commentEdit_; }

    // --- Comment-mode gestures of the views (image pixels). A press on the current comment drags its frame
    // (a handle sizes it, elsewhere moves it); on another comment it selects that one; elsewhere it ends a
    // running edit, or else deselects, or else (kind text or arrow) starts a rubber band that places a new
    // comment of that kind with its edit when it is at least 20 x 20. `commentIndex` is the comment under the
    // point, -1 for none; `commentKind` the comment kind of the mode (0, 0x10000 arrow, 0x20000).
    void OnCommentPress(int commentIndex, int x, int y, int commentKind);
    // The running frame drag or band follows the point; false when none runs.
    bool TrackCommentGesture(QPoint p, int commentKind);
    // The running frame drag or band ends at the point; false when none ran.
    bool EndCommentGesture(QPoint p, int commentKind);
    bool IsCommentGestureActive() const { return commentDrag_.active || rubberBand_; }
    // Ends a band or frame drag in progress where it stands, placing nothing (comment mode was left).
    void CancelCommentGesture();
    QRect CommentRubberBand() const { return rubberBand_ ? QRect(rubberStart_, rubberEnd_).normalized() : QRect(); }
    // Over the current comment's frame the pointer of what a press there would do; false elsewhere.
    bool SetCommentFramePointer(QPoint p);
    // The current comment's frame (hatched border and eight handles) and a running rubber band, drawn over
    // the picture; the views draw it in comment mode only.
    void DrawCommentTracker(QPainter& painter) const;
    // The pointer made from one of the views' pointer images (WavePointerImage).
    static QCursor PointerOf(int image);
    // An armed resize frame: a hatched border with the two handles of the size it edits.
    static void DrawResizeTracker(QPainter& painter, const ResizeTracker& tracker);

    // The commands of the title, graph names, comments and legend; false for an id that is not one of them.
    bool OnCommentCommand(int id);
    CommandState CommentCommandState(int id) const;
    // Those of them whose items carry a check mark.
    static bool IsCommentCommandChecked(int id);
    // What the colour and font commands ask the user; tests put their own answers in.
    std::function<bool(ColorRef&)> pickColor;
    std::function<bool(LogFont&)> pickFont;
    // Runs a modal dialog; true for OK. Tests answer in its place.
    std::function<bool(QDialog&)> runDialog;
    // "Edit Title Comment" on the view's title look and `title`; on OK both are taken and the settings saved.
    bool EditTitleComment(std::string* title, int maxLength);
    bool IsTitleTracking() const { return titleTracking_; }
    bool IsLegendTracking() const { return legendTracking_; }

    // --- Off-screen image: CreateWaveDC() makes it once at the maximum size, whatever the window size;
    // CreateWaveDC(size) makes it as large as the view's laid-out area (within the maximum) and makes it
    // anew, background-filled, when that size changes, so that a window split into panes holds no more
    // image than one pane of the whole window.
    QSize MaxImageSize() const { return QSize(maxImageSize_.width, maxImageSize_.height); }
    bool CreateWaveDC();
    bool CreateWaveDC(QSize size);
    void DeleteWaveDC();
    bool IsWaveDCCreated() const { return waveDCCreated_; }
    QImage& WaveImage() { return waveImage_; }
    const QImage& WaveImage() const { return waveImage_; }

    // --- Drawing abort: long drawing loops poll CheckEscapeKey once per pixel column. It lets pending events
    // through every few milliseconds; an Esc sets the abort flag, other input waits until the pass is over and
    // is then delivered, so no typed key is lost.
    bool CheckEscapeKey();
    // Runs `pass` right after the current paint, once however many paints ask before it runs: drawing that
    // lets events through must not run inside a paint.
    void QueuePassAfterPaint(std::function<void()> pass);
    bool IsDrawAborted() const { return drawAborted_; }
    // Cleared as a pass starts: that pass's first poll lets pending events through whenever the last poll
    // was, so that an Esc typed as it starts stops it however short it is.
    void SetDrawAborted(bool aborted)
    {
        drawAborted_ = aborted;
        if (!aborted)
            escapePoll_.invalidate();
    }

    // --- Colour mode, pens and brushes.
    WavePens& Pens() { return pens_; }
    const WavePens& Pens() const { return pens_; }
    int GetColorMode() const { return pens_.ColorMode(); }
    void SetColorMode(int mode) { pens_.SetColorMode(mode); }
    ColorRef MapColor(ColorRef color, std::uint8_t useMono, ColorRef mono) const
    {
        return pens_.MapColor(color, useMono, mono);
    }
    void CreateChannelPens(int group) { pens_.CreateChannelPens(Group(group)); }
    void DeleteChannelPens(int group) { WavePens::DeleteChannelPens(Group(group)); }
    void CreateBkgBrush() { pens_.CreateBkgBrush(); }
    void DeleteBkgBrush() { pens_.DeleteBkgBrush(); }
    void CreateCursorAndGridPens() { pens_.CreateCursorAndGridPens(); }
    void DeleteCursorAndGridPens() { pens_.DeleteCursorAndGridPens(); }
    // System colours of the palette in use; the derived views build their defaults from them.
    SystemColors PaletteColors() const;

    // --- Shared drawing routines. Colours pass through the colour mode; the painter's pen and brush are
    // restored afterwards.
    void DrawRemarkFrame(QPainter* painter);
    void DrawActiveMark(QPainter* painter, int bitmapIndex);
    void DrawGaugeTriangle(QPainter* painter, int direction, int x, int y, int low, int high);
    void DrawCursorFlag(QPainter* painter, int x, int y, int n, ColorRef color);
    void DrawSFlag(QPainter* painter, int x, int y, int variant, ColorRef color);
    void DrawTFlag(QPainter* painter, int x, int y, ColorRef outer, ColorRef inner);
    void DrawTriangleIcon(QPainter* painter, int x, int y, std::uint8_t monoFlag);
    void DrawCheckeredFlag(QPainter* painter, int x, int y);
    // One marker of a marker band (kMarkerTrigger ...) with its foot at (x, bottom): the same figures on the
    // screen and on paper; `label` numbers the cursor flags (0 A, 1 B).
    void PaintMark(QPainter& painter, int type, int x, int bottom, int label);
    // Text running upward whose baseline box starts at (x, yBottom) and is `length` long, clipped to `clip`.
    static void DrawUpwardText(QPainter& painter, const QString& text, int x, int yBottom, int length, int height,
                               const QRect& clip, Qt::Alignment align = Qt::AlignLeft);
    // The client area's 3-D frame: highlight at the top and left, dark shadow at the right and bottom.
    void DrawClientFrame(QPainter& painter);

    // --- Gauge texts, by the view's number style and the label bits of gauge set `kind` (0..2).
    std::string FormatGaugeValue(double value) const { return quon::FormatGaugeValue(value, gaugeNumStyle_); }
    std::string ComposeGaugeLabel(int kind, std::string_view first, std::string_view second, std::string_view third,
                                  std::string_view fourth) const;
    void SetGaugeNumStyle(int style) { gaugeNumStyle_ = style; }
    void SetGaugeLabelBits(int kind, int bits);

    // --- Printing the screen image: maps the image extent into the page less the margins and lets DrawToDC
    // draw it. False when the page or the image has no size.
    bool CalcPrintArea(QPainter* painter, const PrintPage& page);
    void SetPrintMargins(int left, int top, int right, int bottom, bool keepAspect);
    void SetImageExtent(const QRect& extent) { imageExtent_ = extent; }

    // --- Captures: the view redrawn into an enhanced metafile, or its screen pixels as a bitmap; to the file
    // `path`, or to the clipboard when it is empty. Every failure gives false without a message, but for
    // a recording lost under the capture, which the document tells (SourceDocument's RecordingLostFlag is
    // set then): nothing drawn from it reaches the file or the clipboard.
    // The metafile device sized to the client, its frame in 0.01 mm by the screen's millimetres per pixel;
    // null when none could be made.
    CEmfPaintDevice* PrepareMetaFile(const QString& path);
    bool CaptureToMetaFile(const QString& path);
    bool CaptureToBitmap(const QString& path);
    // The document whose samples the view draws; none for a view of no recording.
    virtual const CQuonDoc* SourceDocument() const { return nullptr; }
    // Set while DrawToDC draws into a metafile, which then draws for paper rather than the screen.
    bool IsDrawingMetafile() const { return drawingMetafile_; }
    // Whether DrawToDC draws every part as lines, fills and texts with `painter` instead of one picture:
    // for the metafile of a capture.
    bool DrawsVectorsWith(const QPainter& painter) const;
    bool HasMetaFileDC() const { return metaFileDC_ != nullptr; }
    // Ends the metafile being recorded and gives its bytes (empty when there is none); the device goes.
    QByteArray CloseMetaFile();
    static void DeleteMetaFile(QByteArray& metafile) { metafile.clear(); }
    // The picture of a metafile capture drawn again as PNG and SVG files, for the clipboard beside the metafile;
    // an empty one could not be made.
    struct ClipboardCompanions {
        QByteArray png;
        QByteArray svg;
    };
    ClipboardCompanions DrawClipboardCompanions();
    // False when the clipboard did not take the picture; the PNG and SVG forms go with it when not empty.
    bool CopyMetaFileToClipboard(const QByteArray& metafile, const QByteArray& png = {}, const QByteArray& svg = {});
    bool CopyBitmapToClipboard(const QImage& bitmap);
    // The bottom-up 24-bit Windows bitmap file of `image`: file header, BITMAPINFOHEADER, rows padded to
    // four bytes.
    static QByteArray BuildBitmapFile(const QImage& image);

    // --- State the layout and the derived views keep up to date.
    bool HasFocusFlag() const { return focused_; }
    int IsActivePane() const { return activePane_; }
    void SetActiveMarkFlag(bool on) { activeMarkFlag_ = on; }
    void SetActiveMarkImages(const QImage& a, const QImage& b, const QImage& c) { activeMarks_ = {a, b, c}; }
    void SetCornerBox(const QRect& box) { cornerBox_ = box; }
    bool IsLegendShown() const { return legendShown_; }
    void SetLegendShown(bool shown) { legendShown_ = shown; }
    // The legend band; when it scrolls, the first row shown and the highest first row.
    void SetLegendBand(const QRect& band, bool scrolls, int firstRow, int maxFirstRow);
    bool IsVoltageTooltipEnabled() const { return voltageTooltip_; }
    void SetVoltageTooltipEnabled(bool on) { voltageTooltip_ = on; }

    // The document's full path, for the copy commands.
    void SetDocumentPath(const std::string& path) { documentPath_ = path; }
    const std::string& DocumentPath() const { return documentPath_; }

    // The Waveform Control's values of a channel's record in the current group; kind 0 analog, 1 logic,
    // 2 pulse. False when the group holds no record of it.
    bool ChannelDisplayOf(int kind, int channel, ChDisplayValues& out) const;
    // The Waveform Control's scale fields of an analog (0) or pulse (2) record of block 0 except the zero
    // position and zoom factor, which the caller sets; the record, or null for another kind or none.
    CChDispInfo* StoreChannelScaleFields(int kind, int channel, const ChDisplayValues& values);

    // Commands of the base.
    void OnCopyFileName();
    void OnCopyFilePath();
    void OnToggleLegend();
    void OnToggleVoltageTooltip();

protected:
    // A resize frame's handle being dragged: which frame, the handle, the press point and the frame then.
    struct TrackerDrag {
        bool active = false;
        int which = 0;
        int handle = kTrackerHandleNone;
        QPoint start;
        Rect rect;
        // The frame with its handle moved to the point.
        Rect FrameAt(const ResizeTracker& tracker, QPoint p) const;
    };
    // Takes the first armed frame down (Esc); false when none was armed.
    bool DisarmFirstOf(std::span<ResizeTracker> trackers);
    // The colour and font pickers, or the answers tests put in; false when cancelled.
    bool AskColor(ColorRef& color);
    bool AskFont(LogFont& font);
    // Hides an in-place edit at once and frees it later, so that it may end from its own key handling.
    static void DiscardEdit(QWidget* edit);
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Init();
    void InvalidateComment(const CWaveComment* comment);

    TitleCommentLook titleLook_;
    GraphNameLook graphNameLook_;
    LegendLook legendLook_;
    CommentDefaults commentDefaults_;
    std::array<std::string, 16> graphNames_ = DefaultGraphNames();
    std::array<Rect, 16> graphNameRects_{};
    CommentList comments_;
    std::vector<CommentRecord> commentBase_;
    CWaveComment* currentComment_ = nullptr;
    QRect commentTracker_;
    bool titleTracking_ = false;
    bool legendTracking_ = false;
    QRect titleTracker_;
    QRect legendTracker_;
    QLineEdit* titleEdit_ = nullptr;
    QLineEdit* valueEdit_ = nullptr;
    QWidget* commentEdit_ = nullptr;
    CWaveComment* editedComment_ = nullptr;  // the comment the running edit was opened on
    // The current comment's frame being dragged: which handle, the press point and the rectangle then.
    struct CommentDrag {
        bool active = false;
        int handle = kCommentFrameMiddle;
        QPoint start;
        Rect rect;
    };
    CommentDrag commentDrag_;
    bool rubberBand_ = false;
    QPoint rubberStart_;
    QPoint rubberEnd_;
    void TrackCommentFrame(QPoint p, int commentKind);

    WavePens pens_;
    MonitorSize maxImageSize_;
    QImage waveImage_;
    bool waveDCCreated_ = false;
    bool drawAborted_ = false;
    QElapsedTimer escapePoll_;
    bool pollingEscape_ = false;
    bool passQueued_ = false;
    bool focused_ = false;
    int activePane_ = 0;
    bool activeMarkFlag_ = true;
    std::array<QImage, 3> activeMarks_;
    QRect cornerBox_;
    bool legendShown_ = true;
    QRect legendBand_;
    bool legendScrolls_ = false;
    int legendFirstRow_ = 0;
    int legendMaxFirstRow_ = 0;
    bool voltageTooltip_ = false;
    int gaugeNumStyle_ = kGaugeNumAuto;
    std::array<int, 3> gaugeLabelBits_{15, 15, 15};
    int marginLeft_ = 0;
    int marginTop_ = 0;
    int marginRight_ = 0;
    int marginBottom_ = 0;
    bool keepAspect_ = false;
    QRect imageExtent_;
    std::string documentPath_;
    std::unique_ptr<CEmfPaintDevice> metaFileDC_;
    QString metaFilePath_;
    bool drawingMetafile_ = false;
};

}  // namespace quon
