// Which channels and units a recording stores (the use maps of the first block), how many there are,
// the n-th stored one, their list texts, and the save positions of formats 2 and 8.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "common/number_parse.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/wave_head_info.h"

namespace quon {

using namespace header_detail;

namespace {

// Character i of a map, or NUL beyond its end (never stored).
char MapChar(std::string_view map, int i)
{
    // The NUL returned for an index outside the map equals none of the characters the stored tests
    // compare with, so callers can pass an index past a short map without checking its length
    // first.
    return i >= 0 && static_cast<std::size_t>(i) < map.size() ? map[static_cast<std::size_t>(i)] : '\0';
}

// Joined files: character i mod stride of the map in `cell` of the first block of source file i / stride.
char JoinedMapChar(const HeaderBlockStore& blocks, int cell, int i, int stride)
{
    // A stride of zero would divide by zero below, so it is raised to 1. With stride 32, index 70
    // reads character 6 of source file 2.
    stride = std::max(1, stride);
    return MapChar(GetCellTrimmed(blocks.Block(BlockGroup::JoinedSource, i / stride), cell), i % stride);
}

// A map character read as a hexadecimal digit; -1 when it is none.
int HexChar(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string Substring(const std::string& text, std::size_t from, std::size_t count)
{
    // std::string::substr throws when the start lies beyond the end, so a cell shorter than
    // expected gives an empty map here instead of an exception.
    return from < text.size() ? text.substr(from, count) : std::string();
}

// The analog or logic map of the formats that keep it in one cell: format 0 shares cell 28 for both.
std::string_view UseMapCell(const CWaveHeadInfo& h, int cell)
{
    // The cell argument is ignored for format 0. In its shared map '1' marks analog only, '2'
    // logic only and '3' both, which is why the analog test accepts 1 and 3 and the logic test 2
    // and 3.
    if (h.Format == DataFormat0)
        return CellTrimmedView(h.FirstBlock(), 28);
    if (IsOneOf(h.Format, {1, 2, 3, 9, 10, 11, 13}))
        return CellTrimmedView(h.FirstBlock(), cell);
    // The dash matches no stored test, so a format without such a cell reads as nothing stored. A
    // string literal lives for the whole program, so the returned view stays valid.
    return "-";
}

// GetAnalogUseMap as a view into the first block, for the per-channel tests.
std::string_view AnalogUseMap(const CWaveHeadInfo& h)
{
    // The view is cut to the 60 ordinary channels, so a slot from 60 up reads NUL from this map
    // and is not stored through it. The clamp to zero keeps a negative count from turning into a
    // huge length.
    if (h.Format == DataFormat14)
        return CellView(h.FirstBlock(), 34).substr(0, static_cast<std::size_t>(std::max(0, h.GetAnalogChannelCount())));
    return UseMapCell(h, 34);
}

enum class SaveKind { Analog, Power, Logic };

struct SaveEntry {
    int samples = 0;
    int position = 0;
    int interval = 1;
};

// The save-position entry numbered `number` (from 1) in the blocks of a kind, entry by entry over the
// group's four blocks, stopping at the first absent block.
std::optional<SaveEntry> FindSaveEntry(const HeaderBlockStore& store, SaveKind kind, int number)
{
    const BlockGroup group = kind == SaveKind::Analog ? BlockGroup::SavePositionA
                             : kind == SaveKind::Power ? BlockGroup::SavePositionP
                                                       : BlockGroup::SavePositionL;
    // A block holds eight entries of four cells, starting at cell 1: number, samples, position,
    // interval. Entry 2 therefore occupies cells 9 to 12. If a number occurs twice, the first
    // entry wins.
    for (int b = 0; b < BlockGroupSize(group); ++b) {
        if (!store.Has(group, b))
            break;
        const auto block = store.Block(group, b);
        for (int e = 0; e < 8; ++e) {
            const int cell = 1 + 4 * e;
            if (GetCellInt(block, cell) != number)
                continue;
            return SaveEntry{GetCellInt(block, cell + 1), GetCellInt(block, cell + 2), GetCellInt(block, cell + 3)};
        }
    }
    return std::nullopt;
}

// Formats with a single %d leave b unused, which printf permits. The text is cut at 31 characters,
// so keep the formats short.
std::string Printf(const char* format, int a, int b = 0)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

std::string PrintfChar(const char* format, int a, char c)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a, c);
    return buffer;
}

}  // namespace

// ---- Use maps ----

std::string CWaveHeadInfo::GetAnalogUseMap() const
{
    return std::string(AnalogUseMap(*this));
}

std::string CWaveHeadInfo::GetHjUnitUseMap() const
{
    // Format 3 has a cell of its own for this map. Format 14 packs four maps end to end in cell
    // 39: characters 0-1 these units, 2-6 logic, 7-14 calculation and 15-22 wave calculation. The
    // offsets here and in the next three getters must stay in step.
    if (Format == DataFormat3)
        return GetCellTrimmed(FirstBlock(), 38);
    if (Format == DataFormat14)
        return Substring(GetCellText(FirstBlock(), 39), 0, 2);
    return "-";
}

std::string CWaveHeadInfo::GetLogicUseMap() const
{
    if (Format == DataFormat14)
        return Substring(GetCellText(FirstBlock(), 39), 2, 5);
    return std::string(UseMapCell(*this, 39));
}

std::string CWaveHeadInfo::GetCalcUseMap() const
{
    if (Format == DataFormat9)
        return GetCellTrimmed(FirstBlock(), 38);
    if (Format == DataFormat11)
        return GetCellTrimmed(FirstBlock(), 41);
    if (Format == DataFormat14)
        return Substring(GetCellText(FirstBlock(), 39), 7, 8);
    return {};
}

std::string CWaveHeadInfo::GetWaveCalcUseMap() const
{
    return Format == DataFormat14 ? Substring(GetCellText(FirstBlock(), 39), 15, 8) : std::string();
}

// ---- Counts ----

int CWaveHeadInfo::GetAnalogChannelCount() const
{
    const auto first = FirstBlock();
    switch (Format) {
    case DataFormat0:
        return GetCellInt(first, 21);
    case DataFormat1:
    case DataFormat10:
        return Joined ? 32 : GetCellInt(first, 26);
    case DataFormat11:
    case DataFormat13:
        return GetCellInt(first, 26);
    case DataFormat2:
        // With function POW the channel count is twice the cell's number, so a cell value of 4
        // gives 8 channels. The use map marks the power channels among them with 'P'.
        return GetFunctionName() == "POW" ? 2 * GetCellInt(first, 26) : GetCellInt(first, 26);
    case DataFormat3:
        return 16;
    case DataFormat8:
        return static_cast<int>(ParseLeadingInt64(FixedText(Blocks.Format8Header(), 110, 4)));
    case DataFormat9:
        // 256 slots for sixteen units of sixteen, then 16 calculation slots from 256 on. The count
        // is fixed, and the use maps decide which of the slots are stored.
        return 272;
    case DataFormat14:
        return 60;
    default:
        return 0;
    }
}

int CWaveHeadInfo::GetHjUnitCount() const
{
    return Format == DataFormat3 ? 4 : Format == DataFormat14 ? 2 : 0;
}

int CWaveHeadInfo::GetLogicUnitCount() const
{
    const auto first = FirstBlock();
    switch (Format) {
    case DataFormat0:
        return GetCellInt(first, 22);
    case DataFormat1:
    case DataFormat2:
    case DataFormat9:
    case DataFormat10:
    case DataFormat13:
        return Joined ? BlockGroupSize(BlockGroup::JoinedSource) * kJoinedLogicStride : GetCellInt(first, 27);
    case DataFormat11:
        return 16;
    case DataFormat3:
        return 2;
    case DataFormat8:
        // The header field counts groups of four units, so a value of 2 gives 8 units. The stored
        // test matches this by reading one header byte for every four units.
        return 4 * static_cast<int>(ParseLeadingInt64(FixedText(Blocks.Format8Header(), 113, 3)));
    case DataFormat14:
        return 20;
    default:
        return 0;
    }
}

int CWaveHeadInfo::CountSavedAnalogChannels() const
{
    // Bounds the loop by the slot tables, whatever count the header gave. The count covers gaps
    // too: stored channels need not be the first ones.
    const int count = std::min(static_cast<int>(AnalogChannelCount), kAnalogSlotCount);
    int saved = 0;
    for (int ch = 0; ch < count; ++ch)
        saved += IsAnalogChannelSaved(ch) ? 1 : 0;
    // Format 11 stores its calculation channels after the ordinary ones, whatever the slot count.
    if (Format == DataFormat11)
        saved += CountSavedCalcChannels();
    return saved;
}

int CWaveHeadInfo::CountSavedCalcChannels() const
{
    if (Format != DataFormat11)
        return 0;
    int saved = 0;
    for (int ch = 256; ch < kAnalogSlotCount; ++ch)
        saved += IsAnalogChannelSaved(ch) ? 1 : 0;
    return saved;
}

int CWaveHeadInfo::CountSavedLogicUnits() const
{
    const int count = std::min(static_cast<int>(LogicUnitCount), kLogicUnitCount);
    int saved = 0;
    // Mode 1 makes a format 9 unit count only when its data stream is accepted as well. For the
    // other formats the mode has no effect.
    for (int u = 0; u < count; ++u)
        saved += IsLogicUnitSaved(u, 1) ? 1 : 0;
    return saved;
}

// ---- Stored tests ----

bool CWaveHeadInfo::IsAnalogChannelSaved(int ch) const
{
    if (ch < 0 || ch >= kAnalogSlotCount)
        return false;
    // Once slotKinds_ is set, its table answers instead of the maps, so a later change to a map, a
    // time base code or AcceptSecondTimeAxis is not seen until that table is renewed. The range
    // check above must stay first because ch indexes the table.
    if (slotKinds_)
        return slotKinds_->Saved[static_cast<std::size_t>(ch)] != 0;
    return ComputeIsAnalogChannelSaved(ch);
}

bool CWaveHeadInfo::ComputeIsAnalogChannelSaved(int ch) const
{
    const std::string_view map = AnalogUseMap(*this);
    const char c = MapChar(map, ch);
    switch (Format) {
    case DataFormat0:
        return c == '1' || c == '3';
    case DataFormat1:
    case DataFormat3:
    case DataFormat10:
    case DataFormat13:
        // For joined files the character taken from the first block is ignored: the channel is
        // looked up in the map of the source file it came from.
        if (Joined)
            return JoinedMapChar(Blocks, 34, ch, Blocks.JoinedChannelStride) == '1';
        return c == '1';
    case DataFormat2:
        return c == '1' || c == 'P';
    case DataFormat8: {
        // The header's use map has room for 16 channels; what follows it is other fields.
        if (ch >= std::min(GetAnalogChannelCount(), kFormat8AnalogMax))
            return false;
        // One byte per channel from offset 116, so channel 15 reads byte 131. Byte 132 already
        // belongs to the logic map, read in IsLogicUnitSaved.
        const std::uint8_t b = ByteAt(Blocks.Format8Header(), 116 + static_cast<std::size_t>(ch));
        return b == '1' || b == '2';
    }
    case DataFormat9: {
        bool stored = false;
        if (ch < 256) {
            // Each unit of sixteen slots has two map characters. 'S' in the first stores slots 0-7
            // of the unit, 'S' in the second slots 8-15. Otherwise they are digits holding two
            // flags: the first covers slots 0 and 2, the second slots 1 and 3. For unit 2 the pair
            // "31" stores slots 32, 34 and 33.
            const int g = ch / 16;
            const int k = ch % 16;
            if (map.size() <= static_cast<std::size_t>(2 * g + 2))
                return false;
            const char a = MapChar(map, 2 * g);
            const char b = MapChar(map, 2 * g + 1);
            if ((a == 'S' && k <= 7) || (b == 'S' && k >= 8))
                stored = true;
            else if (k == 0)
                stored = a == '1' || a == '3';
            else if (k == 1)
                stored = b == '1' || b == '3';
            else if (k == 2)
                stored = a == '2' || a == '3';
            else if (k == 3)
                stored = b == '2' || b == '3';
        } else {
            const std::string calc = GetCalcUseMap();
            const auto bits = static_cast<unsigned>(std::max<std::int64_t>(0, LeadingHex(calc)));
            const int j = ch - 256;
            // Each hexadecimal digit covers four slots, the highest digit first but the lowest bit
            // first within it. "1000" sets bit 12 and stores slot 256, while "0100" sets bit 8 and
            // stores slot 260. Format 11 below orders its bits differently, so the two formulas
            // cannot be shared.
            stored = (bits >> (12 + (j % 4) - 4 * (j / 4))) & 1u;
        }
        // The map alone is not enough in format 9: the slot's stream must also be accepted, for
        // calculation slots as for ordinary ones.
        return stored && IsStreamAccepted(TimeBaseCode[static_cast<std::size_t>(ch)]);
    }
    case DataFormat11:
        if (ch >= 256) {
            // The calculation map is a hexadecimal number whose highest bit stands for slot 256.
            const auto bits = static_cast<std::uint64_t>(std::max<std::int64_t>(0, LeadingHex(GetCalcUseMap())));
            // Slot 256 tests bit 15 and slot 271 bit 0, so a map of "8001" stores exactly these
            // two.
            return (bits >> (15 - (ch - 256))) & 1u;
        }
        return c == '1';
    case DataFormat14:
        // Format 14 keeps three ranges apart: slots 240-255 are not stored, 256-263 follow the
        // wave calculation map and those from 264 the calculation map. Lower slots use the analog
        // map, where '2' means stored with wide samples, as IsWideSampleChannel tests.
        if (ch >= 240 && ch <= 255)
            return false;
        if (ch >= 256 && ch <= 263)
            return MapChar(GetWaveCalcUseMap(), ch - 256) == '1';
        if (ch >= 264)
            return MapChar(GetCalcUseMap(), ch - 264) == '1';
        return c == '1' || c == '2';
    default:
        return false;
    }
}

bool CWaveHeadInfo::IsStreamAccepted(int timeBaseCode) const
{
    // A format-9 channel is stored only when the loader found its data stream; channels of the second
    // time axis count only for REC or when the caller asked for them.
    const int stream = timeBaseCode & 3;
    // The low two bits of the code pick one of four streams, and odd streams belong to the second
    // time axis. Code 6 gives stream 2, which needs only to be found; code 5 gives stream 1, which
    // must also pass the function or caller test below.
    if (!Blocks.SubChunkFound[static_cast<std::size_t>(stream)])
        return false;
    if (stream & 1)
        return Function == FunctionRec || AcceptSecondTimeAxis != 0;
    return true;
}

bool CWaveHeadInfo::IsLogicUnitSaved(int unit, int mode) const
{
    // The mode matters for format 9 alone: 1 also requires an accepted stream, while another value
    // answers from the use map only.
    if (unit < 0 || unit >= kLogicUnitCount)
        return false;
    const std::string map = GetLogicUseMap();
    switch (Format) {
    case DataFormat0: {
        const char c = MapChar(map, unit);
        return c == '2' || c == '3';
    }
    case DataFormat1:
    case DataFormat2:
    case DataFormat3:
    case DataFormat10:
        if (Joined)
            return JoinedMapChar(Blocks, 39, unit, Blocks.JoinedLogicStride) == '1';
        return MapChar(map, unit) == '1';
    case DataFormat13:
        // Format 13 has four characters per unit, and one '1' among them is enough to store it.
        // Unit 2 uses characters 8 to 11; a map that ends before the last of them counts as not
        // stored.
        if (map.size() <= static_cast<std::size_t>(4 * unit + 3))
            return false;
        for (int i = 0; i < 4; ++i)
            if (MapChar(map, 4 * unit + i) == '1')
                return true;
        return false;
    case DataFormat14:
        return MapChar(map, unit / 4) == '1';
    case DataFormat11: {
        // One hexadecimal digit covers four units, highest bit first, so 'A' (binary 1010) stores
        // the first and third of its group. The check for -1 is needed because shifting that value
        // would make a bad character look stored.
        const int digit = HexChar(MapChar(map, unit / 4));
        return digit >= 0 && ((digit >> (3 - unit % 4)) & 1);
    }
    case DataFormat9:
        if (MapChar(map, unit) != '1')
            return false;
        return mode != 1 || IsStreamAccepted(LogicTimeBaseCode[static_cast<std::size_t>(unit)]);
    case DataFormat8:
        return unit < GetLogicUnitCount() && ByteAt(Blocks.Format8Header(), 132 + static_cast<std::size_t>(unit / 4)) == '1';
    default:
        return false;
    }
}

bool CWaveHeadInfo::IsLogicChannelSaved(int n) const
{
    if (n < 0 || n >= kLogicUnitCount * kLogicBitsPerUnit)
        return false;
    // Here n numbers single logic channels, four to a unit, so channel 21 belongs to unit 5. Most
    // cases then ask the map about that unit.
    const int unit = n / 4;
    const std::string map = GetLogicUseMap();
    switch (Format) {
    case DataFormat0: {
        const char c = MapChar(map, unit);
        return c == '2' || c == '3';
    }
    case DataFormat1:
    case DataFormat2:
    case DataFormat9:
    case DataFormat10:
        if (Joined)
            return JoinedMapChar(Blocks, 39, unit, Blocks.JoinedLogicStride) == '1';
        return MapChar(map, unit) == '1';
    case DataFormat14: {
        if (!IsLogicUnitSaved(unit, 1))
            return false;
        // In format 14 channels 0-7 are stored along with their unit and 8-15 are not stored. From
        // 16 on, cell 6 of the unit's logic block decides, with one character per channel: channel
        // 18 reads character 2 in the block of unit 4 and is stored unless that is missing or '2'.
        if (n < 8)
            return true;
        if (n < 16)
            return false;
        const std::string items = GetCellText(LogicBlock(unit), 6);
        const char c = MapChar(items, n % 4);
        return c != '\0' && c != '2';
    }
    case DataFormat11: {
        const int digit = HexChar(MapChar(map, n / 16));
        return digit >= 0 && ((digit >> (3 - unit % 4)) & 1);
    }
    case DataFormat3:
        // Format 3 has one map character for sixteen channels, so channel 20 reads character 1.
        return MapChar(map, n / 16) == '1';
    default:
        return false;
    }
}

bool CWaveHeadInfo::IsHjUnitSaved(int unit) const
{
    // Formats without this map return a dash, which is not '1', so the answer is false for them.
    return MapChar(GetHjUnitUseMap(), unit) == '1';
}

bool CWaveHeadInfo::HasSavedAnalogChannel() const
{
    return CountSavedAnalogChannels() > 0;
}

bool CWaveHeadInfo::HasSavedLogicUnit() const
{
    return CountSavedLogicUnits() > 0;
}

int CWaveHeadInfo::GetSavedAnalogChannel(int n) const
{
    // n counts from zero and is decremented only at stored slots: with slots 1, 4 and 5 stored, n
    // = 1 gives 4. If there is no such channel the result is 0, the same as for slot 0, so compare
    // n with CountSavedAnalogChannels first. The format 11 loop starts at 256 or later, so that no
    // slot is tried twice.
    const int count = std::min(static_cast<int>(AnalogChannelCount), kAnalogSlotCount);
    for (int ch = 0; ch < count; ++ch)
        if (IsAnalogChannelSaved(ch) && n-- == 0)
            return ch;
    // Format 11's stored calculation channels follow the ordinary ones.
    if (Format == DataFormat11)
        for (int ch = std::max(count, 256); ch < kAnalogSlotCount; ++ch)
            if (IsAnalogChannelSaved(ch) && n-- == 0)
                return ch;
    return 0;
}

int CWaveHeadInfo::GetSavedLogicUnit(int n, int mode) const
{
    // Works like GetSavedAnalogChannel, including 0 for both unit 0 and no match.
    // CountSavedLogicUnits counts with mode 1, so its total is the matching bound for n only in
    // that mode.
    const int count = std::min(static_cast<int>(LogicUnitCount), kLogicUnitCount);
    for (int u = 0; u < count; ++u)
        if (IsLogicUnitSaved(u, mode) && n-- == 0)
            return u;
    return 0;
}

// ---- List texts ----

std::string CWaveHeadInfo::GetSavedAnalogListText(int line) const
{
    if (line < 0)
        return {};
    std::string text;
    const std::string map = GetAnalogUseMap();
    const int count = std::min(static_cast<int>(AnalogChannelCount), kAnalogSlotCount);
    if (Format == DataFormat9) {
        for (int i = 8 * line; i < 8 * line + 8; ++i) {
            if (map.size() <= static_cast<std::size_t>(2 * i + 2))
                continue;
            const char a = MapChar(map, 2 * i);
            const char b = MapChar(map, 2 * i + 1);
            if (a == 'S' && b == 'S') {
                text += Printf("S%d ", i + 1);
            } else if (a == 'S') {
                text += Printf("S%d-1 ", i + 1);
            } else if (b == 'S') {
                text += Printf("S%d-9 ", i + 1);
            } else {
                for (int j = 0; j < 4; ++j)
                    if (IsAnalogChannelSaved(16 * i + j))
                        text += Printf("%d-%d ", i + 1, j + 1);
            }
        }
        return TrimText(text);
    }
    if (Format == DataFormat14) {
        for (int i = 2 * line; i < 2 * line + 2; ++i)
            for (int j = 0; j < 15; ++j)
                if (IsAnalogChannelSaved(15 * i + j))
                    text += Printf("%d-%d ", i + 1, j + 1);
        return TrimText(text);
    }
    if (Joined) {
        // Channels are shown as source file and channel within it, both from 1. With stride 32,
        // slot 70 becomes "3-7".
        const int stride = std::max(1, Blocks.JoinedChannelStride);
        for (int ch = 128 * line; ch < 128 * line + 128 && ch < count; ++ch)
            if (IsAnalogChannelSaved(ch))
                text += Printf("%d-%d ", ch / stride + 1, ch % stride + 1);
        return text;
    }
    const std::string model = GetModelText();
    if (count < 16 * line || ((model == "6117" || model == "VX6107") && line != 0))
        return {};
    // Channels that are not stored leave a dash, so positions on the line still show the
    // numbering: channels 1 and 3 out of 4 give "1 - 3 -".
    for (int ch = 16 * line; ch < 16 * line + 16 && ch < count; ++ch)
        text += IsAnalogChannelSaved(ch) ? Printf("%d ", ch + 1) : std::string("- ");
    return TrimText(text);
}

std::string CWaveHeadInfo::GetSavedLogicListText() const
{
    std::string text;
    const int count = std::min(static_cast<int>(LogicUnitCount), kLogicUnitCount);
    if (Format == DataFormat11) {
        for (int u = 0; u < count; ++u) {
            if (!IsLogicUnitSaved(u, 1))
                continue;
            // The letter is the unit's place in its group of four and the number comes from the
            // unit's settings. Unit 5 with number 2 is listed as "L2B", and with number 0 as "LB".
            const int number = LogicUnit[static_cast<std::size_t>(u)].UnitBinarySettings[1];
            const char letter = static_cast<char>('A' + u % 4);
            text += number != 0 ? PrintfChar("L%d%c ", number, letter) : std::string("L") + letter + " ";
        }
        return text.empty() ? std::string("-") : TrimText(text);
    }
    if (Format == DataFormat14) {
        // This list goes by map characters, each standing for four units. The first is shown as
        // plain "L" and later ones with their index, so "10100" gives "L L2".
        const std::string map = GetLogicUseMap();
        for (std::size_t i = 0; i < map.size(); ++i)
            if (map[i] == '1')
                text += i == 0 ? std::string("L ") : Printf("L%d ", static_cast<int>(i));
        return text.empty() ? std::string("-") : TrimText(text);
    }
    if (Joined) {
        // Source file number, then the unit's letter within that file: with stride 8, unit 9
        // becomes "2B".
        const int stride = std::max(1, Blocks.JoinedLogicStride);
        for (int u = 0; u < count; ++u)
            if (IsLogicUnitSaved(u, 1))
                text += PrintfChar("%d%c ", u / stride + 1, static_cast<char>('A' + u % stride));
        return TrimText(text);
    }
    for (int u = 0; u < count; ++u)
        text += IsLogicUnitSaved(u, 1) ? std::string(1, static_cast<char>('A' + u)) + " " : std::string("- ");
    return TrimText(text);
}

std::string CWaveHeadInfo::GetSavedPulseListText() const
{
    if (Format != DataFormat14)
        return {};
    std::string text;
    // The pulse entries come from the same two-character map that IsHjUnitSaved tests, so "11"
    // gives "P1 P2".
    for (int i = 0; i < 2; ++i)
        if (IsHjUnitSaved(i))
            text += Printf("P%d ", i + 1);
    return text.empty() ? std::string("-") : TrimText(text);
}

// ---- Save positions ----

std::int64_t CWaveHeadInfo::GetAnalogSavePosition(int ch) const
{
    if (Format == DataFormat2) {
        // Entries are numbered from 1, hence ch + 1, and power channels have blocks of their own.
        // Positions count steps of 512, so 6 becomes 3072; widening to 64 bits before multiplying
        // avoids overflow. A channel without an entry gives 0.
        const auto entry = FindSaveEntry(Blocks, IsPowerChannel(ch) ? SaveKind::Power : SaveKind::Analog, ch + 1);
        return entry ? std::int64_t{entry->position} * 512 : 0;
    }
    if (Format == DataFormat8) {
        const bool pairs = Function == FunctionRec || Function == FunctionRms;
        const int count = std::min(GetAnalogChannelCount(), kAnalogSlotCount);
        // Stored channels follow one another from 2048, so the position depends on how many stored
        // ones come before. With two before and a DataLength of 1000 it is 6048, or 10048 for REC
        // and RMS, which take twice the room. A channel that is not stored gets the position after
        // the last stored one.
        const int limit = IsAnalogChannelSaved(ch) ? std::min(ch, count) : count;
        std::int64_t before = 0;
        for (int c = 0; c < limit; ++c)
            before += IsAnalogChannelSaved(c) ? 1 : 0;
        return 2048 + 2 * before * (pairs ? 2 : 1) * std::int64_t{DataLength};
    }
    return 0;
}

std::int64_t CWaveHeadInfo::GetLogicSavePosition(int unit) const
{
    if (Format == DataFormat2) {
        const auto entry = FindSaveEntry(Blocks, SaveKind::Logic, unit + 1);
        return entry ? std::int64_t{entry->position} * 512 : 0;
    }
    if (Format == DataFormat8) {
        const bool pairs = Function == FunctionRec || Function == FunctionRms;
        const int count = std::min(GetAnalogChannelCount(), kAnalogSlotCount);
        std::int64_t before = 0;
        for (int c = 0; c < count; ++c)
            before += IsAnalogChannelSaved(c) ? 1 : 0;
        // Logic data follows the stored analog channels, and four units share one stretch as long
        // as an analog channel's. Units from 4 on skip the first group's stretch if it is stored:
        // with three analog channels, DataLength 500 and no pairs, unit 5 lies at 2048 + 4000 =
        // 6048.
        if (unit >= 4 && IsLogicUnitSaved(0, 1))
            ++before;
        return 2048 + 2 * before * (pairs ? 2 : 1) * std::int64_t{DataLength};
    }
    return 0;
}

std::uint32_t CWaveHeadInfo::GetAnalogSaveLength(int ch) const
{
    if (Format == DataFormat2) {
        const auto entry = FindSaveEntry(Blocks, IsPowerChannel(ch) ? SaveKind::Power : SaveKind::Analog, ch + 1);
        // Only format 2 has a length for each channel. A negative count is raised to 0 first,
        // since the cast would turn -1 into 4294967295.
        return entry ? static_cast<std::uint32_t>(std::max(0, entry->samples)) : 0;
    }
    return IsOneOf(Format, {0, 1, 3, 8, 9, 10, 11, 13, 14}) ? DataLength : 0;
}

std::uint32_t CWaveHeadInfo::GetLogicSaveLength(int unit) const
{
    if (Format == DataFormat2) {
        const auto entry = FindSaveEntry(Blocks, SaveKind::Logic, unit + 1);
        return entry ? static_cast<std::uint32_t>(std::max(0, entry->samples)) : 0;
    }
    // These formats share one length, returned without testing whether the unit is stored. Other
    // formats give 0.
    return IsOneOf(Format, {0, 1, 3, 8, 9, 10, 11, 13, 14}) ? DataLength : 0;
}

int CWaveHeadInfo::GetAnalogSaveInterval(int ch) const
{
    if (Format != DataFormat2)
        return 1;
    // An interval of 1 is the answer when no entry exists, the same as for formats that have no
    // save entries.
    const auto entry = FindSaveEntry(Blocks, IsPowerChannel(ch) ? SaveKind::Power : SaveKind::Analog, ch + 1);
    return entry ? entry->interval : 1;
}

// ---- Channel kinds ----

bool CWaveHeadInfo::IsPowerChannel(int ch) const
{
    return Format == DataFormat2 && MapChar(GetAnalogUseMap(), ch) == 'P';
}

bool CWaveHeadInfo::IsWideSampleChannel(int ch) const
{
    // In format 14 slots 240 to 263 count as wide whatever the maps say, while those from 264 do
    // not. In format 11 the input module decides, and only for function MEM.
    if (Format == DataFormat14)
        return (ch >= 240 && ch <= 263) || (ch >= 0 && ch < 240 && MapChar(GetAnalogUseMap(), ch) == '2');
    if (Format == DataFormat11)
        return Function == FunctionMem && GetInputModuleIndex(ch) == 38;
    return false;
}

bool CWaveHeadInfo::HasVX6163Unit() const
{
    if (Format != DataFormat11)
        return false;
    // Looks at every slot, stored or not, and regardless of the function, so it can be true where
    // IsWideSampleChannel is false for each channel.
    for (int ch = 0; ch < kAnalogSlotCount; ++ch)
        if (GetInputModuleIndex(ch) == 38)
            return true;
    return false;
}

}  // namespace quon
