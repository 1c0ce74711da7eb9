#pragma once
// The set-up's view of a recording: file facts and the display values kept in the channel records of its
// header model, and the view state beside it that view-settings and template files fill.
#include "views/common/core/wave_view_setup.h"

namespace quon {

class CWaveHeadInfo;
struct HeadViewState;

// Cursor entries of the time-axis view in the header: time cursors A and B, volt cursors A and B.
constexpr int kHeaderTimeCursorEntry = 2;
constexpr int kHeaderVoltCursorEntry = 6;

class HeadInfoSetupSource : public IWaveSetupSource {
public:
    HeadInfoSetupSource(const CWaveHeadInfo& header, const HeadViewState& view) : header_(header), view_(view) {}

    WaveSetupFacts Facts() const override;
    int CountGraphAnalogChannels(int group) const override;
    int CountGraphPulseChannels(int group) const override;
    int CountGraphLogicChannels(int group) const override;
    int CountGraphShownLogicChannels(int group) const override;
    int FindGraphAnalogChannel(int group, int n) const override;
    int FindGraphPulseChannel(int group, int n) const override;
    int FindGraphLogicChannel(int group, int n) const override;
    void ReadAnalogRecord(int set, int channel, int graphCount, CChDispInfo& record) const override;
    void ReadPulseRecord(int set, int channel, int graphCount, CChDispInfo& record) const override;
    void ReadLogicRecord(int set, int unit, int bit, int graphCount, CChDispInfo& record) const override;
    bool IsInverted(int set, int channel) const override;

private:
    const CWaveHeadInfo& header_;
    const HeadViewState& view_;
};

}  // namespace quon
