#pragma once
// A floating tool window that records its calls instead of showing anything: an empty window with the
// caption, profile section and placement of tool window `index`, so that the main frame's side of the tool
// windows (making, showing, placing, broadcasting) is checked on its own.
#include "document/tool_dlg_services.h"
#include "tools/float_dlg.h"

#include <memory>
#include <string>
#include <vector>

namespace quon::test {

class FakeToolDlg final : public CFloatDlg,
                          public ICsrDlg,
                          public IVoltCsrDlg,
                          public IRngCsrDlg,
                          public IInfoDlg,
                          public ISrchDlg,
                          public ICalcDlg,
                          public IChSetDlg,
                          public IXyCsrDlg {
public:
    FakeToolDlg(IFloatDlgHost& host, int index);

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
};

// The fake of tool window `index` (ToolDlgIndex); null for an index outside the eight.
std::unique_ptr<CFloatDlg> MakeFakeToolDlg(int index, IFloatDlgHost& host);

}  // namespace quon::test
