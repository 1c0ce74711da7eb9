/*
 * Adapts the header model to the label interface, so code that builds row labels depends on the
 * interface alone.
 */
#pragma once
// Row-label texts of a recording's header model.
#include "views/common/core/channel_row_label.h"

namespace quon {

// A forward declaration is enough for the reference member; only the source file needs the full
// class.
class CWaveHeadInfo;

class HeadInfoLabelSource : public IChannelLabelSource {
public:
    explicit HeadInfoLabelSource(const CWaveHeadInfo& header) : header_(header) {}

    std::string AnalogComment(int block, int channel, bool fallback) const override;
    std::string AnalogUnit(int block, int channel) const override;
    std::string AnalogSettingText(int block, int channel) const override;
    std::string AnalogName(int block, int channel) const override;
    std::string PulseComment(int block, int channel) const override;
    std::string PulseUnit(int block, int channel) const override;
    std::string PulseSettingText(int block, int channel) const override;
    std::string PulseName(int block, int channel) const override;
    std::string LogicComment(int block, int unit, int bit) const override;
    std::string LogicName(int block, int unit, int bit) const override;

private:
    // Held by reference and not owned: the header must outlive this object.
    const CWaveHeadInfo& header_;
};

}  // namespace quon
