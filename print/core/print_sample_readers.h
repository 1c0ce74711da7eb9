#pragma once
// The sample readers of printed traces: plain functions over the mapped samples that give one value, the
// minimum and maximum of a run, one logic bit or the logic state of a run, for the eight reader families.
// One context per job says where the channel's samples lie; every reader counts its calls and asks the
// job's abort poller every 100th call.
#include "document/sample_channel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace quon {

// Whether the user stopped the job; asked now and then while a page is drawn.
class IPrintAbortPoller {
public:
    virtual ~IPrintAbortPoller() = default;
    virtual bool PollAbort() = 0;
};

// What an abort found by a reader stops: the drawer of the page.
class IPrintAbortTarget {
public:
    virtual ~IPrintAbortTarget() = default;
    virtual void Abort() = 0;
};

using SampleValueAt = std::function<double(std::int64_t)>;
// Smallest value of the run into `mn`, largest into `mx`.
using SampleMinMax = std::function<void(std::int64_t first, std::int64_t last, double& mn, double& mx)>;
using LogicBitAt = std::function<int(std::int64_t)>;
// 0 or 1 while the bit keeps that value over the run, -1 when it changes.
using LogicStateOver = std::function<int(std::int64_t first, std::int64_t last)>;

// Where one channel lies: the fields an XY trace keeps per axis.
struct ReaderChannelFields {
    int offset = 0;       // words for families 0, 1, 2 and 5; bytes otherwise and for pulse channels
    int highOffset = 0;   // bytes: logic word, maximum of a pair
    int lowOffset = 0;    // bytes: minimum of a pair
    int valueType = 0;
    int sampleSet = 0;
    std::int16_t zeroOffset = 0;
    std::uint32_t mask = 0xFFFFFFFFu;
    int shift = 0;
};

struct SampleReaderContext {
    std::array<std::int32_t, 4> recordSizes{};
    const std::uint8_t* data = nullptr;  // sample index 0
    std::size_t size = 0;                // bytes that exist from `data` on; nothing past them is read
    std::int64_t lastIndex = -1;
    int pairMode = 0;                    // 1 or 2: every sample holds a maximum and a minimum
    ReaderChannelFields channel;
    int logicUnits = 0;
    int bit = 0;
    // Family 5: the word offset of each logic unit's byte in a record.
    std::array<int, 8> logicUnitOffsets{};
    ReaderChannelFields x, y;

    // 1: an abort goes to the drawer; 0: it only raises `aborted`.
    int hookArgument = 1;
    int aborted = 0;
    int hookCounter = 0;
    IPrintAbortPoller* poller = nullptr;
    IPrintAbortTarget* drawer = nullptr;
};

// The hook every reader calls: every 100th call asks the poller; on an abort tells the drawer or raises
// `aborted`. True on an abort.
bool PrintReaderHook(SampleReaderContext& ctx);

// The reader families' readers, bound to `ctx` (which must outlive them). `family` is 0-7; pulse channels
// read the pulse way in every family.
SampleValueAt MakeValueReader(SampleReaderContext& ctx, int family, bool pulse = false);
SampleMinMax MakeMinMaxReader(SampleReaderContext& ctx, int family, bool pulse = false);
LogicBitAt MakeLogicBitReader(SampleReaderContext& ctx, int family);
LogicStateOver MakeLogicStateReader(SampleReaderContext& ctx, int family);
// The X and Y readers of an XY trace: each loads its axis's fields before reading.
SampleValueAt MakeXyReader(SampleReaderContext& ctx, int family, bool yAxis);

// The channel the context describes, for the one-pass reduction of 16-bit traces: invalid for 32-bit and
// float values. `zeroSub` is what the reader subtracts from the compared value (families 1 and 5).
struct ContextChannel {
    SampleChannel channel;
    double zeroSub = 0.0;
    // The family's own reader over a copy of the context, for runs that reach past the samples whose
    // bytes all exist (it reads what exists of them, as the reader does).
    SampleMinMax plain;
};
ContextChannel ChannelFromContext(const SampleReaderContext& ctx, int family, bool pulse);

}  // namespace quon
