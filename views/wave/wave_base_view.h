#pragma once
// Base of the time-axis, XY and FFT views: the display records of every waveform group (inherited from
// WaveDisplayRecords, so the accessors are the view's own), the off-screen image, the drawing-abort check,
// the colour mode with its pens, and the small drawing routines the views share. The virtual operations
// let documents, dialogs and tool windows ask any waveform view to redraw, re-lay out or save its settings.
#include "common/rect.h"
#include "common/window_maths.h"
#include "views/wave/core/gauge_label.h"
#include "views/wave/core/wave_display_records.h"
#include "views/wave/core/wave_pens.h"
#include "views/wave/core/wave_view_settings.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace quon {

class CEmfPaintDevice;

// Command ids of the base view's menu items.
constexpr int kCmdCopyFilePath = 33590;
constexpr int kCmdCopyFileName = 33591;
constexpr int kCmdLegend = 32919;
constexpr int kCmdVoltageTooltip = 33765;

// What the print fitting needs of the printer page.
struct PrintPage {
    int horzSizeMm = 0;
    int vertSizeMm = 0;
    int horzRes = 0;
    int vertRes = 0;
    QRect printable;  // the drawing rectangle of the page, in device pixels
};

class CWaveBaseView : public QWidget, public WaveDisplayRecords {
    Q_OBJECT

public:
    // The maximum image size comes from the screens present now (primary first).
    explicit CWaveBaseView(QWidget* parent = nullptr);
    // For tests and special set-ups: the monitors given instead of the screens.
    CWaveBaseView(const std::vector<Rect>& screens, QWidget* parent = nullptr);
    ~CWaveBaseView() override;

    // Every screen's geometry, the primary screen first.
    static std::vector<Rect> ScreenRects();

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

    // --- Off-screen image: created once at the maximum size, whatever the window size.
    QSize MaxImageSize() const { return QSize(maxImageSize_.width, maxImageSize_.height); }
    bool CreateWaveDC();
    void DeleteWaveDC();
    bool IsWaveDCCreated() const { return waveDCCreated_; }
    QImage& WaveImage() { return waveImage_; }
    const QImage& WaveImage() const { return waveImage_; }

    // --- Drawing abort: long drawing loops poll CheckEscapeKey once per pixel column. It lets pending events
    // through every few milliseconds; an Esc sets the abort flag, other input waits until the pass is over and
    // is then delivered, so no typed key is lost.
    bool CheckEscapeKey();
    bool IsDrawAborted() const { return drawAborted_; }
    void SetDrawAborted(bool aborted) { drawAborted_ = aborted; }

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
    // `path`, or to the clipboard when it is empty. Every failure gives false without a message.
    // The metafile device sized to the client, its frame in 0.01 mm by the screen's millimetres per pixel;
    // null when none could be made.
    CEmfPaintDevice* PrepareMetaFile(const QString& path);
    bool CaptureToMetaFile(const QString& path);
    bool CaptureToBitmap(const QString& path);
    // Set while DrawToDC draws into a metafile, which then draws for paper rather than the screen.
    bool IsDrawingMetafile() const { return drawingMetafile_; }
    bool HasMetaFileDC() const { return metaFileDC_ != nullptr; }
    // Ends the metafile being recorded and gives its bytes (empty when there is none); the device goes.
    QByteArray CloseMetaFile();
    static void DeleteMetaFile(QByteArray& metafile) { metafile.clear(); }
    // False when the clipboard did not take the picture.
    bool CopyMetaFileToClipboard(const QByteArray& metafile);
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

    // Commands of the base.
    void OnCopyFileName();
    void OnCopyFilePath();
    void OnToggleLegend();
    void OnToggleVoltageTooltip();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Init();

    WavePens pens_;
    MonitorSize maxImageSize_;
    QImage waveImage_;
    bool waveDCCreated_ = false;
    bool drawAborted_ = false;
    QElapsedTimer escapePoll_;
    bool pollingEscape_ = false;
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
