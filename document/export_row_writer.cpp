#include "document/export_row_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "common/number_text.h"
#include "common/time_text.h"
#include "common/usable_cores.h"
#include "resources/string_table.h"

namespace quon {

namespace {

char* CopyText(char* out, const std::string& text)
{
    const std::size_t n = std::min(text.size(), kTimeFieldRoom);
    std::memcpy(out, text.data(), n);
    return out + n;
}

}  // namespace

char* ExportTimeColumn(char* out, int notation, const DateTime& trigger, double step, double& time,
                       std::int64_t point, int digits, char decimal)
{
    if (std::fabs(time) < 1e-10)
        time = 0.0;
    switch (notation) {
    case 1:
        return CopyText(out, FormatDateTime(trigger, time, false));
    case 2:
        return CopyText(out, FormatRelativeTime(time, step, false));
    case 3:
        return std::to_chars(out, out + kTimeFieldRoom, point).ptr;
    default:
        return WriteExponent3(out, time, false, std::clamp(digits, 0, 60), decimal);
    }
}

namespace {

constexpr std::uint64_t kPow10[20] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
                                      100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
                                      1000000000000ull, 10000000000000ull, 100000000000000ull,
                                      1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
                                      1000000000000000000ull, 10000000000000000000ull};

// Decimal digits of n >= 1.
int DecimalDigits(std::uint64_t n)
{
    const int t = (64 - std::countl_zero(n)) * 1233 >> 12;
    return t - (n < kPow10[t] ? 1 : 0) + 1;
}

}  // namespace

CSecondsColumn::CSecondsColumn(const ExportRowPlan& plan)
    : digits_(plan.TimeDigits), trigger_(plan.TriggerPosition), decimal_(plan.Decimal)
{
    const double p = plan.Period;
    if (plan.PlainTime)
        return;
    // The field shows digits_ + 1 significant digits, and the units count must fit the integers below.
    if (plan.Notation == 1 || plan.Notation == 2 || plan.Notation == 3 || digits_ < 0 || digits_ > 17 ||
        !(p > 0.0) || !std::isfinite(p))
        return;
    // The period as m x 10^-k, m below 2^31, the double within 2^-51 of it (relative; so the period's own
    // rounding is at most delta = 2^-50 of it).
    bool found = false;
    for (int k = 0; k <= 18 && !found; ++k) {
        long double x = p;
        for (int i = 0; i < k; ++i)
            x *= 10.0L;  // each step exact to 2^-64: far inside the tolerance below
        if (x < 0.5L || x > 2147483648.0L)
            continue;
        const long double m = std::nearbyint(x);
        if (std::fabs(x - m) <= m * 0x1p-51L) {
            unit_ = static_cast<std::uint64_t>(m);
            scale_ = k;
            found = true;
        }
    }
    if (!found)
        return;
    // Error of the row's time against the exact decimal D: with delta the period's relative rounding,
    // c = 1.01 (delta + 2^-53) covers a product of the period; the accumulating form (n x period) is off by
    // at most c |D|; the computing form (s x period - trigger x period) by c (s + |trigger|) x period for the
    // two products plus 2^-53 |D| for their difference. The field's digit at 10^(E - digits) is right when
    // that stays below half of 10^(E - digits - 1) (the unit just below a power of ten).
    const double c = 1.01 * (0x1p-50 + 0x1p-53);
    const double reach = (static_cast<double>(plan.Last) + std::fabs(static_cast<double>(plan.TriggerPosition))) * p;
    const double fixedPart = plan.Accumulate ? 0.0 : c * reach * 1.01;
    const double relative = plan.Accumulate ? c : 0x1p-53 * 1.01;
    // A time below 1e-10 is written as zero: the rows kept here lie at 1e-9 and above.
    int e = -9;
    for (; e <= 40; ++e) {
        const double half = 0.5 * std::pow(10.0, e - digits_ - 1) * 0.99;
        if (fixedPart + relative * std::pow(10.0, e + 1) * 1.01 < half)
            break;
    }
    if (e > 40)
        return;
    minExponent_ = e;
    countLimit_ = (kPow10[19] - 1) / unit_;
    on_ = true;
}

char* CSecondsColumn::PutUnits(char* out, bool negative, std::uint64_t units) const
{
    // The trigger's own row: 0 x period, and s x period - the same product, are +0.
    if (units == 0)
        return WriteExponent3Digits(out, false, false, 0, digits_, 0, decimal_);
    const int length = DecimalDigits(units);
    const int exponent = length - 1 - scale_;
    if (exponent < minExponent_)
        return nullptr;
    std::uint64_t significant = units;
    if (length > digits_ + 1) {
        const std::uint64_t cut = kPow10[length - digits_ - 1];
        if (units % cut != 0)  // more digits than the field shows: the rounding is the general one's
            return nullptr;
        significant = units / cut;
    } else {
        significant = units * kPow10[digits_ + 1 - length];
    }
    return WriteExponent3Digits(out, negative, false, significant, digits_, exponent, decimal_);
}

char* CSecondsColumn::PutStepped(char* out, bool negative, std::uint64_t units, SecondsDigits& d) const
{
    constexpr int kEnd = SecondsDigits::kEnd;
    if (units == 0) {
        d.Valid = false;
        return PutUnits(out, negative, units);
    }
    if (!d.Valid) {
        std::memset(d.Text, '0', sizeof d.Text);
        d.Units = 0;
        d.Length = 0;
        d.Valid = true;
    }
    // Digit by digit from the last: a row or a few further on that is one or two digits and the carries.
    if (units >= d.Units) {
        std::uint64_t add = units - d.Units;
        int i = kEnd - 1;
        unsigned carry = 0;
        while (add != 0 || carry != 0) {
            unsigned v = static_cast<unsigned>(d.Text[i] - '0') + static_cast<unsigned>(add % 10) + carry;
            add /= 10;
            carry = v >= 10 ? 1 : 0;
            v -= 10 * carry;
            d.Text[i--] = static_cast<char>('0' + v);
        }
        // The last digit written is not zero (a zero would have carried on).
        d.Length = std::max(d.Length, kEnd - 1 - i);
    } else {
        std::uint64_t take = d.Units - units;
        int i = kEnd - 1;
        int borrow = 0;
        while (take != 0 || borrow != 0) {
            int v = (d.Text[i] - '0') - static_cast<int>(take % 10) - borrow;
            take /= 10;
            borrow = v < 0 ? 1 : 0;
            v += 10 * borrow;
            d.Text[i--] = static_cast<char>('0' + v);
        }
        while (d.Length > 0 && d.Text[kEnd - d.Length] == '0')
            --d.Length;
    }
    d.Units = units;
    const int length = d.Length;
    const int exponent = length - 1 - scale_;
    if (exponent < minExponent_)
        return nullptr;
    // More digits than the field shows: whether they are all zero is the integer form's question.
    if (length > digits_ + 1)
        return PutUnits(out, negative, units);
    // The units' digits, then the zeros after them (the text holds '0' there): digits_ + 1 of them.
    const char* first = d.Text + kEnd - length;
    char* q = out;
    if (negative)
        *q++ = '-';
    q[0] = first[0];
    char* e = q + 1;
    if (digits_ > 0) {
        q[1] = decimal_;
        std::memcpy(q + 2, first + 1, 17);  // digits_ is at most 17; the rest is overwritten below
        e = q + 2 + digits_;
    }
    const unsigned m = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    e[0] = 'e';
    e[1] = exponent < 0 ? '-' : '+';
    e[2] = static_cast<char>('0' + m / 100 % 10);
    e[3] = static_cast<char>('0' + m / 10 % 10);
    e[4] = static_cast<char>('0' + m % 10);
    return e + 5;
}

int ExportThreadCount(std::uint64_t rows, int requested)
{
    // Below this a run is over before the workers pay for themselves.
    constexpr std::uint64_t kRowsPerWorker = 50000;
    const int cores = static_cast<int>(UsableCores());
    int threads = requested > 0 ? requested : std::min<std::uint64_t>(rows / kRowsPerWorker, 64);
    return std::clamp(threads, 1, std::max(1, requested > 0 ? requested : cores - 1));
}

char* ExportBlock::Reserve(std::size_t room)
{
    if (Capacity - Used < room) {
        // Left uninitialised: a block's buffer is written before it is read, and its pages are touched
        // only as far as the rows reach.
        const std::size_t grown = std::max({Capacity * 2, Used + room, std::size_t{256} << 10});
        std::unique_ptr<char[]> text(new char[grown]);
        if (Used > 0)
            std::memcpy(text.get(), Text.get(), Used);
        Text = std::move(text);
        Capacity = grown;
    }
    return Text.get() + Used;
}

bool RunExportBlocks(int threads, std::uint64_t blocks, const std::function<void(std::uint64_t, ExportBlock&)>& format,
                     const std::function<bool(const ExportBlock&)>& consume)
{
    threads = std::max(1, threads);
    // The workers run ahead of the writer by at most `ring` blocks, so memory stays bounded. Waking a
    // sleeping thread is a system call (dearer still in a virtual machine) on the writer's path, and the
    // writer is the slower side, so the workers waiting for room are woken together once `batch` slots
    // are free rather than one at a time; the ring holds enough besides for the writer never to wait on
    // them meanwhile.
    const std::uint64_t batch = 4 * static_cast<std::uint64_t>(threads);
    const std::uint64_t ring = 6 * static_cast<std::uint64_t>(threads);
    // The writer does not sleep on a late block: when the next one is not ready because its worker has
    // not begun it, or has taken twice the usual time (put aside by the system halfway, which on a busy
    // machine would hold up every block after it for a whole time slice), the writer formats it itself
    // into a block of its own and goes on; a block just under way it looks at again shortly. A slot
    // tells in its state which block may use it and how far that block is: 4 k + kFree (block k may begin
    // in it), 4 k + kBusy (a worker formats block k), 4 k + kDone (block k is ready), 4 k + kLeft (a
    // worker formats block k, which the writer has already written: the worker hands the slot on).
    enum : std::uint64_t { kFree = 0, kBusy = 1, kDone = 2, kLeft = 3 };
    struct Slot {
        ExportBlock Block;
        std::atomic<std::uint64_t> State{0};
        std::atomic<std::int64_t> Began{0};  // when its worker began the block (nanoseconds, steady clock)
    };
    // How long a worker took for its last block: one that takes much longer has been put aside.
    std::atomic<std::int64_t> blockNanos{0};
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    std::vector<Slot> slots(ring);
    for (std::uint64_t i = 0; i < ring; ++i)
        slots[i].State.store(4 * i + kFree);
    std::atomic<std::uint64_t> claimed{0};  // blocks handed to workers
    std::atomic<bool> stop{false};
    std::atomic<bool> failed{false};
    // What the workers sleep on: a count bumped by every event that may end a wait of theirs.
    std::atomic<std::uint32_t> roomEvents{0};
    const auto wakeWorkers = [&] {
        roomEvents.fetch_add(1);
        roomEvents.notify_all();
    };
    // What the writer sleeps on (rarely: see below).
    std::atomic<std::uint32_t> blockEvents{0};
    const auto wakeWriter = [&] {
        blockEvents.fetch_add(1);
        blockEvents.notify_one();
    };
    const auto fail = [&] {
        failed.store(true);
        stop.store(true);
        wakeWorkers();
        wakeWriter();
    };

    const auto work = [&] {
        for (;;) {
            const std::uint64_t k = claimed.fetch_add(1);
            if (k >= blocks)
                return;
            Slot& slot = slots[k % ring];
            // Block k goes where block k - ring was, once that is written; the writer may have written
            // block k itself meanwhile, and then moved the slot on past it.
            bool mine = false;
            for (;;) {
                const std::uint32_t seen = roomEvents.load();
                if (stop.load())
                    return;
                std::uint64_t state = slot.State.load();
                if (state >= 4 * (k + 1))
                    break;
                if (state == 4 * k + kFree) {
                    slot.Began.store(now());
                    if (slot.State.compare_exchange_strong(state, 4 * k + kBusy)) {
                        mine = true;
                        break;
                    }
                    continue;  // taken by the writer meanwhile
                }
                roomEvents.wait(seen);
            }
            if (!mine)
                continue;
            const std::int64_t began = slot.Began.load();
            try {
                format(k, slot.Block);
            } catch (...) {
                fail();
                return;
            }
            blockNanos.store(now() - began);
            std::uint64_t busy = 4 * k + kBusy;
            if (!slot.State.compare_exchange_strong(busy, 4 * k + kDone)) {
                // Written by the writer meanwhile: the slot is free for the block after.
                slot.State.store(4 * (k + ring) + kFree);
                wakeWorkers();
                wakeWriter();
            }
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        workers.emplace_back(work);

    ExportBlock own;
    for (std::uint64_t k = 0; k < blocks && !stop.load(); ++k) {
        Slot& slot = slots[k % ring];
        const ExportBlock* ready = nullptr;
        for (;;) {
            const std::uint32_t seen = blockEvents.load();
            if (stop.load())
                break;
            std::uint64_t state = slot.State.load();
            if (state == 4 * k + kDone) {
                ready = &slot.Block;  // the writer's until it hands the slot on
                break;
            }
            // Begun: the writer looks again shortly, unless its worker has taken twice as long as the last
            // block took.
            if (state == 4 * k + kBusy) {
                const std::int64_t usual = blockNanos.load();
                if (usual == 0 || now() - slot.Began.load() < 2 * usual) {
                    std::this_thread::yield();
                    continue;
                }
            }
            // Not begun: moved on at once, so that a worker may fill it with the block after while the
            // writer formats this one. Put aside: left to its worker, who hands it on when done.
            if (state == 4 * k + kFree || state == 4 * k + kBusy) {
                const std::uint64_t next = state == 4 * k + kFree ? 4 * (k + ring) + kFree : 4 * k + kLeft;
                if (!slot.State.compare_exchange_strong(state, next))
                    continue;
                try {
                    format(k, own);
                } catch (...) {
                    fail();
                    break;
                }
                ready = &own;
                break;
            }
            // The block before in this slot, which the writer wrote itself, is still with its worker (put
            // aside by the system for a whole turn of the ring): the worker hands the slot on when done.
            blockEvents.wait(seen);
        }
        if (!ready)
            break;
        const bool more = consume(*ready);
        if (ready == &slot.Block)
            slot.State.store(4 * (k + ring) + kFree);
        if (!more) {
            stop.store(true);
            break;
        }
        if ((k + 1) % batch == 0)
            wakeWorkers();
    }
    stop.store(true);
    wakeWorkers();
    for (std::thread& t : workers)
        t.join();
    return !failed.load();
}

CExportRowWriter::Outcome CExportRowWriter::WriteBlock(const ExportBlock& block)
{
    // The steps are asked first and the rows written after: an interruption keeps the rows up to the
    // step where it was confirmed, as when each step follows its rows, and a block without one goes to
    // the file in one write.
    std::size_t end = block.Used;
    Outcome outcome = Outcome::Complete;
    for (const std::size_t stepEnd : block.StepEnds)
        if (StepAndAsk()) {
            end = stepEnd;
            outcome = Outcome::Interrupted;
            break;
        }
    // Straight from the block: the workers meanwhile fill the others. One write call per block, and not
    // workers formatting into a shared mapping of the output: every page of such a mapping costs a
    // fault, which on a virtual machine takes far longer than the write's copy of the same page (a
    // reserved, mapped file on tmpfs filled several times slower than plain writes of the same bytes).
    if (!file_.WriteThrough(std::string_view(block.Text.get(), end)))
        return Failed();
    return outcome;
}

void CExportRowWriter::BeginProgress(const ExportRowPlan& plan)
{
    const std::uint32_t interval = plan.Interval > 0 ? plan.Interval : 1;
    const std::uint32_t steps = plan.First <= plan.Last ? (plan.Last - plan.First) / interval / 1000 + 1 : 1;
    upper_ = static_cast<int>(std::min<std::uint32_t>(steps, 0x7FFFFFFF));
    progress_.SetRange(0, upper_);
}

bool CExportRowWriter::StepAndAsk()
{
    progress_.StepIt();
    if (!progress_.FetchCancel())
        return false;
    return messages_.Show(LoadString(20150), MsgIcon::Question, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

CExportRowWriter::Outcome CExportRowWriter::Failed()
{
    return Outcome::Failed;
}

}  // namespace quon
