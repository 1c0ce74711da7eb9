/*
 * Lets overlay code work against IWaveOverlaySource without knowing CQuonDoc. Label questions go
 * to a HeadInfoLabelSource made once at construction, while values and positions go to the
 * document itself. An object of this class is therefore tied to the one document it was built
 * with.
 */
#pragma once
// The overlay texts and values of a document's recording in slot 0.
#include "views/common/core/head_info_label_source.h"
#include "views/common/core/wave_overlay_source.h"

namespace quon {

class CQuonDoc;

class DocOverlaySource : public IWaveOverlaySource {
public:
    explicit DocOverlaySource(const CQuonDoc& doc);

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
    double AnalogDivToPhysical(int block, int channel, double divisions) const override;
    double PulseDivToPhysical(int block, int channel, double divisions) const override;
    std::string PositionText(std::int64_t index, int notation, bool triggerRelative, bool lineBreak,
                             bool fraction) const override;
    std::string InPlaceEditText() const override;
    std::int64_t TriggerSample() const override;

private:
    // Held by reference and not owned: the document must outlive this source.
    const CQuonDoc& doc_;
    // Built from Header(0) in the constructor and not rebuilt afterwards; a different header
    // object would need a new source.
    HeadInfoLabelSource labels_;
};

}  // namespace quon
