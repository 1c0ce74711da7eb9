#pragma once
// Stand-ins for the eight floating tool windows until each has its real window: an empty window with the
// right caption, profile section and placement, that keeps a list of the calls it received.
#include "document/tool_dlg_services.h"
#include "tools/float_dlg.h"

#include <memory>
#include <string>
#include <vector>

class QLineEdit;

namespace quon {

class CStubToolDlg final : public CFloatDlg,
                           public ICsrDlg,
                           public IVoltCsrDlg,
                           public IRngCsrDlg,
                           public IInfoDlg,
                           public ISrchDlg,
                           public ICalcDlg,
                           public IChSetDlg,
                           public IXyCsrDlg {
    Q_OBJECT
public:
    CStubToolDlg(IFloatDlgHost& host, int index);

    int GetIndex() const { return m_index; }
    // Every call in order, as "Name" or "Name argument".
    std::vector<std::string> calls;

    void ClearContents() override;
    void RestoreFocus() override;

    void UpdateContents(bool force) override { Put("UpdateContents", force); }
    void UpdateContents() override { Put("UpdateContents"); }
    void UpdateValues() override { Put("UpdateValues"); }
    void UpdateRowColors() override { Put("UpdateRowColors"); }
    void UpdateRowLabels() override { Put("UpdateRowLabels"); }
    void UpdateComments() override { Put("UpdateComments"); }
    void UpdateLevelRowColors() override { Put("UpdateLevelRowColors"); }
    void UpdateChannelList(bool rebuild) override { Put("UpdateChannelList", rebuild); }
    void RefreshWaveRows() override { Put("RefreshWaveRows"); }
    void RefreshXyRows() override { Put("RefreshXyRows"); }
    void RefreshWavePage() override { Put("RefreshWavePage"); }
    void SelectAnalogRow(int channel) override { Put("SelectAnalogRow", channel); }
    void SelectPulseRow(int channel) override { Put("SelectPulseRow", channel); }
    void SelectLogicRow(int channel) override { Put("SelectLogicRow", channel); }
    void SelectXyRow(int pair) override { Put("SelectXyRow", pair); }
    void UpdateFromActiveView() override { Put("UpdateFromActiveView"); }
    void RefreshValues() override { Put("RefreshValues"); }

private:
    void Put(const char* call) { calls.emplace_back(call); }
    void Put(const char* call, int arg) { calls.push_back(std::string(call) + " " + std::to_string(arg)); }

    int m_index;
    QLineEdit* m_edit = nullptr;
};

// Tool window `index` (ToolDlgIndex): the real window where it exists, else its stand-in.
std::unique_ptr<CFloatDlg> MakeStubToolDlg(int index, IFloatDlgHost& host);
// The stand-in of tool window `index`, whatever exists: for checking the main frame's side on its own.
std::unique_ptr<CFloatDlg> MakeStandInToolDlg(int index, IFloatDlgHost& host);

}  // namespace quon
