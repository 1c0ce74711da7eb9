// Loading a recording's header: the kind of file from its first block, the tagged header blocks placed in
// the block store by tag, and the identification fields taken from them. Every block is read only when
// the whole of it lies inside the file's bytes.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_order.h"
#include "common/number_parse.h"
#include "formats/header_cells.h"
#include "formats/header_query_helpers.h"
#include "formats/wave_head_info.h"
#include "resources/string_table.h"

namespace quon {

using namespace header_detail;

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kBlock = kHeaderBlockSize;
constexpr int kModel6121 = 6121;

// The tag of a block: its characters up to the first NUL, at most one cell.
std::string_view BlockTag(Bytes block)
{
    const std::size_t limit = std::min<std::size_t>(block.size(), kCellSize);
    std::size_t n = 0;
    while (n < limit && block[n] != 0)
        ++n;
    return std::string_view(reinterpret_cast<const char*>(block.data()), n);
}

bool StartsWithBytes(Bytes bytes, std::string_view prefix)
{
    if (bytes.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// Byte `offset` of a block as a character; NUL outside it.
char CharAt(Bytes block, std::size_t offset)
{
    return static_cast<char>(ByteAt(block, offset));
}

// The decimal number that starts at byte `offset` of a block (0 for none).
int NumberAt(Bytes block, std::size_t offset)
{
    if (offset >= block.size())
        return 0;
    std::string text;
    for (std::size_t i = offset; i < block.size() && i < offset + kCellSize && block[i] != 0; ++i)
        text.push_back(static_cast<char>(block[i]));
    return static_cast<int>(std::clamp<std::int64_t>(LeadingInt(text), -1000000, 1000000));
}

// The number that starts at character `i` of a cell's text (0 for none).
int NumberInCell(Bytes block, int cell, std::size_t i)
{
    const std::string text = GetCellText12(block, cell);
    return i < text.size() ? static_cast<int>(std::clamp<std::int64_t>(LeadingInt(text.substr(i)), -1000000, 1000000)) : 0;
}

// Running counters of the block walk: each places the next block of its kind.
struct WalkCounters {
    int channel = 0;   // "HC" and "HU"
    int channel2 = 0;  // "HC_02"
    int unit = 0;      // "HJ" and "HK"
    int logic = 0;     // "HL" and "HG"
    int extraWave = 0;
    int extension = 0;
    int contents = 0;
    int saveA = 0;
    int saveL = 0;
    int saveP = 0;
};

// The stored channels and units in order, for the blocks that go to the k-th stored one.
struct StoredLists {
    std::vector<int> analog;
    std::vector<int> units;
    std::vector<int> hjUnits;

    // The k-th stored one; none for a block beyond them, which describes nothing the file stores and must
    // not take the place of a stored one's description (the joined-file loader drops it the same way).
    static std::optional<int> At(const std::vector<int>& list, int k)
    {
        if (k >= 0 && static_cast<std::size_t>(k) < list.size())
            return list[static_cast<std::size_t>(k)];
        return std::nullopt;
    }
};

StoredLists MakeStoredLists(const CWaveHeadInfo& head)
{
    StoredLists lists;
    const int analog = std::min<int>(static_cast<int>(head.AnalogChannelCount), kAnalogSlotCount);
    for (int ch = 0; ch < analog; ++ch)
        if (head.IsAnalogChannelSaved(ch))
            lists.analog.push_back(ch);
    const int units = std::min<int>(static_cast<int>(head.LogicUnitCount), kLogicUnitCount);
    for (int u = 0; u < units; ++u)
        if (head.IsLogicUnitSaved(u, 1))
            lists.units.push_back(u);
    const std::string hj = head.GetHjUnitUseMap();
    for (int u = 0; u < static_cast<int>(head.HjUnitCount) && static_cast<std::size_t>(u) < hj.size(); ++u)
        if (hj[static_cast<std::size_t>(u)] == '1')
            lists.hjUnits.push_back(u);
    return lists;
}

void StoreNext(HeaderBlockStore& store, BlockGroup group, int& counter, Bytes block)
{
    store.Store(group, counter, block);
    ++counter;
}

// The block goes to the counter's stored channel or unit, when there is one; the counter moves on either way.
void StoreAtStored(HeaderBlockStore& store, BlockGroup group, const std::vector<int>& stored, int& counter, Bytes block)
{
    if (const std::optional<int> slot = StoredLists::At(stored, counter))
        store.Store(group, *slot, block);
    ++counter;
}

// Format 14 channel blocks ("HC", "HC_02", "HC02"): the slots named by cell 1.
void PlaceFormat14Channel(HeaderBlockStore& store, BlockGroup group, Bytes block)
{
    const std::string id = GetCellText12(block, 1);
    if (StartsWith(id, "GPS")) {
        const int n = NumberInCell(block, 1, 3);
        if (n == 7) {
            for (int slot = 246; slot <= 248; ++slot)
                store.Store(group, slot, block);
        } else if (n == 8) {
            for (int slot = 249; slot <= 252; ++slot)
                store.Store(group, slot, block);
        } else {
            store.Store(group, 239 + n, block);
        }
        return;
    }
    if (StartsWith(id, "W")) {
        const int a = NumberInCell(block, 1, 1);
        const auto hyphen = id.find('-');
        const int b = hyphen == std::string::npos ? 0 : NumberInCell(block, 1, hyphen + 1);
        store.Store(group, 255 + b + 2 * (a - 1), block);
        return;
    }
    store.Store(group, GetCellInt(block, 1) - 1, block);
}

// Format 14 second parameter blocks ("HOV"): group and item from the tag and two 16-bit values.
void PlaceFormat14Parameter2(HeaderBlockStore& store, Bytes block)
{
    const char kind = CharAt(block, 3);
    const int n = NumberAt(block, 9) - 1;
    const int a = BigEndianAt<std::int16_t>(block, 18);
    const int b = BigEndianAt<std::int16_t>(block, 20);
    int group = -1;
    int item = -1;
    switch (kind) {
    case 'A':
        group = n * 16 + b;
        item = a;
        break;
    case 'P':
        group = n * 16 + b;
        item = a + 4;
        break;
    case 'L':
        group = b + 4 * (a + 4 * n);
        item = a / 4 + 5;
        break;
    case 'W':
        if (n == 0) {
            group = b + 2 * a;
            item = 10;
        } else if (n == 2) {
            group = b;
            item = 11;
        }
        break;
    default:
        break;
    }
    if (group == -1 || item == -1 || item < 0 || item >= 14)
        return;
    store.Store(BlockGroup::Parameter2, item + 14 * group, block);
}

void PlaceFormat14Block(CWaveHeadInfo& head, WalkCounters& c, Bytes block)
{
    HeaderBlockStore& store = head.Blocks;
    const std::string_view tag = BlockTag(block);
    if (tag == "HW-001") {
        store.Store(BlockGroup::Second, 0, block);
    } else if (tag == "HW-002") {
        StoreNext(store, BlockGroup::ExtraWave, c.extraWave, block);
    } else if (tag == "HC") {
        PlaceFormat14Channel(store, BlockGroup::Channel, block);
    } else if (tag == "HC_02" || tag == "HC02") {
        PlaceFormat14Channel(store, BlockGroup::Channel2, block);
    } else if (tag == "HZ") {
        const int n = NumberInCell(block, 1, 1);
        if (n >= 1 && n <= 8)
            store.Store(BlockGroup::Channel, 264 + n - 1, block);
    } else if (tag == "HJ") {
        store.Store(BlockGroup::Unit, NumberInCell(block, 1, 1) - 1, block);
    } else if (tag == "HJ02") {
        store.Store(BlockGroup::Unit2, NumberInCell(block, 1, 1) - 1, block);
    } else if (tag == "HL") {
        if (StartsWith(GetCellText12(block, 1), "INTL")) {
            store.Store(BlockGroup::Logic, NumberInCell(block, 1, 8) - 1, block);
        } else {
            const int u = NumberInCell(block, 1, 5);
            const int m = NumberInCell(block, 1, 8);
            store.Store(BlockGroup::Logic, 4 + (m - 1) + 4 * (u / 15), block);
        }
    } else if (tag == "HX01") {
        store.Store(BlockGroup::Extension, 0, block);
    } else if (tag == "HX02") {
        store.Store(BlockGroup::Extension, 1, block);
    } else if (tag == "HT") {
        store.Store(BlockGroup::Trigger, 0, block);
    } else if (tag == "HQ") {
        store.Store(BlockGroup::Hq, 0, block);
    } else if (tag == "HS") {
        store.Store(BlockGroup::Settings, 0, block);
    } else if (tag == "HE-VX6122") {
        store.Store(BlockGroup::Event, ByteAt(block, 13), block);
    } else if (StartsWith(tag, "HOF")) {
        store.Store(BlockGroup::Parameter, NumberAt(block, 8) - 1, block);
    } else if (StartsWith(tag, "HOV")) {
        PlaceFormat14Parameter2(store, block);
    }
}

// Logic slot of machine type 16: bank letter and digit of cell 1.
int Machine16LogicSlot(Bytes block)
{
    const std::string id = GetCellText12(block, 1);
    const char digit = id.size() > 1 ? id[1] : '\0';
    const char letter = id.size() > 2 ? id[2] : '\0';
    return (letter - 'A') + 4 * (digit - '0');
}

void PlaceBlock(CWaveHeadInfo& head, const StoredLists& stored, WalkCounters& c, Bytes block)
{
    HeaderBlockStore& store = head.Blocks;
    const std::string_view tag = BlockTag(block);
    const int machine = head.Machine;
    if (tag == "HC") {
        if (head.Format == DataFormat9) {
            const std::string id = GetCellText12(block, 1);
            const int unit = static_cast<int>(LeadingInt(id.substr(0, std::min<std::size_t>(2, id.size()))));
            const int channel = id.size() > 2 ? static_cast<int>(LeadingInt(id.substr(2, 2))) : 0;
            store.Store(BlockGroup::Channel, channel == 99 ? 256 + unit - 1 : (unit - 1) * 16 + channel - 1, block);
        } else {
            StoreAtStored(store, BlockGroup::Channel, stored.analog, c.channel, block);
        }
    } else if (tag == "HC_02") {
        if (head.Format == DataFormat13) {
            StoreAtStored(store, BlockGroup::Channel2, stored.analog, c.channel2, block);
        }
    } else if (tag == "HU") {
        StoreNext(store, BlockGroup::Channel, c.channel, block);
    } else if (tag == "HZ") {
        const int n = GetCellInt(block, 1);
        if (n >= 1 && n <= 16)
            store.Store(BlockGroup::Channel, 256 + n - 1, block);
    } else if (tag == "HJ") {
        StoreAtStored(store, BlockGroup::Unit, stored.hjUnits, c.unit, block);
    } else if (tag == "HK") {
        StoreNext(store, BlockGroup::Unit, c.unit, block);
    } else if (tag == "HL" || tag == "HG") {
        if (machine == MachineType16)
            store.Store(BlockGroup::Logic, Machine16LogicSlot(block), block);
        else if (tag == "HL")
            StoreAtStored(store, BlockGroup::Logic, stored.units, c.logic, block);
        else
            StoreNext(store, BlockGroup::Logic, c.logic, block);
    } else if (StartsWith(tag, "HX")) {
        StoreNext(store, BlockGroup::Extension, c.extension, block);
    } else if (tag == "HT") {
        store.Store(BlockGroup::Trigger, 0, block);
    } else if (tag == "HS") {
        store.Store(BlockGroup::Settings, 0, block);
    } else if (StartsWith(tag, "HPF") || StartsWith(tag, "HOF")) {
        const int slot = machine == MachineType16 || machine == MachineType17 ? NumberAt(block, 8) - 1 : CharAt(block, 8) - '1';
        store.Store(BlockGroup::Parameter, slot, block);
    } else if (StartsWith(tag, "HPV") || StartsWith(tag, "HOV")) {
        // An item outside the 14 of a group would land in the next group's slots.
        const int a = machine == MachineType17 ? 0 : CharAt(block, 8) - '1';
        if (a >= 0 && a < 14)
            store.Store(BlockGroup::Parameter2, a + 14 * (CharAt(block, 9) - '1'), block);
    } else if (tag == "HBA") {
        StoreNext(store, BlockGroup::SavePositionA, c.saveA, block);
    } else if (tag == "HBL") {
        StoreNext(store, BlockGroup::SavePositionL, c.saveL, block);
    } else if (tag == "HBP") {
        StoreNext(store, BlockGroup::SavePositionP, c.saveP, block);
    } else if (StartsWith(tag, "HPE")) {
        store.Store(BlockGroup::Event, HexDigitValue(CharAt(block, 8)) - 1, block);
    } else if (StartsWith(tag, "HE6101")) {
        store.Store(BlockGroup::Event, CharAt(block, 7) - '1', block);
    } else if (tag == "HP6108") {
        store.Store(BlockGroup::Hp6108, 0, block);
    } else if (StartsWith(tag, "HM")) {
        StoreNext(store, BlockGroup::Contents, c.contents, block);
    }
}

// The header blocks after the first: `count` of them when the bytes hold that many, else none at all.
std::optional<Bytes> FurtherBlocks(Bytes file, std::int64_t count)
{
    if (count < 0)
        return std::nullopt;
    const std::uint64_t available = (file.size() - kBlock) / kBlock;
    if (static_cast<std::uint64_t>(count) > available)
        return std::nullopt;
    return file.subspan(kBlock, static_cast<std::size_t>(count) * kBlock);
}

Bytes BlockAt(Bytes blocks, std::size_t i)
{
    return blocks.subspan(i * kBlock, kBlock);
}

}  // namespace

void CWaveHeadInfo::Serialize(const LoadArchive& archive)
{
    Init();
    hackMode_ = archive.HackMode;
    const bool loaded = LoadFileHeader(archive) && ParseTextHeader() && ParseBinaryHeader();
    hackMode_ = false;
    if (!loaded) {
        LoadStatus = 0;
        return;
    }
    FilePath = archive.Path;
    LoadStatus = 1;
}

// Follows LoadFileHeader's choices: a header whose count of blocks the file holds is read whole; for one
// the file is too short for, the first block alone answers the same refusal.
std::uint64_t CWaveHeadInfo::HeaderLoadExtent(Bytes first, std::uint64_t fileSize)
{
    if (fileSize < kBlock || first.size() < kBlock)
        return std::min<std::uint64_t>(fileSize, kBlock);
    first = first.first(kBlock);
    const auto blocks = [&](std::int32_t count) -> std::uint64_t {
        if (count < 1)
            return kBlock;
        const std::uint64_t bytes = static_cast<std::uint64_t>(count) * kBlock;
        return bytes <= fileSize ? bytes : kBlock;
    };
    if (StartsWithBytes(first, "HW") || StartsWithBytes(first, "HF")) {
        // The chunks of a chunked recording may lie anywhere in the file.
        const std::string model = GetCellText12(first, 2);
        if (StartsWith(model, "6119") || StartsWith(model, "6120"))
            return fileSize;
        return blocks(GetCellInt(first, 1));
    }
    if (StartsWithBytes(first, "TAVIK6110"))
        return fileSize >= std::uint64_t{kFormat8HeaderSize} ? std::uint64_t{kFormat8HeaderSize} : std::uint64_t{kBlock};
    if (StartsWithBytes(first, std::string_view("HPW\0", 4)))
        return GetCellInt(first, 1) != 1 ? kBlock : blocks(GetCellInt(first, 3));
    return kBlock;
}

bool CWaveHeadInfo::LoadFileHeader(const LoadArchive& archive)
{
    const Bytes file = archive.Bytes;
    FileSize = archive.FileSize != 0 ? archive.FileSize : file.size();
    if (file.size() < kBlock)
        return false;
    const Bytes first = file.first(kBlock);

    if (StartsWithBytes(first, "HW") || StartsWithBytes(first, "HF")) {
        Blocks.Store(BlockGroup::First, 0, first);
        Format = GetDataFormat();
        Function = GetFunction();
        RealTime = GetCellText12(first, 41) == "REAL_MEM" ? 1 : 0;
        AnalogChannelCount = static_cast<std::uint32_t>(std::clamp(GetAnalogChannelCount(), 0, kAnalogSlotCount));
        ExcludedAnalogCounts = {};
        HjUnitCount = static_cast<std::uint32_t>(GetHjUnitCount());
        LogicUnitCount = static_cast<std::uint32_t>(std::clamp(GetLogicUnitCount(), 0, kLogicUnitCount));
        LogicChannelCount = 4 * LogicUnitCount;
        Machine = GetMachineType();
        DataLength = GetDataLength();
        SampleCount = static_cast<std::int32_t>(std::min<std::uint32_t>(DataLength, 0x7FFFFFFF));
        MaxMinPairs = Function == FunctionRec || Function == FunctionRms ? 1 : 0;
        ParseMagnification(MagnificationNumerator, MagnificationDenominator);

        // A header of no blocks, or one that names more blocks than the file holds, is not loaded.
        const int blockCount = GetCellInt(first, 1);
        const auto rest = blockCount >= 1 ? FurtherBlocks(file, blockCount - 1) : std::nullopt;
        if (!rest)
            return false;
        const StoredLists stored = MakeStoredLists(*this);
        WalkCounters counters;
        for (std::size_t i = 0; i < rest->size() / kBlock; ++i) {
            if (Format == DataFormat14)
                PlaceFormat14Block(*this, counters, BlockAt(*rest, i));
            else
                PlaceBlock(*this, stored, counters, BlockAt(*rest, i));
        }

        // Chunked recordings keep their settings and samples in the chunks the contents table lists.
        if (Machine == MachineType14)
            return LoadChunkContents(file);
        if (Machine == MachineType15) {
            const Bytes parameter = ParameterBlock(0);
            const bool valid = Blocks.Has(BlockGroup::Parameter, 0) && BlockTag(parameter) == "HPF6121_1" &&
                               BigEndianAt<std::int16_t>(parameter, 162) == kModel6121;
            if (!valid) {
                if (archive.Messages)
                    archive.Messages->Show(FormatString(20101, archive.Path), MsgIcon::Warning);
                return false;
            }
        }
        return true;
    }

    if (StartsWithBytes(first, "TAVIK6110")) {
        if (file.size() < kFormat8HeaderSize)
            return false;
        Blocks.StoreFormat8Header(file.first(kFormat8HeaderSize));
        Format = DataFormat8;
        Machine = GetMachineType();
        Function = GetFunction();
        // The header has room for the settings of 16 channels: no more are read or rewritten.
        AnalogChannelCount = static_cast<std::uint32_t>(std::clamp(GetAnalogChannelCount(), 0, kFormat8AnalogMax));
        LogicUnitCount = static_cast<std::uint32_t>(std::clamp(GetLogicUnitCount(), 0, kLogicUnitCount));
        HjUnitCount = 0;
        LogicChannelCount = 4 * LogicUnitCount;
        DataLength = GetDataLength();
        SampleCount = static_cast<std::int32_t>(std::min<std::uint32_t>(DataLength, 0x7FFFFFFF));
        RealTime = 0;
        MaxMinPairs = Function == FunctionRec || Function == FunctionRms ? 1 : 0;
        ParseMagnification(MagnificationNumerator, MagnificationDenominator);
        return true;
    }

    if (StartsWithBytes(first, std::string_view("HPW\0", 4))) {
        if (GetCellInt(first, 1) != 1)
            return false;
        Blocks.Store(BlockGroup::Joined, 0, first);
        Joined = 1;
        Function = FunctionMem;
        Format = GetDataFormat();
        JoinedFileCount = std::clamp(GetCellInt(first, 5), 0, BlockGroupSize(BlockGroup::JoinedSource));
        RealTime = 0;
        Machine = GetMachineType();
        AnalogChannelCount = static_cast<std::uint32_t>(std::clamp(GetAnalogChannelCount(), 0, kAnalogSlotCount));
        LogicUnitCount = static_cast<std::uint32_t>(std::clamp(GetLogicUnitCount(), 0, kLogicUnitCount));
        LogicChannelCount = 4 * LogicUnitCount;
        HjUnitCount = 0;
        DataLength = static_cast<std::uint32_t>(std::max(0, GetCellInt(first, 8)));
        SampleCount = static_cast<std::int32_t>(std::min<std::uint32_t>(DataLength, 0x7FFFFFFF));
        MaxMinPairs = 0;
        Blocks.JoinedChannelStride = JoinedChannelStrideFor(Machine);
        Blocks.JoinedLogicStride = kJoinedLogicStride;
        Blocks.JoinedParameterStride = 4;
        Blocks.JoinedParameter2Stride = 4;

        const int blockCount = GetCellInt(first, 3);
        const auto rest = blockCount >= 1 ? FurtherBlocks(file, blockCount - 1) : std::nullopt;
        if (!rest)
            return false;
        const std::size_t restBlocks = rest->size() / kBlock;
        std::size_t at = 0;
        int names = 0;
        while (at < restBlocks && BlockTag(BlockAt(*rest, at)) == "HPWFN")
            StoreNext(Blocks, BlockGroup::JoinedName, names, BlockAt(*rest, at++));
        // Each source's header follows whole, as long as its own first block says. The sources are counted
        // from this file's block and those counts, never from tags: a source's own header may repeat a
        // first block's tag, and its first block need not carry exactly that tag.
        for (int source = 0; source < JoinedFileCount; ++source) {
            if (at >= restBlocks)
                return false;
            const Bytes sourceFirst = BlockAt(*rest, at);
            const std::int32_t sourceBlocks = GetCellInt(sourceFirst, 1);
            if (sourceBlocks < 1 || static_cast<std::size_t>(sourceBlocks) > restBlocks - at)
                return false;
            Blocks.Store(BlockGroup::JoinedSource, source, sourceFirst);
            if (source == 0)
                Blocks.Store(BlockGroup::First, 0, sourceFirst);
            // As in the recording itself, the k-th channel or logic block describes the k-th stored channel
            // or unit; a source's blocks stay within its own share of the slots.
            std::vector<int> storedChannels;
            for (int c = 0; c < Blocks.JoinedChannelStride; ++c)
                if (IsAnalogChannelSaved(source * Blocks.JoinedChannelStride + c))
                    storedChannels.push_back(source * Blocks.JoinedChannelStride + c);
            std::vector<int> storedUnits;
            for (int u = 0; u < Blocks.JoinedLogicStride; ++u)
                if (IsLogicUnitSaved(source * Blocks.JoinedLogicStride + u, 1))
                    storedUnits.push_back(source * Blocks.JoinedLogicStride + u);
            std::size_t channels = 0;
            std::size_t units = 0;
            for (std::size_t i = at + 1; i < at + static_cast<std::size_t>(sourceBlocks); ++i) {
                const Bytes block = BlockAt(*rest, i);
                const std::string_view tag = BlockTag(block);
                if (tag == "HC") {
                    if (channels < storedChannels.size())
                        Blocks.Store(BlockGroup::Channel, storedChannels[channels], block);
                    ++channels;
                } else if (tag == "HL") {
                    if (units < storedUnits.size())
                        Blocks.Store(BlockGroup::Logic, storedUnits[units], block);
                    ++units;
                } else if (tag == "HS") {
                    if (!Blocks.Has(BlockGroup::Settings, 0))
                        Blocks.Store(BlockGroup::Settings, 0, block);
                } else if (StartsWith(tag, "HPF") || StartsWith(tag, "HOF")) {
                    const int k = CharAt(block, 8) - '1';
                    if (k >= 0 && k < Blocks.JoinedParameterStride)
                        Blocks.Store(BlockGroup::Parameter, Blocks.JoinedParameterStride * source + k, block);
                } else if (StartsWith(tag, "HPV") || StartsWith(tag, "HOV")) {
                    const int a = CharAt(block, 8) - '1';
                    const int g = CharAt(block, 9) - '1';
                    if (a >= 0 && a < 14 && g >= 0 && g < Blocks.JoinedParameter2Stride)
                        Blocks.Store(BlockGroup::Parameter2, a + 14 * (Blocks.JoinedParameter2Stride * source + g), block);
                }
            }
            at += static_cast<std::size_t>(sourceBlocks);
        }
        ParseMagnification(MagnificationNumerator, MagnificationDenominator);
        return true;
    }

    if (StartsWithBytes(first, "HLW") || StartsWithBytes(first, "HLS")) {
        Format = DataFormat5;
        MaxMinPairs = 0;
    }
    return false;
}

}  // namespace quon
