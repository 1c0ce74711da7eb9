#pragma once
// What the application, the main frame, the document and the view-settings files use of the XY, logging
// and FFT views, their child frames and the XY cursor window.
#include "document/tool_dlg_services.h"
#include "ports/wave_view_services.h"

namespace quon {

class IXyView : public IWaveBaseView {
public:
    // Initialises the view again from header slot 0 after a view-settings file was loaded.
    virtual void ReloadFromHeader(int first, bool redraw) = 0;
    // Cursor entries 12-15 and 18-21 of the view state.
    virtual void StoreCursorSettingsToHeader(HeadViewState& view) const = 0;
    virtual void StoreGraphSettingsToHeader(CWaveHeadInfo& header, HeadViewState& view) const = 0;
    // Comment buffer 1 of the view state.
    virtual void FeedbackWaveCommentInfoToHead(HeadViewState& view) = 0;
    virtual void SetupViewFromHeader() = 0;
    virtual void OnTemplateLoad() = 0;
    virtual void OnTemplateSave() = 0;
    virtual ViewRecordRange GetRecordRange() const = 0;
    virtual int GetGraphCount() const = 0;

    // ---- Pair accessors of the current page: a pair at or beyond the page's count is ignored by the
    // setters and answered with the default. None redraws or notifies. ----
    virtual bool IsPairShown(int pair) const = 0;
    virtual void SetPairShown(int pair, bool shown) = 0;
    // Bits 24-31 unit, 16-23 kind (0 analog, 1 pulse), 0-15 channel.
    virtual int GetPairChannel(int pair, int axis) const = 0;
    virtual ColorRef GetPairColor(int pair) const = 0;
    virtual void SetPairColor(int pair, ColorRef color) = 0;
    virtual int GetPairGraph(int pair) const = 0;
    // The pairs of the current page.
    virtual int GetPairCount() const = 0;
    // Stores the axis's channel (kind 0 analog, 1 pulse) and caches the index of its display record.
    virtual void SetPairChannel(int pair, int axis, int unit, int channel, int kind) = 0;
    // Whether the pair's channel is listed in the axis's gauge; true for an axis other than 0 or 1.
    virtual bool GetPairGaugeShown(int pair, int axis) const = 0;
    virtual void SetPairGaugeShown(int pair, int axis, bool shown) = 0;
    // The current graph and the pair's entry of the current divide layout.
    virtual void SetPairGraph(int pair, int graph) = 0;
    virtual int GetPairGraphForLayout(int pair, int rows, int columns) const = 0;
    // 0 dot, 1 line, 2-9 marker 1-8; the setter ignores values above 9.
    virtual int GetPairStyle(int pair) const = 0;
    virtual void SetPairStyle(int pair, int style) = 0;
    virtual int GetPairWidth(int pair) const = 0;
    virtual void SetPairWidth(int pair, int width) = 0;
    // Rows x columns of the current divide layout.
    virtual int GetPairGraphCount() const = 0;
    // The pair is drawn last (its order key becomes 0); with redraw the view lays out and redraws.
    virtual void BringPairToTop(int pair, bool redraw) = 0;

    // ---- Cursors: axis 0 X, 1 Y; cursor 0 A, 1 B. The getters read the current mode's cursor. Volt
    // positions are hundredths of a division from the graph centre, trace positions sample indexes. ----
    // 0 volt, 1 trace, 2 hidden (both axes hold the same).
    virtual int GetCursorMode() const = 0;
    virtual bool IsCursorShown(int axis, int cursor) const = 0;
    virtual int GetCursorPosition(int axis, int cursor) const = 0;
    // The pair the cursor follows.
    virtual int GetCursorPair(int axis, int cursor) const = 0;
    // Trace mode moves that letter on both axes; the position is clamped (ClampCursorPositions).
    virtual bool SetCursorPosition(int axis, int cursor, int value, bool redraw) = 0;
    // Nothing when the flag already holds `shown` or the cursors are hidden; otherwise the XY cursor window
    // is told.
    virtual void ShowCursor(int axis, int cursor, bool shown, bool redraw, bool transfer) = 0;
    virtual void SetCursorPair(int axis, int cursor, int pair, bool redraw) = 0;
    // The physical value a volt cursor marks on its pair's channel of that axis; 0 in the other modes or
    // when the channel has no display record.
    virtual double GetVoltCursorValue(int axis, int cursor) const = 0;
    virtual void ClampCursorPositions() = 0;

    // ---- Gauges: `y` chooses both Y gauges, otherwise the X gauge. Types 0 None, 1 Upper/Lower,
    // 2 Detail, 3 Multiple. The setters write the view's settings. ----
    virtual int GetGaugeType(bool y) const = 0;
    virtual void SetGaugeType(bool y, int type, bool redraw) = 0;
    virtual bool IsDualYGauge() const = 0;
    virtual void SetDualYGauge(bool shown, bool relayout) = 0;
    virtual int GetGaugeMultiNum(bool y) const = 0;
    virtual void SetGaugeMultiNum(bool y, int count, bool relayout) = 0;

    // ---- Divide layout and the plotted range ----
    virtual int GetDivideRows() const = 0;
    virtual int GetDivideColumns() const = 0;
    // Rows and columns 1-4; nothing when unchanged. With `move` every pair takes its graph of the new
    // layout and the view lays out and redraws.
    virtual void SetDivideGraph(int rows, int columns, bool move) = 0;
    // Samples of the recording the view plots.
    virtual std::int64_t GetDataCount() const = 0;
    // Takes first..last as the plotted range and redraws; an unchanged pair does nothing.
    virtual void OnSetSynthRange(std::int32_t first, std::int32_t last) = 0;
};

class ILoggingView : public ISyncScrollTarget {
public:
    virtual ~ILoggingView() = default;
    // The document invalidates the table and repaints it at once.
    virtual void RepaintNow() = 0;
    // cursor: 0 A, 1 B.
    virtual void UpdateCursorRow(int cursor) = 0;
    virtual void UpdateSectionRows(int k) = 0;
    virtual void UpdateColumnTitles() = 0;
    virtual void RedrawAllItems() = 0;
    // SyncScrollTo puts the row of the sample (index divided by the thinning interval) at the top.
    // The reference time-axis view's section cursors; 0 and the file's last sample without one.
    virtual std::int64_t GetSectionStart() const = 0;
    virtual std::int64_t GetSectionEnd() const = 0;
    virtual ViewRecordRange GetRecordRange() const = 0;
    virtual void ResetList() = 0;
    virtual void RebuildColumns() = 0;
    // What the tool windows follow while a logging window is active: its recording and the active pane of
    // its reference time-axis window (null without one).
    virtual CQuonDoc* GetDocument() const = 0;
    virtual IWaveView* GetReferenceWaveView() = 0;
};

class IFftView {
public:
    virtual ~IFftView() = default;
};

class IXyChildFrame : public IChildFrame {
public:
    virtual IXyView* GetXyView() const = 0;
};

class ILoggingChildFrame : public IChildFrame {
public:
    virtual ILoggingView* GetLoggingView() const = 0;
};

class IFftChildFrame : public IChildFrame {};

}  // namespace quon
