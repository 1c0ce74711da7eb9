/*
 * Answers a wave overlay's questions about one document by forwarding each call. Channel labels,
 * units, settings and names come from labels_, which the constructor builds from the header of
 * slot 0. Physical values, position texts and the in-place edit text are asked of the document on
 * every call. Nothing is cached here.
 */
#include "views/common/wave_doc_overlay_source.h"

#include "document/quon_doc.h"

namespace quon {

DocOverlaySource::DocOverlaySource(const CQuonDoc& doc) : doc_(doc), labels_(doc.Header(0)) {}

std::string DocOverlaySource::AnalogComment(int b, int c, bool fallback) const { return labels_.AnalogComment(b, c, fallback); }
std::string DocOverlaySource::AnalogUnit(int b, int c) const { return labels_.AnalogUnit(b, c); }
std::string DocOverlaySource::AnalogSettingText(int b, int c) const { return labels_.AnalogSettingText(b, c); }
std::string DocOverlaySource::AnalogName(int b, int c) const { return labels_.AnalogName(b, c); }
std::string DocOverlaySource::PulseComment(int b, int c) const { return labels_.PulseComment(b, c); }
std::string DocOverlaySource::PulseUnit(int b, int c) const { return labels_.PulseUnit(b, c); }
std::string DocOverlaySource::PulseSettingText(int b, int c) const { return labels_.PulseSettingText(b, c); }
std::string DocOverlaySource::PulseName(int b, int c) const { return labels_.PulseName(b, c); }
std::string DocOverlaySource::LogicComment(int b, int u, int bit) const { return labels_.LogicComment(b, u, bit); }
std::string DocOverlaySource::LogicName(int b, int u, int bit) const { return labels_.LogicName(b, u, bit); }

// Hands the value on unchanged; the block and channel pick the scaling inside the document. The
// pulse variant differs only in the document method it calls.
double DocOverlaySource::AnalogDivToPhysical(int block, int channel, double divisions) const
{
    return doc_.DivToPhysical(block, channel, divisions, 0);
}

double DocOverlaySource::PulseDivToPhysical(int block, int channel, double divisions) const
{
    return doc_.PulseChDivToPhysical(block, channel, divisions, 0);
}

std::string DocOverlaySource::PositionText(std::int64_t index, int notation, bool triggerRelative, bool lineBreak,
                                           bool fraction) const
{
    // The literal 0 sits between lineBreak and fraction, so the arguments do not line up one to
    // one with this method's own.
    return doc_.FormatPositionText64(index, notation, triggerRelative, lineBreak, 0, fraction);
}

std::string DocOverlaySource::InPlaceEditText() const { return doc_.ViewState().GetInPlaceEditText(); }

std::int64_t DocOverlaySource::TriggerSample() const
{
    // The header is fetched anew on each call, so a trigger position changed in it shows at the
    // next call.
    return static_cast<std::int64_t>(doc_.Header(0).TriggerPosition);
}

}  // namespace quon
