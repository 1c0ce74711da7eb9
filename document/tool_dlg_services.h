#pragma once
// What the document's broadcasts and the main frame use of the eight floating tool windows. The main frame
// owns the windows; the document reaches them through IToolDlgSet, which its host hands out while the
// program has a main window. Plain C++: the windows are widgets, their callers need only these operations.
namespace quon {

class CQuonDoc;

// The fixed order of the tool windows: members, profile keys, working-status texts, keyboard cycling.
enum ToolDlgIndex : int {
    ToolDlgCsr = 0,
    ToolDlgVoltCsr = 1,
    ToolDlgRngCsr = 2,
    ToolDlgInfo = 3,
    ToolDlgSrch = 4,
    ToolDlgCalc = 5,
    ToolDlgChSet = 6,
    ToolDlgXyCsr = 7,
};
inline constexpr int kToolDlgCount = 8;

// Each operation copes with a window that does not exist (it then does nothing or keeps its data only).

// Time-axis cursor window ("CsrDlg").
class ICsrDlg {
public:
    virtual ~ICsrDlg() = default;
    // Rebuilds the value rows when the source view changed or when forced, then refreshes the values.
    virtual void UpdateContents(bool force) = 0;
    virtual void UpdateValues() = 0;
    virtual void UpdateRowColors() = 0;
    virtual void UpdateRowLabels() = 0;
};

// Volt cursor window ("VoltCsrDlg").
class IVoltCsrDlg {
public:
    virtual ~IVoltCsrDlg() = default;
    virtual void UpdateContents() = 0;
    virtual void UpdateValues() = 0;
};

// Section cursor window ("RngCsrDlg").
class IRngCsrDlg {
public:
    virtual ~IRngCsrDlg() = default;
    virtual void UpdateContents() = 0;
};

// Waveform information window ("InfoDlg").
class IInfoDlg {
public:
    virtual ~IInfoDlg() = default;
    virtual void UpdateContents(bool force) = 0;
    virtual void UpdateComments() = 0;
};

// Search window ("SrchDlg").
class ISrchDlg {
public:
    virtual ~ISrchDlg() = default;
    virtual void UpdateContents(bool force) = 0;
    // The channel column of the level page's list.
    virtual void UpdateRowLabels() = 0;
    // The level page's row colours from the view's channel colours.
    virtual void UpdateLevelRowColors() = 0;
};

// Parameter calculation window ("CalcDlg").
class ICalcDlg {
public:
    virtual ~ICalcDlg() = default;
    virtual void UpdateContents() = 0;
    virtual void UpdateRowLabels() = 0;
    // The document closes (also one whose recording was lost): results calculated from it go with it.
    virtual void DocumentClosing(const CQuonDoc& doc) {}
};

// Row kinds of the waveform control window.
enum ChSetRowKind : int { ChSetRowAnalog = 0, ChSetRowPulse = 1, ChSetRowLogic = 2, ChSetRowXy = 3 };

// Waveform control window ("ChSetDlg").
class IChSetDlg {
public:
    virtual ~IChSetDlg() = default;
    // Refills the rows when the view changed or `rebuild` asks; clears itself without a time-axis or XY view.
    virtual void UpdateChannelList(bool rebuild) = 0;
    virtual void RefreshWaveRows() = 0;
    virtual void RefreshXyRows() = 0;
    virtual void RefreshWavePage() = 0;
    // Select and scroll to a row when the window exists.
    virtual void SelectAnalogRow(int channel) = 0;
    virtual void SelectPulseRow(int channel) = 0;
    virtual void SelectLogicRow(int channel) = 0;
    virtual void SelectXyRow(int pair) = 0;
};

// XY cursor window ("XyCsrDlg").
class IXyCsrDlg {
public:
    virtual ~IXyCsrDlg() = default;
    virtual void UpdateFromActiveView() = 0;
    virtual void RefreshValues() = 0;
};

// The main frame's eight tool-window objects; each exists for the frame's whole life.
class IToolDlgSet {
public:
    virtual ~IToolDlgSet() = default;
    virtual ICsrDlg* GetCsrDlg() = 0;
    virtual IVoltCsrDlg* GetVoltCsrDlg() = 0;
    virtual IRngCsrDlg* GetRngCsrDlg() = 0;
    virtual IInfoDlg* GetInfoDlg() = 0;
    virtual ISrchDlg* GetSrchDlg() = 0;
    virtual ICalcDlg* GetCalcDlg() = 0;
    virtual IChSetDlg* GetChSetDlg() = 0;
    virtual IXyCsrDlg* GetXyCsrDlg() = 0;
};

}  // namespace quon
