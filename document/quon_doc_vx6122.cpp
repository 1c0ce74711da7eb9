// Data format 14: the text writer of its rows, placed by the recorder's unit slots, and the writers of its
// GPS fixes as NMEA 0183 sentences and as a KML placemark.
#include <algorithm>
#include <array>
#include <ctime>
#include <optional>
#include <vector>
#include <string>

#include "common/locale.h"
#include "common/number_parse.h"
#include "common/number_text.h"
#include "common/replace_file.h"
#include "document/csv_convert_info.h"
#include "document/export_record_rows.h"
#include "document/export_row_writer.h"
#include "document/quon_doc.h"
#include "formats/gps_data.h"
#include "resources/string_table.h"

namespace quon {

namespace {

constexpr int kUnitSlots = 120;
// String table number of the message shown when GpsPlaces finds no complete set of slots.
constexpr int kNoGpsData = 20146;
// The kinds that DecodeUnitSlot reports. "A" and "A2" are both analog channels, with 16-bit and
// 32-bit values.
constexpr int kSlotA = 1;
constexpr int kSlotA2 = 2;
constexpr int kSlotI = 3;
constexpr int kSlotC = 4;
constexpr int kSlotP = 5;
constexpr int kSlotG = 8;
constexpr int kLogicWords = 5;  // word 0 of the "I" unit, words 1-4 of the "C" units

struct UnitSlot {
    int kind = 0;
    int unit = 0;
    int channel = 0;
    std::size_t place = 0;  // bytes into the record
};

// Tries every slot number and keeps those that decode, in slot order. The column writer and
// GpsPlaces both take their byte places from here.
std::vector<UnitSlot> FittedSlots(const CWaveHeadInfo& head)
{
    std::vector<UnitSlot> slots;
    for (int n = 0; n < kUnitSlots; ++n) {
        UnitSlot s;
        int position = 0;
        if (head.DecodeUnitSlot(n, s.kind, s.unit, s.channel, position)) {
            // Positions count 16-bit words, so position 7 is byte 14. A negative one is taken as
            // 0, since converted to size_t it would become a huge offset.
            s.place = 2 * static_cast<std::size_t>(std::max(0, position));
            slots.push_back(s);
        }
    }
    return slots;
}

// The places of the GPS record, by unit (0-3) and channel (0-1); empty unless exactly eight "G" slots are
// fitted.
std::optional<std::array<std::size_t, 8>> GpsPlaces(const CWaveHeadInfo& head)
{
    std::array<std::size_t, 8> places{};
    int count = 0;
    for (const UnitSlot& s : FittedSlots(head)) {
        if (s.kind != kSlotG)
            continue;
        ++count;
        // Unit 3, channel 1 lands in entry 2 x 3 + 1 = 7; the bounds keep the index inside the
        // eight entries.
        if (s.unit >= 0 && s.unit < 4 && s.channel >= 0 && s.channel < 2)
            places[static_cast<std::size_t>(2 * s.unit + s.channel)] = s.place;
    }
    if (count != 8)
        return std::nullopt;
    return places;
}

// "%.6f" with '.' whatever the locale.
void AppendPointFixed(std::string& out, double value)
{
    // The text is appended by the length WriteFixed returns, so the zeroed rest of the buffer
    // stays out.
    std::array<char, kNumberTextRoom> buffer{};
    out.append(buffer.data(), WriteFixed(buffer.data(), value, 6, false, '.'));
}

// Minutes west of UTC, so a zone nine hours ahead gives -540. tzset must run first because it is
// what sets timezone; daylight saving time is not part of that value.
int LocalTimeZoneBias()
{
    ::tzset();
    return static_cast<int>(::timezone / 60);
}

// Cuts the chosen range to the samples that exist: ConvertLast 999 with 500 samples in the header
// and 400 whole records ends at 399. ConvertThinOut plays no part here.
ExportRowPlan SampleRange(const CWaveHeadInfo& head, std::uint64_t records)
{
    ExportRowPlan plan;
    plan.First = static_cast<std::uint32_t>(std::max(0, head.ConvertFirst));
    plan.Last = static_cast<std::uint32_t>(std::max(0, head.ConvertLast));
    // First 1 with Last 0 stands for an empty range. Leaving early also keeps the two subtractions
    // below from wrapping when DataLength or records is 0.
    if (head.ConvertFirst < 0 || head.ConvertLast < 0 || head.DataLength == 0 || records == 0) {
        plan.First = 1;
        plan.Last = 0;
        return plan;
    }
    plan.Last = static_cast<std::uint32_t>(std::min<std::uint64_t>({plan.Last, head.DataLength - 1u, records - 1}));
    return plan;
}

}  // namespace

// Works in two passes: the fitted slots first fill tables of places by channel, then the columns
// are added in channel order, analog, pulse and logic, whatever the order of the slots.
// WriteRecordRows then writes the rows.
bool CQuonDoc::SerializeStoreVX6122(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data)
{
    ExportRecordRows rows;
    rows.RecordSize = static_cast<std::size_t>(std::max(0, head.RecordSize[0]));
    rows.RecordCount = head.DataLength;
    rows.AccumulatedTime = false;

    struct Place {
        // Needed because byte 0 is a valid place: an offset of 0 alone would not show whether
        // anything is fitted.
        bool set = false;
        std::size_t offset = 0;
        FieldWidth width = FieldWidth::Word16;
    };
    std::array<Place, kAnalogSlotCount> analog{};
    std::array<Place, kPulseChannelCount> pulse{};
    std::array<Place, kLogicWords> logic{};
    for (const UnitSlot& s : FittedSlots(head)) {
        // Fifteen channels to a unit: unit 2, channel 3 is analog slot 33. Only the analog kinds
        // use this number.
        const int slot = 15 * s.unit + s.channel;
        switch (s.kind) {
        case kSlotA:
        case kSlotA2:
            if (slot >= 0 && slot < kAnalogSlotCount)
                analog[static_cast<std::size_t>(slot)] = {true, s.place, s.kind == kSlotA ? FieldWidth::Word16 : FieldWidth::Word32};
            break;
        case kSlotP:
            if (s.channel >= 0 && s.channel < kPulseChannelCount)
                pulse[static_cast<std::size_t>(s.channel)] = {true, s.place};
            break;
        case kSlotI:
            logic[0] = {true, s.place};
            break;
        case kSlotC:
            // Units 0 to 3 go to words 1 to 4, as word 0 belongs to the "I" unit; other unit
            // numbers are dropped before they can index past the array.
            if (s.unit >= 0 && s.unit + 1 < kLogicWords)
                logic[static_cast<std::size_t>(s.unit + 1)] = {true, s.place};
            break;
        default:
            break;  // W, calculation and GPS items have no columns
        }
    }

    // Limited by the array as well as by the header's count, because the count indexes the
    // fixed-size table of places.
    const int count = std::min(head.GetAnalogChannelCount(), kAnalogSlotCount);
    for (int slot = 0; slot < count; ++slot) {
        const Place& place = analog[static_cast<std::size_t>(slot)];
        const AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(slot)];
        if (!place.set || !AnalogSelected(head, slot) || !ch.Convertible)
            continue;
        // The null is the text table, which WriteRows fills in for 16-bit fields where it uses
        // tables; 32-bit values go without one.
        rows.Analog.push_back({place.offset, AnalogKey(head, slot, CodeReading::Unsigned16, 0), nullptr, place.width});
    }
    const int pulses = std::min(head.GetHjUnitCount(), kPulseChannelCount);
    for (int p = 0; p < pulses; ++p) {
        const Place& place = pulse[static_cast<std::size_t>(p)];
        const PulseChInfo& ch = head.PulseCh[static_cast<std::size_t>(p)];
        if (!place.set || !ch.Saved || !ch.Output)
            continue;
        // Channel 0 only lends the reading, zero code, separator and decimal sign; ratio, offset
        // and digits are all replaced below. With scaling ratio 2, convert ratio 0.5, convert
        // offset 1 and scaling offset 3 the key holds ratio 1 and offset 5, the same result as
        // PulseChRawToPhysical.
        ValueTextKey key = AnalogKey(head, 0, CodeReading::Unsigned16, 0);
        const double scale = head.GetPulseScalingRatio(0, p);
        key.Ratio = scale * head.GetPulseConvertRatio(0, p);
        key.Offset = scale * head.GetPulseConvertOffset(0, p) + head.GetPulseScalingOffset(0, p);
        key.Digits = head.GetPulseDigits();
        // Pulse fields share the analog list, so their columns follow the last analog one.
        rows.Analog.push_back({place.offset, key});
    }
    // Bit b of a logic word is logic channel b of the word: word 0 holds channels 0-7, word 1 + u channels
    // 16 (1 + u) to 16 (1 + u) + 15. Bits count from the word's least significant as the recorder writes
    // it (big-endian), the bits the logic reader finds for these channels.
    for (int w = 0; w < kLogicWords; ++w) {
        const Place& place = logic[static_cast<std::size_t>(w)];
        if (!place.set)
            continue;
        const int bits = w == 0 ? 8 : 16;
        for (int b = 0; b < bits; ++b) {
            // Word 2, bit 5 is channel 37, which LogicSelected sees as unit 9, bit 1.
            const int n = w == 0 ? b : 16 * w + b;
            if (!head.IsLogicChannelSaved(n) || !LogicSelected(head, n / 4, n % 4))
                continue;
            rows.Logic.push_back(WordBitField(place.offset, b));
        }
    }
    return WriteRecordRows(file, head, data, rows);
}

// Walks the samples and writes one group of GGA, RMC and VTG sentences each time the time bit
// changes, so many samples may share one group.
bool CQuonDoc::SerializeStoreNmea(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data)
{
    const auto places = GpsPlaces(head);
    if (!places) {
        StoreFailed = 1;
        if (showMessages_)
            host_.Messages().Show(LoadString(kNoGpsData), MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    const std::size_t recordSize = static_cast<std::size_t>(std::max(0, head.RecordSize[0]));
    // The whole GPS record is read as one block starting at the place of unit 0, channel 0.
    const std::size_t place = (*places)[0];
    const std::size_t size = GetSampleDataSize(ActiveSlot);
    // Records whose GPS record lies whole inside the mapping.
    std::uint64_t records = 0;
    // The size test comes first because the subtraction is unsigned. If place + kGpsRecordSize
    // were 60 and records 100 bytes long, 250 bytes would hold (250 - 60) / 100 + 1 = 2. A record
    // size of 0 counts as one record and avoids a division by zero.
    if (data && size >= place + kGpsRecordSize)
        records = recordSize == 0 ? 1 : (size - place - kGpsRecordSize) / recordSize + 1;
    ExportRowPlan plan = SampleRange(head, records);
    const double period = head.GetSamplingPeriod();
    const double fraction = head.GetTriggerTimeFraction();
    // A TimeZoneBias function, when set, takes precedence over the system's zone.
    const int bias = TimeZoneBias ? TimeZoneBias() : LocalTimeZoneBias();
    const auto trigger = static_cast<double>(head.TriggerPosition);
    CExportRowWriter writer(file, *progress_, host_.Messages());
    writer.StopWhen = [this] { return RecordingLostFlag(ActiveSlot); };
    CGpsData gps;
    // Neither 0 nor 1, so the first sample of the range always writes its sentences.
    int lastTbit = -1;
    const auto outcome = writer.Walk(plan, [&](std::uint64_t s) {
        const std::uint8_t* record = data + s * recordSize + place;
        // Only the time bit is read per sample; the record is decoded when it toggles.
        const int tbit = record[28] >> 7;
        if (tbit == lastTbit)
            return true;
        lastTbit = tbit;
        gps.DecodeGpsRecord({record, kGpsRecordSize});
        // Seconds from the trigger, negative before it: period 0.5, trigger position 100 and
        // fraction 0.25 put sample 104 at 52 - 50 + 0.25 = 2.25.
        gps.SetUtcTime(head.TriggerDateTime, static_cast<double>(s) * period - trigger * period + fraction, bias);
        return file.Write(gps.MakeNmeaGGA() + "\r\n" + gps.MakeNmeaRMC() + "\r\n" + gps.MakeNmeaVTG() + "\r\n");
    });
    // Only a failed write is reported; any other incomplete outcome just returns false.
    if (outcome == CExportRowWriter::Outcome::Failed)
        ReportWriteFailure(file);
    return outcome == CExportRowWriter::Outcome::Complete;
}

// Built from the header's texts alone, so the sample data is not used, yet the eight GPS slots
// must still be fitted.
bool CQuonDoc::SerializeStoreKml(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t*)
{
    if (!GpsPlaces(head)) {
        StoreFailed = 1;
        if (showMessages_)
            host_.Messages().Show(LoadString(kNoGpsData), MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n<Document>\r\n";
    // Without a start fix the file is still written, as a document with no placemark. KML wants
    // longitude before latitude.
    if (head.GetGpsFixText(true) == "1") {
        text += "<Placemark>\r\n<description>\r\nStart Trigger Point.\r\n</description>\r\n<Point>\r\n  <coordinates>";
        // The header's texts are written with '.', as is the file.
        AppendPointFixed(text, ParseLeadingDouble(head.GetGpsLongitudeText(true), '.'));
        text += ',';
        AppendPointFixed(text, ParseLeadingDouble(head.GetGpsLatitudeText(true), '.'));
        text += "</coordinates>\r\n</Point>\r\n</Placemark>\r\n";
    }
    text += "</Document>\r\n</kml>\r\n";
    progress_->SetRange(0, 1);
    progress_->SetPos(1);
    if (!file.Write(text)) {
        ReportWriteFailure(file);
        return false;
    }
    return true;
}

// The kind reaches the conversion through the member gpsExport_, not as an argument. It is set
// back afterwards so that the next ordinary conversion does not run as a GPS export.
bool CQuonDoc::DoGpsExport(CsvConvertInfo& info, int slot, GpsExport kind, bool show)
{
    gpsExport_ = kind;
    const bool result = DoCsvConvert(info, slot, nullptr, show);
    gpsExport_ = GpsExport::None;
    return result;
}

}  // namespace quon
