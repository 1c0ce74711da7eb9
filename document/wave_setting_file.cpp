/*
 * Saves a recording's view and channel settings in a binary file and reads them back, either as
 * settings tied to one recording or as a template for others. An image is a magic, then blocks of
 * header and payload, then an end block; FieldWriter and FieldReader step through the payloads in
 * the same field order. Saving fills one buffer block by block, writes it to a temporary file,
 * flushes it and gives it the final name. Reading loads the image and passes each payload to the
 * reader of its type, which checks the size for its version before it touches a field.
 */
#include "document/wave_setting_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "common/byte_order.h"
#include "common/read_up_to.h"
#include "common/replace_file.h"
#include "resources/string_table.h"

namespace quon {

namespace {

// The literal's closing zero is written too, so the magic takes four bytes in the file; readers
// compare the first three.
constexpr char kSettingsMagic[] = "HPS";
constexpr char kTemplateMagic[] = "HPT";
// Used when building, writing or flushing fails. A failure to create the temporary file or to give
// it its name goes through ReportOpenFailure instead.
constexpr int kFailedToSave = 20120;

// Versions written today.
constexpr int kBaseVersion = 0;
// The version picks the column of SettingPayloadSize and the branches of the reader, so a changed
// layout needs a new number here, a size there and a case in the reader; files already written
// keep the old ones.
constexpr int kFoundationVersion = 1;
constexpr int kMachineVersion = 4;
constexpr int kWaveViewVersion = 5;
constexpr int kSearchVersion = 5;
constexpr int kMeasureVersion = 5;

// Channel counts of a layout version.
int AnalogCountOf(int version) { return version == 0 ? 32 : kAnalogSlotCount; }
// Before version 4 there are no pulse records, nor the four-byte count that goes before them in
// the Machine and WaveView blocks.
int PulseCountOf(int version) { return version >= 4 ? kPulseChannelCount : 0; }
// These counts are the room a layout reserves, not the number in use, so the offsets of later
// fields are worked out from them. With 4 channels to a unit, the units give 32 logic channels in
// version 0, 64 in versions 1 to 3 and 128 after that.
int LogicUnitsOf(int version) { return version == 0 ? 8 : version <= 3 ? 16 : kLogicUnitCount; }
int LogicChannelsOf(int version) { return LogicUnitsOf(version) * kLogicBitsPerUnit; }
// 24 entries in version 0 and 48 later; at 9 bytes each they take 216 or 432 bytes of the WaveView
// payload.
int CursorEntriesOf(int version) { return (version == 0 ? 2 : 4) * 12; }

// Sizes in the file are sums of the fields written one by one, not a sizeof: a cursor is 1 + 4 + 4
// = 9 bytes. Readers step from record to record by them, so a field added to a writer changes the
// size here and in the table of SettingPayloadSize.
constexpr int kCursorEntrySize = 9;
// The 74 bytes shared with a pulse record, plus Vernier (8) and Inverted (1). Before version 3 the
// last byte is absent, hence the 82 in the WaveView reader.
constexpr int kAnalogDisplaySize = 83;
constexpr int kPulseDisplaySize = 74;
constexpr int kLogicDisplaySize = 52;
constexpr int kXyPairSize = 54;
// Before version 4 a pair lacks XKind and YKind, four bytes each: 54 - 8 = 46.
constexpr int kXyPairSizeOld = 46;
constexpr int kGaugeRecordSize = 116;
// Sizes of records that are passed over whole; they stay as the layout's record.
[[maybe_unused]] constexpr int kSearchEntrySize = 42;
[[maybe_unused]] constexpr int kCalcEntrySize = 25;
[[maybe_unused]] constexpr int kLogicCalcEntrySize = 9;
// Two flag bytes, six doubles, the unit and the comment: 2 + 48 + 15 + 81 = 146. The old record
// has the same numbers and narrower texts: 2 + 48 + 8 + 41 = 99. A pulse record has one flag byte
// more, 147.
constexpr int kMachineAnalogSize = 146;
constexpr int kMachineAnalogSizeOld = 99;
constexpr int kMachinePulseSize = 147;
// Widths of text fields include a closing zero, so a comment holds at most 80 bytes and a unit 14.
constexpr int kCommentField = 81;
constexpr int kCommentFieldOld = 41;
constexpr int kUnitField = 15;
constexpr int kUnitFieldOld = 8;

// Sequential little-endian fields of a block payload whose size was checked beforehand.
class FieldWriter {
public:
    explicit FieldWriter(std::uint8_t* p) : p_(p) {}
    // Keeps the low eight bits: 272 is stored as 16 and -1 as 255, so the reader of such a field
    // has to undo it.
    void Byte(std::int64_t v) { *p_++ = static_cast<std::uint8_t>(v); }
    void Flag(std::int64_t v) { *p_++ = v != 0 ? 1 : 0; }
    void I32(std::int64_t v)
    {
        // The 64-bit parameter lets signed and unsigned 32-bit values in unchanged, and the low 32
        // bits are stored: an unsigned 0xFFFFFFFF gives the same four bytes as -1.
        PutLittleEndianLong(p_, static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
        p_ += 4;
    }
    void F64(double v)
    {
        PutLittleEndianDouble(p_, v);
        p_ += 8;
    }
    // At most min(maxChars, width - 1) characters; the rest of the field stays zero.
    void Text(const std::string& text, int width, int maxChars)
    {
        // The text is cut by bytes, and the pointer moves by the full width whatever its length.
        // The zeros behind it come from Prepare, not from here: a three-byte unit in a field of 15
        // leaves 12 bytes as they were filled.
        const auto n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::min(maxChars, width - 1)));
        std::memcpy(p_, text.data(), n);
        p_ += width;
    }
    template <std::size_t N>
    void Bytes(const std::array<std::int32_t, N>& values)
    {
        for (std::int32_t v : values)
            Byte(v);
    }
    void Skip(int n) { p_ += n; }
    std::uint8_t* Where() const { return p_; }

private:
    std::uint8_t* p_;
};

class FieldReader {
public:
    explicit FieldReader(const std::uint8_t* p) : p_(p) {}
    std::int32_t Byte() { return *p_++; }
    std::int32_t SignedByte() { return static_cast<std::int8_t>(*p_++); }
    // Folds every non-zero byte to 1, so a flag from a file cannot bring another value into the
    // header.
    std::uint8_t Flag() { return *p_++ != 0 ? 1 : 0; }
    std::int32_t I32()
    {
        const std::int32_t v = GetLittleEndianLong(p_);
        p_ += 4;
        return v;
    }
    // An infinite number, or one that is not a number, reads as 0: no field of these files means either,
    // and what the fields feed (rows, pixels, scales) has no answer for them.
    double F64()
    {
        const double v = GetLittleEndianDouble(p_);
        p_ += 8;
        return std::isfinite(v) ? v : 0.0;
    }
    std::string Text(int width, int maxChars)
    {
        // memchr looks no further than n, so a field without a closing zero ends at the limit, and
        // a limit of zero or less gives an empty text. The pointer still moves by the full width,
        // past whatever follows the zero.
        const auto n = static_cast<std::size_t>(std::max(0, std::min(maxChars, width - 1)));
        const char* s = reinterpret_cast<const char*>(p_);
        const void* zero = std::memchr(s, 0, n);
        std::string text(s, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - s) : n);
        p_ += width;
        return text;
    }
    template <std::size_t N>
    void Bytes(std::array<std::int32_t, N>& values)
    {
        for (std::int32_t& v : values)
            v = Byte();
    }
    void Skip(int n) { p_ += n; }
    // Into `value` unless `keep` (fields that a template leaves alone).
    template <typename T, typename U>
    static void Apply(T& value, U read, bool keep)
    {
        // The value was read when the argument was evaluated, so the reader has passed the field
        // even if it is kept. Skipping the read itself would shift all later fields of a template.
        if (!keep)
            value = static_cast<T>(read);
    }

private:
    const std::uint8_t* p_;
};

// Common start of the builders: finds the payload size, answers -1 for a version without one or a
// destination too small, and zeroes just that many bytes. The zeros are needed because the image
// buffer comes uninitialised and FieldWriter leaves gaps after short texts.
int Prepare(std::span<std::uint8_t> dest, int type, int version)
{
    const int size = SettingPayloadSize(type, version);
    if (size < 0 || dest.size() < static_cast<std::size_t>(size))
        return -1;
    std::fill_n(dest.begin(), size, std::uint8_t{0});
    return size;
}

// A longer payload passes and its extra bytes are ignored; a shorter one, or a version with no
// size in the table, does not. The field reads that follow have no bounds test of their own, so a
// reader must make this call first.
bool PayloadFits(std::span<const std::uint8_t> payload, int type, int version)
{
    const int size = SettingPayloadSize(type, version);
    return size >= 0 && payload.size() >= static_cast<std::size_t>(size);
}

// `length` counts the header as well as the payload. The fields lie at offsets 0, 1, 2 and 6, ten
// bytes without padding, so they are put one by one; a struct copied whole could have gaps.
void PutBlockHeader(std::uint8_t* p, int type, int version, int length, int index)
{
    p[0] = static_cast<std::uint8_t>(type);
    p[1] = static_cast<std::uint8_t>(version);
    PutLittleEndianLong(p + 2, length);
    PutLittleEndianLong(p + 6, index);
}

// Decodes without judging: both parsing loops compare Length with the header size and with the
// bytes left before they step by it.
SettingFileBlock GetBlockHeader(const std::uint8_t* p)
{
    return {p[0], p[1], GetLittleEndianLong(p + 2), GetLittleEndianLong(p + 6)};
}

// Names compared without case; the second byte of a double-byte character is compared as it stands.
bool SameFileName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        // A lead byte takes the next byte with it, because that second byte can have the value of
        // a letter. With 0x83 0x41 against 0x83 0x61 the lead bytes agree, the second bytes differ
        // and the names are unequal; folding case byte by byte would have taken 0x41 and 0x61 for
        // the same letter.
        if ((ca >= 0x81 && ca <= 0x9F) || (ca >= 0xE0 && ca <= 0xFC)) {
            if (ca != cb || i + 1 >= a.size() || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        const auto la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
        const auto lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
        if (la != lb)
            return false;
    }
    return true;
}

// ---- Entries of the WaveView block ----

void WriteCursor(FieldWriter& w, const CursorEntry& c)
{
    w.Flag(c.Shown);
    w.I32(c.Position);
    w.I32(c.ChannelOrPair);
}

// The display fields that analog and pulse records share; `settings` holds the zoom code and zero position.
template <typename Record>
void WriteDisplay(FieldWriter& w, const Record& ch, const std::array<std::int32_t, 17>& settings)
{
    w.Flag(ch.DisplayOn);
    w.Flag(ch.GaugeOn);
    w.I32(ch.Color);
    w.I32(ch.DrawSettingA);
    w.I32(ch.DrawSettingB);
    w.Byte(ch.LineWidth);
    w.Byte(ch.ChannelExtra);
    w.Bytes(ch.GraphByLayout);
    w.I32(ch.ChannelNumber);
    // The other 15 elements of the settings array are not stored in this block, so loading leaves
    // them as they are.
    w.Byte(settings[kSettingZoomCode]);
    w.I32(settings[kSettingZeroPosition]);
    w.Byte(ch.LimitsSet);
    w.F64(ch.UpperLimit);
    w.F64(ch.LowerLimit);
    w.F64(ch.Zoom);
    w.F64(ch.Position);
}

// Takes the fields in the order and widths of WriteDisplay, 74 bytes in all. A field out of step
// garbles the rest of its record but not the next one, since the WaveView reader starts a new
// FieldReader at each record's own offset.
template <typename Record>
void ReadDisplay(FieldReader& r, Record& ch, std::array<std::int32_t, 17>& settings)
{
    ch.DisplayOn = r.Flag();
    ch.GaugeOn = r.Flag();
    ch.Color = static_cast<ColorRef>(r.I32());
    ch.DrawSettingA = r.I32();
    ch.DrawSettingB = r.I32();
    ch.LineWidth = r.Byte();
    ch.ChannelExtra = r.Byte();
    r.Bytes(ch.GraphByLayout);
    ch.ChannelNumber = r.I32();
    settings[kSettingZoomCode] = r.Byte();
    settings[kSettingZeroPosition] = r.I32();
    ch.LimitsSet = r.Byte();
    ch.UpperLimit = r.F64();
    ch.LowerLimit = r.F64();
    ch.Zoom = r.F64();
    ch.Position = r.F64();
}

// The two analog fields follow the shared part, with Inverted last, so a record from before
// version 3 is the same record one byte shorter.
void WriteAnalogDisplay(FieldWriter& w, const AnalogChInfo& ch)
{
    WriteDisplay(w, ch, ch.ChannelSettings);
    w.F64(ch.Vernier);
    w.Byte(ch.Inverted);
}

void ReadAnalogDisplay(FieldReader& r, AnalogChInfo& ch, int version, bool isTemplate)
{
    ReadDisplay(r, ch, ch.ChannelSettings);
    FieldReader::Apply(ch.Vernier, r.F64(), isTemplate);
    // In older versions the record ends with Vernier; reading on would take the first byte of
    // whatever comes next for Inverted.
    if (version >= 3)
        FieldReader::Apply(ch.Inverted, r.Byte(), isTemplate);
}

// The user-scaling fields of a Machine block entry after its flag bytes, then its unit and comment.
template <typename Record>
void WriteScaling(FieldWriter& w, const Record& ch)
{
    w.F64(ch.ScalingRatio);
    w.F64(ch.ScalingOffset);
    w.F64(ch.ScalingInput1);
    w.F64(ch.ScalingInput2);
    w.F64(ch.ScalingOutput1);
    w.F64(ch.ScalingOutput2);
    w.Text(ch.ScalingUnit, kUnitField, kUnitField - 1);
    w.Text(ch.Comment, kCommentField, kCommentField - 1);
}

// Versions differ in the widths of the two texts alone, so the widths are passed in and the six
// numbers are read the same way for all. Each text may fill its field but for the closing zero.
template <typename Record>
void ReadScaling(FieldReader& r, Record& ch, int unitField, int commentField)
{
    ch.ScalingRatio = r.F64();
    ch.ScalingOffset = r.F64();
    ch.ScalingInput1 = r.F64();
    ch.ScalingInput2 = r.F64();
    ch.ScalingOutput1 = r.F64();
    ch.ScalingOutput2 = r.F64();
    ch.ScalingUnit = r.Text(unitField, unitField - 1);
    ch.Comment = r.Text(commentField, commentField - 1);
}

void WriteLogicDisplay(FieldWriter& w, const LogicUnitInfo& unit)
{
    w.Bytes(unit.GraphByLayout);
    w.Bytes(unit.RowByLayout);
    for (int b = 0; b < kLogicBitsPerUnit; ++b) {
        w.Flag(unit.LogicCh[static_cast<std::size_t>(b)].DisplayOn);
        w.I32(unit.LogicCh[static_cast<std::size_t>(b)].Color);
    }
}

void ReadLogicDisplay(FieldReader& r, LogicUnitInfo& unit, int channels)
{
    r.Bytes(unit.GraphByLayout);
    r.Bytes(unit.RowByLayout);
    // Every channel of the unit is read to keep the reader in step, but those from `channels` on
    // are dropped and keep the header's values.
    for (int b = 0; b < kLogicBitsPerUnit; ++b) {
        const std::uint8_t shown = r.Flag();
        const auto color = static_cast<ColorRef>(r.I32());
        if (b < channels) {
            unit.LogicCh[static_cast<std::size_t>(b)].DisplayOn = shown;
            unit.LogicCh[static_cast<std::size_t>(b)].Color = color;
        }
    }
}

void WriteXyPair(FieldWriter& w, const XyGraphPair& pair)
{
    w.Byte(pair.Show);
    w.I32(pair.Color);
    w.I32(pair.XKind);
    w.I32(pair.XSet);
    w.I32(pair.XChannel);
    w.I32(pair.YKind);
    w.I32(pair.YSet);
    w.I32(pair.YChannel);
    w.Bytes(pair.GraphByLayout);
    w.I32(pair.DrawSetting);
    w.Byte(pair.LineWidth);
    w.I32(pair.PairIndex);
}

void ReadXyPair(FieldReader& r, XyGraphPair& pair, int version)
{
    pair.Show = r.Flag();
    pair.Color = static_cast<ColorRef>(r.I32());
    // Older pairs have no kind fields, so XKind, and YKind below, stay as the caller had them.
    if (version >= 4)
        pair.XKind = r.I32();
    pair.XSet = r.I32();
    pair.XChannel = r.I32();
    if (version >= 4)
        pair.YKind = r.I32();
    pair.YSet = r.I32();
    pair.YChannel = r.I32();
    r.Bytes(pair.GraphByLayout);
    pair.DrawSetting = r.I32();
    pair.LineWidth = r.Byte();
    pair.PairIndex = r.I32();
}

// One flag, three gauges of 2 + 8 x 4 = 34 bytes and 13 bytes of common fields: 1 + 102 + 13 =
// 116, the stride the WaveView reader uses.
void WriteGauge(FieldWriter& w, const GaugeRecord& g)
{
    w.Flag(g.Present);
    for (const GaugeItem& item : g.Gauges) {
        w.Flag(item.BandShown);
        w.Flag(item.ZeroPosY);
        for (std::int32_t v : {item.Type, item.Mode, item.Spare, item.MultiNum, item.MultiWidth, item.MultiHeight,
                               item.BandWidth, item.DrawInfo})
            w.I32(v);
    }
    w.I32(g.NumberStyle);
    w.Byte(g.SpareFlag);
    w.I32(g.TextColor);
    w.I32(g.LineColor);
}

void ReadGauge(FieldReader& r, GaugeRecord& g)
{
    g.Present = r.Flag();
    for (GaugeItem& item : g.Gauges) {
        item.BandShown = r.Flag();
        item.ZeroPosY = r.Flag();
        // The list must name the members in the order of WriteGauge. All eight are four bytes
        // wide, so a swapped pair would still pass every size check.
        for (std::int32_t* v : {&item.Type, &item.Mode, &item.Spare, &item.MultiNum, &item.MultiWidth,
                                &item.MultiHeight, &item.BandWidth, &item.DrawInfo})
            *v = r.I32();
    }
    g.NumberStyle = r.I32();
    g.SpareFlag = r.Flag();
    g.TextColor = r.I32();
    g.LineColor = r.I32();
}

// 4 + 1 + 4 + 3 x 8 + 4 + 4 + 1 = 42 bytes. Analog, pulse and logic entries share this form, so
// the version 5 payload is (272 + 16 + 128) x 42 = 17472 bytes.
void WriteSearch(FieldWriter& w, const SearchEntry& e)
{
    w.I32(e.Channel);
    w.Flag(e.Enabled);
    w.I32(e.Method);
    w.F64(e.Level);
    w.F64(e.Upper);
    w.F64(e.Lower);
    w.I32(e.Duration);
    w.I32(e.Pattern);
    w.Flag(e.Armed);
}

void ReadSearch(FieldReader& r, SearchEntry& e)
{
    e.Channel = r.I32();
    e.Enabled = r.Flag();
    e.Method = r.I32();
    e.Level = r.F64();
    e.Upper = r.F64();
    e.Lower = r.F64();
    e.Duration = r.I32();
    e.Pattern = r.I32();
    e.Armed = r.Flag();
}

// 1 + 8 + 8 + 4 + 4 = 25 bytes, for analog and pulse channels; logic entries have a shorter form
// of their own in the Measure block.
void WriteCalc(FieldWriter& w, const CalcEntry& e)
{
    w.Flag(e.Enabled);
    w.F64(e.Level);
    w.F64(e.RiseFallPercent);
    w.I32(e.Slope);
    w.I32(e.Filter);
}

void ReadCalc(FieldReader& r, CalcEntry& e)
{
    e.Enabled = r.Flag();
    e.Level = r.F64();
    e.RiseFallPercent = r.F64();
    e.Slope = r.I32();
    e.Filter = r.I32();
}

// ---- Files ----

// Closes the descriptor when it goes out of scope.
struct FileCloser {
    // -1 means there is nothing to close. Code that closes the descriptor itself must set this
    // back to -1, as the failure path of WriteWaveSettingFile does.
    int fd = -1;
    ~FileCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// write may take fewer bytes than it was given, so the loop goes on from where it stopped, and a
// call interrupted by a signal (EINTR) is made again. After false, errno still holds the reason,
// which the caller reports.
bool WriteAll(int fd, const std::uint8_t* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t done = ::write(fd, p, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

// `error`: why a file to be written could not be made, told after the path.
void ReportOpenFailure(IMessageSink& messages, const std::string& path, const WriteError& error = {})
{
    messages.Show(WriteFailureText(LoadString(20100), path, error), MsgIcon::Warning, MsgButtons::Ok);
}

// Does not throw: callers test for null. The bytes are not cleared, so what is written to a file
// must first have been filled by a builder.
std::unique_ptr<std::uint8_t[]> NewImageBuffer()
{
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[kSettingFileMaxSize]);
}

}  // namespace

int SettingPayloadSize(int type, int version)
{
    // One row per block type, one column per version from 0 to 5, -1 where the type has no such
    // version. The sizes are sums of the records: Foundation is 41 + 21 = 62 bytes in version 0
    // and 81 + 21 = 102 in version 1. Versions 4 and 5 have equal sizes, and the readers treat
    // them alike.
    static constexpr int kSizes[][6] = {
        {302, -1, -1, -1, -1, -1},                      // Base
        {62, 102, -1, -1, -1, -1},                      // Foundation
        {4483, 29555, 44899, 44899, 52439, 52439},      // Machine
        {4037, 24349, 24813, 25085, 27233, 27233},      // WaveView
        {2688, 14112, 14112, 14112, 17472, 17472},      // Search
        {1118, 7406, 7406, 7406, 8382, 8382},           // Measure
    };
    int row = -1;
    // The type is the number stored in the file, so it is mapped to a row by name and not used as
    // an index.
    switch (type) {
    case SettingBlockBase: row = 0; break;
    case SettingBlockFoundation: row = 1; break;
    case SettingBlockMachine: row = 2; break;
    case SettingBlockWaveView: row = 3; break;
    case SettingBlockSearch: row = 4; break;
    case SettingBlockMeasure: row = 5; break;
    default: return -1;
    }
    // On loading, the version is a byte from the file and may be as high as 255, so it is tested
    // before it indexes the table.
    if (version < 0 || version > 5)
        return -1;
    return kSizes[row][version];
}

// ---- Builders ----

int PrepareFileBaseBuffer(const CWaveHeadInfo& head, std::span<std::uint8_t> dest, bool isTemplate)
{
    const int size = Prepare(dest, SettingBlockBase, kBaseVersion);
    if (size < 0)
        return -1;
    FieldWriter w(dest.data());
    // ExtractFileBaseBuffer refuses a block that does not begin with these two bytes of 1.
    w.Byte(1);
    w.Byte(1);
    // A template is not tied to a recording, so the fields that identify one stay zero. The
    // payload still has its full 302 bytes, which lets one table entry serve both kinds of file.
    if (isTemplate)
        return size;
    w.I32(head.DataLength);
    w.Text(head.GetTriggerDateTimeText(true, true, false), 31, 30);
    w.Text(head.FileName, 261, 260);
    // Stores the low 32 bits of the size, and the reader compares the same 32 bits: a file of
    // 4294967396 bytes is stored, and matched, as 100.
    w.I32(static_cast<std::uint32_t>(head.FileSize));
    return size;
}

int PrepareFileFoundationBuffer(const CWaveHeadInfo& head, const HeadViewState& view, std::span<std::uint8_t> dest)
{
    const int size = Prepare(dest, SettingBlockFoundation, kFoundationVersion);
    if (size < 0)
        return -1;
    FieldWriter w(dest.data());
    w.Text(head.Title, 81, head.GetTitleMaxLength());
    w.Text(view.InPlaceEditText, 21, kInPlaceEditMaxLength);
    return size;
}

int PrepareFileMachineBuffer(const CWaveHeadInfo& head, std::span<std::uint8_t> dest)
{
    const int size = Prepare(dest, SettingBlockMachine, kMachineVersion);
    if (size < 0)
        return -1;
    FieldWriter w(dest.data());
    w.Byte(kAnalogSlotCount);  // its low byte, 16: readers take 16 as 272
    // Every slot is written whether it is in use or not. In version 4 the whole payload is 1 + 272
    // x 146 + 4 + 16 x 147 + 2 + 128 x 81 = 52439 bytes.
    for (const AnalogChInfo& ch : head.AnalogCh) {
        w.Byte(ch.TwoPoint);
        w.Byte(ch.ScalingOn);
        WriteScaling(w, ch);
    }
    w.I32(kPulseChannelCount);
    for (const PulseChInfo& ch : head.PulseCh) {
        w.Byte(ch.TwoPointCount);
        w.Byte(ch.TwoPointRevolution);
        w.Byte(ch.ScalingOn);
        WriteScaling(w, ch);
    }
    w.Byte(kLogicUnitCount);
    w.Byte(kLogicBitsPerUnit);
    for (const LogicUnitInfo& unit : head.LogicUnit)
        for (int b = 0; b < kLogicBitsPerUnit; ++b)
            w.Text(unit.LogicCh[static_cast<std::size_t>(b)].Comment, kCommentField, kCommentField - 1);
    return size;
}

int PrepareFileWaveViewBuffer(const CWaveHeadInfo& head, const HeadViewState& view, std::span<std::uint8_t> dest)
{
    const int size = Prepare(dest, SettingBlockWaveView, kWaveViewVersion);
    if (size < 0)
        return -1;
    FieldWriter w(dest.data());
    w.Byte(view.ViewSettingsByte);
    w.Byte(view.WaveGraphCount);
    w.Byte(view.WaveMagnificationStep);
    w.I32(view.WaveScrollPosition);
    w.I32(view.WaveFirstSample);
    w.I32(view.WaveLastSample);
    w.Byte(view.XyGraphLayout);
    w.I32(view.DisplayRangeFirst);
    w.I32(view.DisplayRangeLast);
    w.Byte(view.XyCursorMode);
    // The loops here run over whole containers, so their lengths are part of the file's layout. In
    // version 5 the parts add up to 25 + 48 x 9 + 16 + 272 x 83 + 4 + 16 x 74 + 3 + 32 x 52 + 1 +
    // 16 x 54 + 4 x 116 = 27233, the size in the table.
    for (const CursorEntry& c : view.Cursors)
        WriteCursor(w, c);
    w.I32(view.SectionStart);
    w.I32(view.SectionEnd);
    w.I32(view.SearchPoint);
    w.I32(kAnalogSlotCount);
    for (const AnalogChInfo& ch : head.AnalogCh)
        WriteAnalogDisplay(w, ch);
    w.I32(kPulseChannelCount);
    for (const PulseChInfo& ch : head.PulseCh)
        WriteDisplay(w, ch, ch.InputSettings);
    w.Byte(kLogicUnitCount);
    w.Byte(kLogicBitsPerUnit);
    w.Byte(head.ScreenMode);
    for (const LogicUnitInfo& unit : head.LogicUnit)
        WriteLogicDisplay(w, unit);
    w.Byte(kXyPairCount);
    for (const XyGraphPair& pair : head.XyPairs[0])
        WriteXyPair(w, pair);
    for (const GaugeRecord& g : view.Gauges)
        WriteGauge(w, g);
    return size;
}

int PrepareFileSearchBuffer(const HeadViewState& view, std::span<std::uint8_t> dest)
{
    const int size = Prepare(dest, SettingBlockSearch, kSearchVersion);
    if (size < 0)
        return -1;
    FieldWriter w(dest.data());
    for (const SearchEntry& e : view.AnalogSearch)
        WriteSearch(w, e);
    for (const SearchEntry& e : view.PulseSearch)
        WriteSearch(w, e);
    for (const SearchEntry& e : view.LogicSearch)
        WriteSearch(w, e);
    return size;
}

int PrepareFileMeasureBuffer(const HeadViewState& view, std::span<std::uint8_t> dest)
{
    const int size = Prepare(dest, SettingBlockMeasure, kMeasureVersion);
    if (size < 0)
        return -1;
    FieldWriter w(dest.data());
    for (std::uint8_t b : view.CalcSettings)
        w.Byte(b);
    for (const CalcEntry& e : view.AnalogCalc)
        WriteCalc(w, e);
    for (const CalcEntry& e : view.PulseCalc)
        WriteCalc(w, e);
    for (const LogicCalcEntry& e : view.LogicCalc) {
        w.Flag(e.Enabled);
        w.I32(e.Slope);
        w.I32(e.Filter);
    }
    return size;
}

// ---- Readers ----

bool ExtractFileBaseBuffer(const CWaveHeadInfo& head, std::span<const std::uint8_t> payload, int version,
                           bool compare)
{
    if (!PayloadFits(payload, SettingBlockBase, version))
        return false;
    FieldReader r(payload.data());
    if (r.Byte() != 1 || r.Byte() != 1)
        return false;
    // For loading, the two leading bytes are enough, whichever recording the file was made for.
    // CheckWaveSettingFile asks for the full comparison.
    if (!compare)
        return true;
    const auto length = static_cast<std::uint32_t>(r.I32());
    const std::string trigger = r.Text(31, 30);
    const std::string name = r.Text(261, 260);
    const auto size = static_cast<std::uint32_t>(r.I32());
    // All four must agree. Only the name is compared without case; the trigger text must match
    // byte for byte.
    return length == head.DataLength && trigger == head.GetTriggerDateTimeText(true, true, false) && SameFileName(name, head.FileName) &&
           size == static_cast<std::uint32_t>(head.FileSize);
}

bool ExtractFileFoundationBuffer(CWaveHeadInfo& head, HeadViewState& view, std::span<const std::uint8_t> payload, int version)
{
    if (!PayloadFits(payload, SettingBlockFoundation, version))
        return false;
    FieldReader r(payload.data());
    // The width must follow the version, since the next text starts right after it, at byte 41 or
    // at 81. The title is cut at the field's width less one or at the header's own limit,
    // whichever is smaller.
    head.Title = r.Text(version == 0 ? 41 : 81, head.GetTitleMaxLength());
    view.InPlaceEditText = r.Text(21, kInPlaceEditMaxLength);
    return true;
}

bool ExtractFileMachineBuffer(CWaveHeadInfo& head, std::span<const std::uint8_t> payload, int version)
{
    if (!PayloadFits(payload, SettingBlockMachine, version))
        return false;
    const std::uint8_t* p = payload.data();
    const bool wide = version >= 2;
    const int entrySize = wide ? kMachineAnalogSize : kMachineAnalogSizeOld;
    const int unitField = wide ? kUnitField : kUnitFieldOld;
    const int commentField = wide ? kCommentField : kCommentFieldOld;

    int analogCount = p[0];
    // The count is one byte, and 272 = 256 + 16 is stored as 16; from version 2 on that value is
    // turned back into the full count.
    if (wide && analogCount == 16)
        analogCount = kAnalogSlotCount;
    // Keeps a count from the file within the records the layout has and the slots the header has.
    analogCount = std::min(analogCount, AnalogCountOf(version));
    for (int i = 0; i < analogCount; ++i) {
        FieldReader r(p + 1 + i * entrySize);
        AnalogChInfo& ch = head.AnalogCh[static_cast<std::size_t>(i)];
        ch.TwoPoint = r.Byte();
        ch.ScalingOn = r.Byte();
        ReadScaling(r, ch, unitField, commentField);
    }
    // Moves by the room of the layout and not by the count just read, because unused records are
    // still in the payload: to 1 + 32 x 99 = 3169 in version 0, and to 1 + 272 x 146 = 39713 from
    // version 2 on.
    int at = 1 + AnalogCountOf(version) * entrySize;
    if (version >= 4) {
        // The stored number is signed, so the clamp also turns a negative count into 0, and then
        // no pulse record is read.
        const int pulseCount = std::clamp(GetLittleEndianLong(p + at), 0, kPulseChannelCount);
        at += 4;
        for (int i = 0; i < pulseCount; ++i) {
            FieldReader r(p + at + i * kMachinePulseSize);
            PulseChInfo& ch = head.PulseCh[static_cast<std::size_t>(i)];
            ch.TwoPointCount = r.Byte();
            ch.TwoPointRevolution = r.Byte();
            ch.ScalingOn = r.Byte();
            ReadScaling(r, ch, kUnitField, kCommentField);
        }
        at += PulseCountOf(version) * kMachinePulseSize;
    }
    const int units = std::min<int>(p[at], LogicUnitsOf(version));
    const int perUnit = std::min<int>(p[at + 1], kLogicBitsPerUnit);
    at += 2;
    for (int u = 0; u < units; ++u)
        for (int b = 0; b < perUnit; ++b) {
            // The stride is the full unit even if fewer channels per unit are taken: unit 2,
            // channel 1 is comment 2 x 4 + 1 = 9.
            FieldReader r(p + at + (u * kLogicBitsPerUnit + b) * commentField);
            head.LogicUnit[static_cast<std::size_t>(u)].LogicCh[static_cast<std::size_t>(b)].Comment =
                r.Text(commentField, commentField - 1);
        }
    return true;
}

bool ExtractFileWaveViewBuffer(CWaveHeadInfo& head, HeadViewState& view, std::span<const std::uint8_t> payload,
                               int version, bool isTemplate)
{
    if (!PayloadFits(payload, SettingBlockWaveView, version))
        return false;
    const bool keep = isTemplate;  // what a template leaves as the header has it
    const std::uint8_t* p = payload.data();
    FieldReader r(p);
    // A template brings the fields read without Apply: these two, the XY cursor mode, the screen
    // mode, the channel displays apart from Vernier and Inverted, the pairs and the gauges. Scroll
    // position, sample ranges, cursors and sections go through Apply and stay as they were.
    view.ViewSettingsByte = r.Byte();
    view.WaveGraphCount = r.Byte();
    // Signed, so that "not set" (-1) survives the round trip.
    FieldReader::Apply(view.WaveMagnificationStep, r.SignedByte(), keep);
    FieldReader::Apply(view.WaveScrollPosition, r.I32(), keep);
    FieldReader::Apply(view.WaveFirstSample, r.I32(), keep);
    FieldReader::Apply(view.WaveLastSample, r.I32(), keep);
    FieldReader::Apply(view.XyGraphLayout, r.Byte(), keep);
    // With a template the layout above was not stored, so its validity mark is left alone as well.
    if (!keep)
        view.XyLayoutValid = 1;
    FieldReader::Apply(view.DisplayRangeFirst, r.I32(), keep);
    FieldReader::Apply(view.DisplayRangeLast, r.I32(), keep);
    view.XyCursorMode = r.Byte();
    for (int i = 0; i < CursorEntriesOf(version); ++i) {
        CursorEntry& c = view.Cursors[static_cast<std::size_t>(i)];
        FieldReader::Apply(c.Shown, r.Flag(), keep);
        FieldReader::Apply(c.Position, r.I32(), keep);
        FieldReader::Apply(c.ChannelOrPair, r.I32(), keep);
    }
    FieldReader::Apply(view.SectionStart, r.I32(), keep);
    FieldReader::Apply(view.SectionEnd, r.I32(), keep);
    FieldReader::Apply(view.SearchPoint, r.I32(), keep);

    const int analogCount = std::clamp(r.I32(), 0, AnalogCountOf(version));
    const int analogSize = version >= 3 ? kAnalogDisplaySize : kAnalogDisplaySize - 1;
    // The offset just past what `r` has read, the analog count included: 25 + 48 x 9 + 16 = 473,
    // or 257 with the 24 cursors of version 0. From here on offsets replace `r`, since records
    // beyond a stored count have to be stepped over.
    int at = 25 + CursorEntriesOf(version) * kCursorEntrySize + 16;
    for (int i = 0; i < analogCount; ++i) {
        FieldReader e(p + at + i * analogSize);
        ReadAnalogDisplay(e, head.AnalogCh[static_cast<std::size_t>(i)], version, isTemplate);
    }
    at += AnalogCountOf(version) * analogSize;
    if (version >= 4) {
        const int pulseCount = std::clamp(GetLittleEndianLong(p + at), 0, PulseCountOf(version));
        at += 4;
        for (int i = 0; i < pulseCount; ++i) {
            FieldReader e(p + at + i * kPulseDisplaySize);
            PulseChInfo& ch = head.PulseCh[static_cast<std::size_t>(i)];
            ReadDisplay(e, ch, ch.InputSettings);
        }
        at += PulseCountOf(version) * kPulseDisplaySize;
    }
    const int units = std::min<int>(p[at], LogicUnitsOf(version));
    const int perUnit = std::min<int>(p[at + 1], kLogicBitsPerUnit);
    head.ScreenMode = p[at + 2];
    at += 3;
    for (int u = 0; u < units; ++u) {
        FieldReader e(p + at + u * kLogicDisplaySize);
        ReadLogicDisplay(e, head.LogicUnit[static_cast<std::size_t>(u)], perUnit);
    }
    // Past the room of all units, then a one-byte pair count. The stored unit count limits what is
    // read, not where the pairs begin.
    at += LogicUnitsOf(version) * kLogicDisplaySize;
    const int pairs = std::min<int>(p[at], kXyPairCount);
    at += 1;
    const int pairSize = version >= 4 ? kXyPairSize : kXyPairSizeOld;
    for (int i = 0; i < pairs; ++i) {
        FieldReader e(p + at + i * pairSize);
        ReadXyPair(e, head.XyPairs[0][static_cast<std::size_t>(i)], version);
    }
    at += kXyPairCount * pairSize;
    // Older payloads end with the pairs, and view.Gauges then keeps what it held. Gauges have no
    // stored count: all records are present, and their Present flag tells them apart.
    if (version >= 2) {
        for (int g = 0; g < kGaugeRecordCount; ++g) {
            FieldReader e(p + at + g * kGaugeRecordSize);
            ReadGauge(e, view.Gauges[static_cast<std::size_t>(g)]);
        }
    }
    // Reached once the whole payload has been read, for a template too; a payload refused for its
    // size leaves the mark unchanged.
    view.SettingsLoaded = 1;
    return true;
}

bool ExtractFileSearchBuffer(HeadViewState& view, std::span<const std::uint8_t> payload, int version)
{
    if (!PayloadFits(payload, SettingBlockSearch, version))
        return false;
    FieldReader r(payload.data());
    // The entries follow one another without counts, so the version alone tells how many of each
    // kind there are: 32 + 0 + 32 in version 0, 272 + 0 + 64 in versions 1 to 3 and 272 + 16 + 128
    // after that. One FieldReader runs through all three loops, so their order is fixed.
    for (int i = 0; i < AnalogCountOf(version); ++i)
        ReadSearch(r, view.AnalogSearch[static_cast<std::size_t>(i)]);
    for (int i = 0; i < PulseCountOf(version); ++i)
        ReadSearch(r, view.PulseSearch[static_cast<std::size_t>(i)]);
    for (int i = 0; i < LogicChannelsOf(version); ++i)
        ReadSearch(r, view.LogicSearch[static_cast<std::size_t>(i)]);
    return true;
}

bool ExtractFileMeasureBuffer(HeadViewState& view, std::span<const std::uint8_t> payload, int version)
{
    if (!PayloadFits(payload, SettingBlockMeasure, version))
        return false;
    FieldReader r(payload.data());
    for (std::uint8_t& b : view.CalcSettings)
        b = r.Flag();
    for (int i = 0; i < AnalogCountOf(version); ++i)
        ReadCalc(r, view.AnalogCalc[static_cast<std::size_t>(i)]);
    for (int i = 0; i < PulseCountOf(version); ++i)
        ReadCalc(r, view.PulseCalc[static_cast<std::size_t>(i)]);
    // A logic entry has no level or percentage, so it takes 1 + 4 + 4 = 9 bytes. With 30 bytes of
    // settings in front, version 5 comes to 30 + 288 x 25 + 128 x 9 = 8382.
    for (int i = 0; i < LogicChannelsOf(version); ++i) {
        LogicCalcEntry& e = view.LogicCalc[static_cast<std::size_t>(i)];
        e.Enabled = r.Flag();
        e.Slope = r.I32();
        e.Filter = r.I32();
    }
    return true;
}

// ---- Images ----

int PrepareFileBuffer(const CWaveHeadInfo& head, const HeadViewState& view, std::span<std::uint8_t> buffer,
                      bool isTemplate)
{
    if (buffer.size() < 4)
        return -1;
    std::memcpy(buffer.data(), isTemplate ? kTemplateMagic : kSettingsMagic, 4);
    std::size_t at = 4;

    struct Step {
        int type;
        int version;
    };
    // The version here goes into the block header and must be the one the builder gives to
    // Prepare, or a reader would look up the wrong size. CheckWaveSettingFile relies on Base being
    // first.
    static constexpr Step kSettingsBlocks[] = {
        {SettingBlockBase, kBaseVersion},         {SettingBlockFoundation, kFoundationVersion},
        {SettingBlockMachine, kMachineVersion},   {SettingBlockWaveView, kWaveViewVersion},
        {SettingBlockSearch, kSearchVersion},     {SettingBlockMeasure, kMeasureVersion},
    };
    static constexpr Step kTemplateBlocks[] = {
        {SettingBlockBase, kBaseVersion},
        {SettingBlockWaveView, kWaveViewVersion},
    };
    const std::span<const Step> steps = isTemplate ? std::span<const Step>(kTemplateBlocks)
                                                   : std::span<const Step>(kSettingsBlocks);
    for (const Step& step : steps) {
        // `at` does not pass buffer.size(), because each step forward follows a test for room;
        // otherwise this unsigned subtraction would wrap to a huge number.
        if (buffer.size() - at < kSettingBlockHeaderSize)
            return -1;
        // The payload is built in its final place, behind a gap for the header. The header is
        // filled in afterwards, when the builder has returned the payload's size.
        const auto room = buffer.subspan(at + kSettingBlockHeaderSize);
        int payload = -1;
        switch (step.type) {
        case SettingBlockBase: payload = PrepareFileBaseBuffer(head, room, isTemplate); break;
        case SettingBlockFoundation: payload = PrepareFileFoundationBuffer(head, view, room); break;
        case SettingBlockMachine: payload = PrepareFileMachineBuffer(head, room); break;
        case SettingBlockWaveView: payload = PrepareFileWaveViewBuffer(head, view, room); break;
        case SettingBlockSearch: payload = PrepareFileSearchBuffer(view, room); break;
        case SettingBlockMeasure: payload = PrepareFileMeasureBuffer(view, room); break;
        }
        if (payload < 0)
            return -1;
        PutBlockHeader(buffer.data() + at, step.type, step.version, payload + kSettingBlockHeaderSize, 0);
        at += static_cast<std::size_t>(payload) + kSettingBlockHeaderSize;
    }
    for (int n = 0; n < kCommentBufferCount; ++n) {
        const auto data = view.GetWaveCommentBuf(n);
        // An empty comment gets no block, so loading the file leaves that buffer as it is.
        // Comments are written for templates as well as for settings, and the block index tells
        // the buffers apart.
        if (data.empty())
            continue;
        if (buffer.size() - at < data.size() + kSettingBlockHeaderSize)
            return -1;
        std::memcpy(buffer.data() + at + kSettingBlockHeaderSize, data.data(), data.size());
        PutBlockHeader(buffer.data() + at, SettingBlockComment, 0,
                       static_cast<int>(data.size()) + kSettingBlockHeaderSize, n);
        at += data.size() + kSettingBlockHeaderSize;
    }
    if (buffer.size() - at < kSettingBlockHeaderSize)
        return -1;
    // The end block is a bare header whose length is its own size, and the size returned includes
    // it.
    PutBlockHeader(buffer.data() + at, SettingBlockEnd, 0, kSettingBlockHeaderSize, 0);
    return static_cast<int>(at + kSettingBlockHeaderSize);
}

int ExtractFileBuffer(CWaveHeadInfo& head, HeadViewState& view, std::span<const std::uint8_t> image, bool isTemplate)
{
    // The fourth byte of the magic is not compared. A settings file opened as a template, or the
    // reverse, is refused here before anything is changed.
    if (image.size() < 4 || std::memcmp(image.data(), isTemplate ? kTemplateMagic : kSettingsMagic, 3) != 0)
        return -1;
    std::size_t at = 4;
    while (image.size() - at >= kSettingBlockHeaderSize) {
        const SettingFileBlock block = GetBlockHeader(image.data() + at);
        // The returned offset lies before an end mark but after an end block, which counts as part
        // of the image.
        if (block.Type == SettingBlockEndMark)
            return static_cast<int>(at);
        // A length below the header's own size could never advance the parse.
        if (block.Length < kSettingBlockHeaderSize || static_cast<std::size_t>(block.Length) > image.size() - at)
            return -1;
        at += kSettingBlockHeaderSize;
        if (block.Type == SettingBlockEnd)
            return static_cast<int>(at);
        const auto payload = image.subspan(at, static_cast<std::size_t>(block.Length - kSettingBlockHeaderSize));
        bool ok = true;
        switch (block.Type) {
        case SettingBlockBase: ok = ExtractFileBaseBuffer(head, payload, block.Version, false); break;
        case SettingBlockFoundation:
            // For a template this block, like the Machine, Search and Measure blocks below, is
            // passed over and counted as good, so its presence does not end the parse.
            ok = isTemplate || ExtractFileFoundationBuffer(head, view, payload, block.Version);
            break;
        case SettingBlockMachine: ok = isTemplate || ExtractFileMachineBuffer(head, payload, block.Version); break;
        case SettingBlockSearch: ok = isTemplate || ExtractFileSearchBuffer(view, payload, block.Version); break;
        case SettingBlockMeasure: ok = isTemplate || ExtractFileMeasureBuffer(view, payload, block.Version); break;
        case SettingBlockWaveView: ok = ExtractFileWaveViewBuffer(head, view, payload, block.Version, isTemplate); break;
        case SettingBlockComment:
            // The index comes from the file, so its range is tested before it selects a buffer.
            ok = block.Index >= 0 && block.Index < kCommentBufferCount && view.SetWaveCommentBuf(block.Index, payload);
            break;
        case SettingBlockSkipped: break;
        default: ok = false; break;
        }
        if (!ok)
            return -1;
        at += payload.size();
    }
    // Reached when fewer bytes than a header are left; an image without an end block is accepted
    // too.
    return static_cast<int>(at);
}

int SearchFileBlock(std::span<const std::uint8_t> image, int type)
{
    // Three kinds of answer: -1 for an image too short or a block length that does not fit, 0 for
    // a block that is absent or an image without the settings magic, otherwise the payload's
    // offset. An offset lies past the four-byte magic, so it cannot be mistaken for 0.
    if (image.size() < 4)
        return -1;
    if (std::memcmp(image.data(), kSettingsMagic, 3) != 0)
        return 0;
    std::size_t at = 4;
    while (image.size() - at >= kSettingBlockHeaderSize) {
        const SettingFileBlock block = GetBlockHeader(image.data() + at);
        if (block.Type == SettingBlockEndMark || block.Type == SettingBlockEnd)
            return 0;
        if (block.Length < kSettingBlockHeaderSize || static_cast<std::size_t>(block.Length) > image.size() - at)
            return -1;
        // The first block of the type wins and its index is not looked at, so of several comment
        // blocks this finds the one stored first.
        if (block.Type == type)
            return static_cast<int>(at + kSettingBlockHeaderSize);
        at += static_cast<std::size_t>(block.Length);
    }
    return 0;
}

// ---- Files ----

bool WriteWaveSettingFile(const CWaveHeadInfo& head, const HeadViewState& view, const std::string& path,
                          bool isTemplate, IMessageSink& messages, int* failure)
{
    // Written beside the file the name leads to and given its name when complete, so that a link stays a link.
    std::string target;
    std::string temp;
    int folderFd = -1;
    WriteError refused;
    FileCloser file{CreateReplaceTemp(path, target, temp, folderFd, refused)};
    // Made after CreateReplaceTemp has filled folderFd. The folder stays open until the function
    // returns, as both DropReplaceTemp and InstallReplaceTemp need it.
    const FileCloser folder{folderFd};
    if (file.fd < 0) {
        if (failure)
            *failure = refused.Number;
        ReportOpenFailure(messages, path, refused);
        return false;
    }
    // The user hears of every failure, with its reason: the settings or template were not kept.
    const auto fail = [&](int error) {
        ::close(file.fd);
        // Without this, FileCloser would close the same number a second time, when it might
        // already stand for another open file.
        file.fd = -1;
        DropReplaceTemp(folder.fd, temp);
        if (failure)
            *failure = error;
        messages.Show(WriteFailureText(LoadString(kFailedToSave), path, error), MsgIcon::Warning, MsgButtons::Ok);
        return false;
    };
    auto buffer = NewImageBuffer();
    if (!buffer)
        return fail(ENOMEM);
    const int size = PrepareFileBuffer(head, view, std::span(buffer.get(), kSettingFileMaxSize), isTemplate);
    // Settings too large for the largest file of their kind are refused as too large.
    if (size < 0)
        return fail(EFBIG);
    // fsync is not tried after a failed write. errno is passed as an argument, so it is saved
    // before the close inside `fail` can change it.
    if (!WriteAll(file.fd, buffer.get(), static_cast<std::size_t>(size)) || ::fsync(file.fd) != 0)
        return fail(errno);
    // Flushed: the file is whole and takes the name (a named one while it is still open, as one without a
    // name must).
    if (const int error = InstallReplaceTemp(file.fd, folder.fd, target, temp)) {
        if (failure)
            *failure = error;
        ReportOpenFailure(messages, path, error);
        return false;
    }
    return true;
}

bool ReadWaveSettingFile(CWaveHeadInfo& head, HeadViewState& view, const std::string& path, bool isTemplate,
                         IMessageSink& messages)
{
    // O_NONBLOCK keeps the call from hanging on a pipe that has no writer, and O_CLOEXEC keeps the
    // descriptor from programs started meanwhile.
    FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        ReportOpenFailure(messages, path);
        return false;
    }
    auto buffer = NewImageBuffer();
    if (!buffer)
        return false;
    const std::ptrdiff_t n = ReadUpTo(file.fd, {buffer.get(), kSettingFileMaxSize});
    // An empty file and a failed read both end here without a message, with head and view
    // untouched.
    if (n <= 0)
        return false;
    // Blocks before a faulty one stay applied; the result of the parse is not a failure of the read.
    ExtractFileBuffer(head, view, std::span<const std::uint8_t>(buffer.get(), static_cast<std::size_t>(n)), isTemplate);
    return true;
}

bool CheckWaveSettingFile(const CWaveHeadInfo& head, const std::string& path, IMessageSink& messages)
{
    struct stat st {};
    // If stat finds no file at the path, there is nothing to compare and the answer is true,
    // without a message.
    if (::stat(path.c_str(), &st) != 0)
        return true;
    FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        ReportOpenFailure(messages, path);
        return false;
    }
    std::uint8_t magic[4];
    // Reads on its own the four bytes before the first block, so that `first` below begins at a
    // block header. A template has another magic and gives false.
    if (ReadUpTo(file.fd, magic) != 4 || std::memcmp(magic, kSettingsMagic, 3) != 0)
        return false;
    // The header and the 302 bytes of Base are what is used, but the full 1000 must be there, so a
    // file under 1004 bytes gives false. A settings image from PrepareFileBuffer is far longer:
    // its six payloads alone take 105930 bytes.
    std::uint8_t first[1000];
    if (ReadUpTo(file.fd, first) != static_cast<std::ptrdiff_t>(sizeof first))
        return false;
    // Base is expected right behind the magic, where PrepareFileBuffer puts it; later blocks are
    // not searched for it.
    if (first[0] != SettingBlockBase)
        return false;
    return ExtractFileBaseBuffer(head, std::span<const std::uint8_t>(first).subspan(kSettingBlockHeaderSize),
                                 kBaseVersion, true);
}

}  // namespace quon
