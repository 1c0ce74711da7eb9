#pragma once
// The model behind the channel settings dialog: one row per channel with its comment, user scaling and
// unit, the tabs of eight lines, the rules that keep ratio, offset and the two calibration points
// consistent, and the write-back into the header model that keeps every view on the same signal range.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quon {

class CWaveHeadInfo;
class IVariableLimits;

inline constexpr int kChSetLines = 8;
inline constexpr int kChSetAnalogRows = 272;
inline constexpr int kChSetPulseRows = 16;
inline constexpr int kChSetLogicRows = 128;

enum ScalingMode : int { ScalingModeOff = 0, ScalingModeRatio = 1, ScalingModePoint = 2 };

struct ChannelSettingRow {
    int loaded = 0;
    int changed = 0;
    int rowClass = 0;
    std::string comment;
    int scalingMode = 0;
    std::string unit;
    double ratio = 0.0, offset = 0.0;
    double voltP1 = 0.0, voltP2 = 0.0;
    double scaleP1 = 0.0, scaleP2 = 0.0;
};

struct ChannelSettingTab {
    std::string text;
    int firstChannel = 0;
    int kind = 0;  // ChannelKind: 0 analog, 1 logic, 2 pulse
    int Param() const { return firstChannel << 16 | kind; }
};

// One visible line: what it shows and which of its controls the user may use.
struct ChannelSettingLine {
    std::string label;
    bool scalingAvailable = false;
    bool commentEditable = false;
    bool unitEditable = false;
};

// Two-point rule: ratio and offset from the calibration points; equal input points give 0 and 0.
void ApplyTwoPointRule(ChannelSettingRow& row);
// Ratio rule: the scaled points from ratio and offset.
void ApplyRatioRule(ChannelSettingRow& row);
// Reset of a line; `naturalUnit` is the channel's unit with its scaling treated as off.
void ResetScaling(ChannelSettingRow& row, const std::string& naturalUnit);
// The combo selection of a stored switch and method.
int ScalingModeOf(int scalingOn, int method);

class ChannelSettingsModel {
public:
    explicit ChannelSettingsModel(CWaveHeadInfo& head);

    void LoadRows();
    std::vector<ChannelSettingTab> BuildTabs() const;
    // The row a line of a tab shows; null when the tab's kind has no such channel.
    ChannelSettingRow* RowOf(const ChannelSettingTab& tab, int line);
    ChannelSettingLine LineOf(const ChannelSettingTab& tab, int line) const;
    std::string NaturalUnit(int kind, int channel) const;

    // Writes every loaded and changed row into the header, keeping the Variable limits of `views`.
    void ApplyRows(std::span<IVariableLimits* const> views);
    // Before: limits in the displayed unit into input units (variant 1); after: back into variant 0.
    void KeepViewRanges(std::span<IVariableLimits* const> views, bool before) const;

    bool AnalogPresent(int ch) const;
    bool PulsePresent(int p) const;
    bool LogicPresent(int n) const;
    int AnalogCount() const;
    int LogicCount() const;

    std::array<ChannelSettingRow, kChSetAnalogRows>& Analog() { return m_analog; }
    std::array<ChannelSettingRow, kChSetPulseRows>& Pulse() { return m_pulse; }
    std::array<ChannelSettingRow, kChSetLogicRows>& Logic() { return m_logic; }
    CWaveHeadInfo& Head() { return m_head; }

private:
    CWaveHeadInfo& m_head;
    std::array<ChannelSettingRow, kChSetAnalogRows> m_analog{};
    std::array<ChannelSettingRow, kChSetPulseRows> m_pulse{};
    std::array<ChannelSettingRow, kChSetLogicRows> m_logic{};
};

}  // namespace quon
