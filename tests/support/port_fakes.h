#pragma once
// Do-nothing stand-ins for every interface a tool window, a settings dialog, the print engine or the
// application calls on a view, a frame or the application. Each answers as a view or host with nothing to
// show would (no document, no records, no cursors, hidden everything); a test derives from the one it needs
// and overrides only what it watches or feeds.
#include "common/profile.h"
#include "ports/capture_services.h"
#include "ports/child_frame.h"
#include "ports/scroll_sync.h"
#include "ports/tool_dlg_opener.h"
#include "ports/tool_view_host.h"
#include "ports/variable_limits.h"
#include "ports/wave_view_host.h"
#include "ports/wave_view_services.h"
#include "ports/xy_view_services.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace quon::test {

class NullCaptureHost : public ICaptureHost {
public:
    // Empty braces build a fresh value from the type's own defaults; it is returned by value, so
    // changing it does not alter the next answer.
    CaptureSettings GetCaptureSettings() const override { return {}; }
    // No dialog comes up: both questions return at once with an empty string, whatever text they
    // are given.
    std::string AskEmfFileName(const std::string&) override { return {}; }
    std::string AskBitmapFileName(const std::string&) override { return {}; }
};

// Two getters return references, so this host owns the objects they refer to, and a caller may use
// those references only while the host lives.
class NullFrameHost : public IFrameHost {
public:
    Profile& GetProfile() override { return nullProfile; }
    // Stays at FrameWave even after SetFrameType was called with another kind, because the setter
    // stores nothing; a test of another frame type overrides this getter.
    int GetFrameType() const override { return FrameWave; }
    void SetFrameType(int) override {}
    bool IsSlideOpening() const override { return false; }
    CScrollSync& GetScrollSync() override { return nullSync; }
    // Both report false without touching the pointers they get, so a test may pass null documents
    // here.
    bool ComposeDocuments(CQuonDoc*, CQuonDoc*) override { return false; }
    bool RemoveComposeFile(CQuonDoc*, int) override { return false; }

    // The same object is handed out on each GetProfile call, so all users of one host share it. It
    // is public, which lets a test fill it beforehand or look into it afterwards.
    MemoryProfile nullProfile;
    CScrollSync nullSync;
};

class NullToolDlgOpener : public IToolDlgOpener {
public:
    void OpenToolDlg(int) override {}
    void OpenChSetDlg(int, int) override {}
};

// The three active-view getters answer null together, so code that tries one kind of view after
// another ends in its no-view branch. Overriding a single getter presents just that kind as
// active.
class NullToolViewHost : public IToolViewHost {
public:
    IWaveView* GetActiveWaveView() const override { return nullptr; }
    IXyView* GetActiveXyView() const override { return nullptr; }
    ILoggingView* GetActiveLoggingView() const override { return nullptr; }
    IMessageSink& GetToolDlgMessages() override { return nullMessages; }
    void EnsureCsrDlgOpen() override {}
    std::string GetUserDataFolder() const override { return {}; }
    void SetAutoLoadCalcFile(const std::string&) override {}

    // Must be a member, since GetToolDlgMessages returns a reference that has to outlive the call.
    NullMessageSink nullMessages;
};

// Upper and lower limit are both 0.0 and stay so after a set, which makes the range between them
// zero wide. A test whose code divides by upper minus lower has to override the getters.
class NullVariableLimits : public IVariableLimits {
public:
    double GetVariableUpper(int, int, std::uint8_t) const override { return 0.0; }
    double GetVariableLower(int, int, std::uint8_t) const override { return 0.0; }
    void SetVariableUpper(int, int, double, std::uint8_t) override {}
    void SetVariableLower(int, int, double, std::uint8_t) override {}
};

class NullWaveViewHost : public IWaveViewHost {
public:
    std::string AskTemplateLoadFileName(const std::string&) override { return {}; }
    std::string AskTemplateSaveFileName(const std::string&) override { return {}; }
    bool GetAutoLoadCalcSetting() const override { return false; }
    std::string GetAutoLoadCalcFileName() const override { return {}; }
    void ClearAutoLoadCalcFile() override {}
    bool GetAutoLoadWaveTemplate() const override { return false; }
    void SetAutoLoadWaveTemplate(bool) override {}
    std::string GetWaveTemplateFile() const override { return {}; }
    void SetWaveTemplateFile(const std::string&) override {}
    bool GetRestoreWaveGageSetting() const override { return false; }
    bool IsShiftKeyDown() const override { return false; }
    ScreenPrintSettings GetScreenPrintSettings() const override { return {}; }
    // Null for both the job and the printer: code that prints through this host needs a test that
    // overrides the one it uses.
    IDetailPrintJob* GetDetailPrintJob() override { return nullptr; }
    QPrinter* GetAppPrinter() override { return nullptr; }
    void ShowChSetDlg(int, int) override {}
};

class NullScrollSyncView : public IScrollSyncView {
public:
    void SyncScrollPosition(std::int64_t, int, int) override {}
};

class NullSyncScrollTarget : public ISyncScrollTarget {
public:
    void SyncScrollTo(std::int64_t) override {}
};

// What a time-axis and an XY view share: no document, no records, one pane.
template <class Base>
class NullBaseViewOf : public Base {
public:
    bool IsActivePane() const override { return false; }
    void RefreshView(int) override {}
    void RedrawTitle() override {}
    std::vector<std::uint8_t> BuildFileCommentBuffer() const override { return {}; }
    void ExtractFileCommentBuffer(const std::vector<std::uint8_t>&) override {}
    std::uint8_t GetAnalogShow(int, int) const override { return 0; }
    std::uint8_t GetPulseShow(int, int) const override { return 0; }
    std::uint8_t GetLogicShow(int, int) const override { return 0; }
    CQuonDoc* GetDocument() const override { return nullptr; }
    void RefreshSiblingViews(int) override {}
    // Returns false and leaves the output argument as the caller made it, so the values may be
    // read only after a true result.
    bool GetChannelDisplay(int, int, ChDisplayValues&) const override { return false; }
    void SetChannelScale(int, int, const ChDisplayValues&) override {}
    void SetChannelInvert(int, int) override {}
    // Kept above zero so that a caller dividing by the span gets a finite number.
    double GetVerticalSpan() const override { return 20.0; }
    // -1 rather than 0, which could be taken for the first row. It stays -1 after SetChSetRow(3),
    // as that call keeps nothing.
    int GetChSetRow() const override { return -1; }
    void SetChSetRow(int) override {}
};

// Setters and getters are not linked: after SetTimeCursor(0, 500, true, true), which returns
// false, GetTimeCursor(0) is still 0. A test that needs a value to read back overrides both sides.
class NullWaveView : public NullBaseViewOf<IWaveView> {
public:
    void SyncScrollPosition(std::int64_t, int, int) override {}
    void ResetFromHeader(int, bool, bool) override {}
    void SetupViewFromHeader() override {}
    void RefreshFrameTitle() override {}
    void StoreSaveRangeToHeader(const CWaveHeadInfo&, HeadViewState&) const override {}
    void StoreViewSettingsToHeader(CWaveHeadInfo&, HeadViewState&) const override {}
    void StoreCursorsToHeader(HeadViewState&) const override {}
    void FeedbackWaveCommentInfoToHead(HeadViewState&) override {}
    void OnTemplateLoad() override {}
    void OnTemplateSave() override {}
    std::int32_t GetDisplayStartIndex() const override { return 0; }
    int GetTimeMagnification() const override { return 0; }
    ViewRecordRange GetRecordRange() const override { return {}; }
    int GetMinRatioIndex() const override { return 0; }
    int GetMaxRatioIndex() const override { return 0; }
    std::string GetRatioText(int) const override { return {}; }
    // One graph and one logic position, not zero: a loop over the graphs runs once, with index 0.
    int GetGraphCount() const override { return 1; }
    int GetLogicPositionCount() const override { return 1; }
    void RefreshEventMarks() override {}
    void ReapplyHeaderSettings() override {}
    void SetChannelShow(int, int, std::uint8_t) override {}
    void SetChannelColor(int, int, ColorRef) override {}

    // SetSearchPoint takes an unsigned 32-bit record number, so -1 in this signed 64-bit result
    // cannot be mistaken for a point that was set.
    std::int64_t GetSearchPoint() const override { return -1; }
    bool SetSearchPoint(std::uint32_t, bool, bool) override { return false; }
    void JumpTo(std::uint32_t, int) override {}
    bool IsAnalogInverted(int, int) const override { return false; }
    std::uint32_t GetChannelColor(int, int, int) const override { return 0; }
    int GetSrchLevelRow() const override { return -1; }
    void SetSrchLevelRow(int) override {}

    int GetTimeNotation() const override { return 0; }
    ColorRef GetAnalogColor(int, int) const override { return 0; }
    ColorRef GetPulseColor(int, int) const override { return 0; }
    ColorRef GetLogicColor(int, int) const override { return 0; }
    // 0 is also a possible record number, so the position alone does not tell that a cursor is
    // absent; IsCursorShown answers that with false.
    std::int64_t GetTimeCursor(int) const override { return 0; }
    bool IsCursorShown(int) const override { return false; }
    bool SetTimeCursor(int, std::int64_t, bool, bool) override { return false; }
    void ShowCursor(int, bool, bool, bool, bool) override {}
    bool IsSearchPointShown() const override { return false; }
    void SetSectionCursor(std::uint32_t, std::uint32_t, bool, bool) override {}
    // The same pairing as for the time cursors: position, channel and value are all 0, and only
    // IsVoltCursorShown says that there is no cursor.
    std::int64_t GetVoltCursor(int) const override { return 0; }
    int GetVoltCursorChannel(int) const override { return 0; }
    bool IsVoltCursorShown(int) const override { return false; }
    double GetVoltCursorValue(int) const override { return 0.0; }
    bool SetVoltCursor(int, std::int64_t, bool, bool) override { return false; }
    bool SetVoltCursorChannel(int, int) override { return false; }

    // False with the argument untouched, so a caller must not use the settings it passed in as if
    // they had been filled.
    bool GetCalcSettings(CalcSettings&) const override { return false; }
    void SetCalcSettings(const CalcSettings&) override {}

    int GetLogicUnitGraph(int) const override { return 0; }
    int GetLogicUnitPosition(int) const override { return 0; }
    bool IsLogicPositionPercent() const override { return false; }
    void SetChannelGraph(int, int, int) override {}
    void SetChannelGauge(int, int, std::uint8_t) override {}
    void SetChannelLineWidth(int, int, int) override {}
    int GetChannelDivGraph(int, int, int) const override { return 0; }
    void SetLogicUnitGraph(int, int) override {}
    void SetLogicUnitPosition(int, int) override {}
    int GetLogicUnitDivGraph(int, int) const override { return 0; }
    int GetLogicUnitDivPosition(int, int) const override { return 0; }
    // Agrees with GetLogicPositionCount, which also gives 1, whatever argument comes in; a test
    // that overrides one should keep the two in step.
    int GetLogicPositionCountFor(int) const override { return 1; }
    void BringAnalogToFront(int, bool) override {}
    void ChangeGraphCount(int, bool) override {}
    // Kind 1 and number 2 are fixed answers that ChangeGaugeKind and ChangeGaugeNumber do not
    // move.
    int GetGaugeKind() const override { return 1; }
    void ChangeGaugeKind(int, bool) override {}
    int GetGaugeNumber() const override { return 2; }
    void ChangeGaugeNumber(int) override {}
};

class NullXyView : public NullBaseViewOf<IXyView> {
public:
    void ReloadFromHeader(int, bool) override {}
    void StoreCursorSettingsToHeader(HeadViewState&) const override {}
    void StoreGraphSettingsToHeader(CWaveHeadInfo&, HeadViewState&) const override {}
    void FeedbackWaveCommentInfoToHead(HeadViewState&) override {}
    void SetupViewFromHeader() override {}
    void OnTemplateLoad() override {}
    void OnTemplateSave() override {}
    ViewRecordRange GetRecordRange() const override { return {}; }
    int GetGraphCount() const override { return 1; }

    // Pairs count as hidden whatever their index, and SetPairShown does not change that.
    bool IsPairShown(int) const override { return false; }
    void SetPairShown(int, bool) override {}
    int GetPairChannel(int, int) const override { return 0; }
    ColorRef GetPairColor(int) const override { return 0; }
    void SetPairColor(int, ColorRef) override {}
    int GetPairGraph(int) const override { return 0; }
    // With a count of 0, a loop over the pairs does not run at all. The other pair getters matter
    // only to code that asks for a pair by a number of its own.
    int GetPairCount() const override { return 0; }
    void SetPairChannel(int, int, int, int, int) override {}
    // Unlike the pair itself, its gauge is reported as shown, so a test must not take this answer
    // as a sign that the pair is visible.
    bool GetPairGaugeShown(int, int) const override { return true; }
    void SetPairGaugeShown(int, int, bool) override {}
    void SetPairGraph(int, int) override {}
    int GetPairGraphForLayout(int, int, int) const override { return 0; }
    int GetPairStyle(int) const override { return 0; }
    void SetPairStyle(int, int) override {}
    // A width of 1 leaves a line that can be drawn, for code that passes the value on to a pen.
    int GetPairWidth(int) const override { return 1; }
    void SetPairWidth(int, int) override {}
    int GetPairGraphCount() const override { return 1; }
    void BringPairToTop(int, bool) override {}

    int GetCursorMode() const override { return 2; }
    bool IsCursorShown(int, int) const override { return false; }
    int GetCursorPosition(int, int) const override { return 0; }
    int GetCursorPair(int, int) const override { return 0; }
    // Answers true although the position is not kept: GetCursorPosition still gives 0 afterwards.
    // The cursor setters of NullWaveView answer false, so a test that depends on the result should
    // override it and not rely on the two views agreeing.
    bool SetCursorPosition(int, int, int, bool) override { return true; }
    void ShowCursor(int, int, bool, bool, bool) override {}
    void SetCursorPair(int, int, int, bool) override {}
    double GetVoltCursorValue(int, int) const override { return 0.0; }
    void ClampCursorPositions() override {}

    int GetGaugeType(bool) const override { return 0; }
    void SetGaugeType(bool, int, bool) override {}
    bool IsDualYGauge() const override { return false; }
    void SetDualYGauge(bool, bool) override {}
    int GetGaugeMultiNum(bool) const override { return 2; }
    void SetGaugeMultiNum(bool, int, bool) override {}

    // One row by one column makes a single cell, which matches the graph count of 1; override them
    // together to keep the layout consistent.
    int GetDivideRows() const override { return 1; }
    int GetDivideColumns() const override { return 1; }
    void SetDivideGraph(int, int, bool) override {}
    std::int64_t GetDataCount() const override { return 0; }
    void OnSetSynthRange(std::int32_t, std::int32_t) override {}
};

// Derives straight from its interface and not from NullBaseViewOf, so a change to the shared view
// answers does not reach it.
class NullLoggingView : public ILoggingView {
public:
    void SyncScrollTo(std::int64_t) override {}
    void RepaintNow() override {}
    void UpdateCursorRow(int) override {}
    void UpdateSectionRows(int) override {}
    void UpdateColumnTitles() override {}
    void RedrawAllItems() override {}
    // Start and end are both 0. Code that counts records inclusively, as end - start + 1, gets 1
    // and not 0 from this pair.
    std::int64_t GetSectionStart() const override { return 0; }
    std::int64_t GetSectionEnd() const override { return 0; }
    ViewRecordRange GetRecordRange() const override { return {}; }
    void ResetList() override {}
    void RebuildColumns() override {}
    CQuonDoc* GetDocument() const override { return nullptr; }
    // Null here means that code looking up the waveform view behind the list finds none, the same
    // answer as for the document.
    IWaveView* GetReferenceWaveView() override { return nullptr; }
};

// Frames of each kind: they keep nothing and close nothing.
template <class Base, int Kind>
class NullFrameOf : public Base {
public:
    // The kind comes from the template argument, so it is fixed at compile time and needs no
    // member or constructor argument.
    int GetFrameKind() const override { return Kind; }
    void SaveFramePlacement() override {}
    // The object is not deleted, so whoever created the frame still owns it after Close and has to
    // free it. A test that wants to see the closing overrides this.
    void Close() override {}
    CQuonDoc* GetFrameDocument() const override { return nullptr; }
};

// Adds only the getter for its own kind of view; the template supplies the rest. The XY and
// logging frames below are built the same way.
class NullWaveChildFrame : public NullFrameOf<IWaveChildFrame, FrameWave> {
public:
    IWaveView* GetActivePaneView() const override { return nullptr; }
};

class NullXyChildFrame : public NullFrameOf<IXyChildFrame, FrameXy> {
public:
    IXyView* GetXyView() const override { return nullptr; }
};

class NullLoggingChildFrame : public NullFrameOf<ILoggingChildFrame, FrameLogging> {
public:
    ILoggingView* GetLoggingView() const override { return nullptr; }
};

using NullFftChildFrame = NullFrameOf<IFftChildFrame, FrameFft>;

// A function added to a port without its stand-in here fails the build of every test that includes this.
static_assert(!std::is_abstract_v<NullCaptureHost> && !std::is_abstract_v<NullFrameHost> &&
              !std::is_abstract_v<NullToolDlgOpener> && !std::is_abstract_v<NullToolViewHost> &&
              !std::is_abstract_v<NullVariableLimits> && !std::is_abstract_v<NullWaveViewHost> &&
              !std::is_abstract_v<NullScrollSyncView> && !std::is_abstract_v<NullSyncScrollTarget> &&
              !std::is_abstract_v<NullWaveView> && !std::is_abstract_v<NullXyView> &&
              !std::is_abstract_v<NullLoggingView> && !std::is_abstract_v<NullWaveChildFrame> &&
              !std::is_abstract_v<NullXyChildFrame> && !std::is_abstract_v<NullLoggingChildFrame> &&
              !std::is_abstract_v<NullFftChildFrame>);

}  // namespace quon::test
