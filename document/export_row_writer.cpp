#include "document/export_row_writer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <atomic>
#include <chrono>
#include <string>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/number_text.h"
#include "common/program_end.h"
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
    // The writes to one file go one at a time however many threads make them: three workers format
    // about twice as fast as a plain write takes the text, with room for one held back on a busy machine,
    // where more only queue at the file (and wait the longer for a block that one held back has not
    // finished); one alone formats slower than the file takes it.
    constexpr std::uint64_t kMostWorkers = 3;
    const int cores = static_cast<int>(UsableCores());
    int threads = requested > 0 ? requested : static_cast<int>(std::min(rows / kRowsPerWorker, kMostWorkers));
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

PlacedBlocks PlaceExportBlocks(int threads, std::uint64_t blocks, std::uint64_t base,
                               const std::function<void(std::uint64_t, ExportBlock&)>& format,
                               const std::function<int(std::uint64_t, std::string_view, std::size_t&)>& write,
                               const std::function<PlacedAnswer(const std::vector<std::size_t>&, std::size_t)>& written)
{
    PlacedBlocks result;
    result.Kept = base;
    if (blocks == 0)
        return result;
    threads = std::max(1, threads);
    // The workers run ahead of the calling thread (which asks the user at the progress steps) by at most
    // `window` blocks, so a question left open holds the run up soon; block k keeps its record in
    // records[k % window] until the calling thread has seen it.
    const std::uint64_t window = 4 * static_cast<std::uint64_t>(threads);
    struct Record {
        bool Sized = false;  // formatted: Bytes and StepEnds are set
        bool Done = false;   // written (or left out): Written and Error are set
        std::size_t Bytes = 0;
        std::uint64_t Start = 0;
        std::size_t Written = 0;
        int Error = 0;
        std::vector<std::size_t> StepEnds;
    };
    std::vector<Record> records(static_cast<std::size_t>(window));
    // One lock for the little bookkeeping of a block (its length, its offset, its end); the formatting and
    // the writes run outside it.
    std::mutex mutex;
    std::condition_variable workersWake;  // room in the window, an offset known, the end
    std::condition_variable callerWake;   // a block written, a worker failed
    std::uint64_t claimed = 0;            // blocks handed to workers
    std::uint64_t placed = 0;             // blocks whose offsets are known
    std::uint64_t placedEnd = base;       // where block `placed` begins
    std::uint64_t seen = 0;               // blocks the calling thread is through
    std::uint64_t failedAt = blocks;      // the first block whose write failed
    bool stop = false;                    // no further blocks are handed out
    bool leaveOut = false;                // the calling thread stopped: blocks still under way need no write
    bool broken = false;                  // a worker failed to format its block
    int workersWaiting = 0;
    bool callerWaiting = false;

    const auto work = [&] {
        ExportBlock own;  // this worker's text, block after block: its memory stays in the worker's cache
        std::unique_lock lock(mutex);
        for (;;) {
            while (!stop && claimed < blocks && claimed >= seen + window) {
                ++workersWaiting;
                workersWake.wait(lock);
                --workersWaiting;
            }
            if (stop || claimed >= blocks)
                return;
            const std::uint64_t k = claimed++;
            Record& record = records[static_cast<std::size_t>(k % window)];
            lock.unlock();
            try {
                format(k, own);
            } catch (...) {
                lock.lock();
                broken = stop = true;
                workersWake.notify_all();
                callerWake.notify_all();
                return;
            }
            lock.lock();
            record.Bytes = own.Used;
            record.StepEnds.swap(own.StepEnds);
            record.Sized = true;
            // The offsets of every block formatted so far in a row from the first.
            bool moved = false;
            while (placed < claimed) {
                Record& next = records[static_cast<std::size_t>(placed % window)];
                if (!next.Sized)
                    break;
                next.Start = placedEnd;
                placedEnd += next.Bytes;
                ++placed;
                moved = true;
            }
            if (moved && workersWaiting > 0)
                workersWake.notify_all();
            while (placed <= k && !broken) {
                ++workersWaiting;
                workersWake.wait(lock);
                --workersWaiting;
            }
            if (broken)
                return;
            const std::uint64_t start = record.Start;
            // After a failed write or a stop this block's text is cut off anyway.
            const bool needed = k < failedAt && !leaveOut;
            lock.unlock();
            std::size_t done = 0;
            const int error = needed ? write(start, std::string_view(own.Text.get(), own.Used), done) : 0;
            lock.lock();
            record.Written = done;
            record.Error = error;
            record.Done = true;
            if (error != 0) {
                failedAt = std::min(failedAt, k);
                stop = true;
                workersWake.notify_all();
            }
            if (callerWaiting)
                callerWake.notify_one();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        workers.emplace_back(work);

    std::vector<std::size_t> stepEnds;
    for (std::uint64_t k = 0; k < blocks; ++k) {
        Record& record = records[static_cast<std::size_t>(k % window)];
        std::unique_lock lock(mutex);
        while (!record.Done && !broken) {
            callerWaiting = true;
            callerWake.wait(lock);
            callerWaiting = false;
        }
        if (broken) {
            result.How = PlacedBlocks::End::FormatFailed;
            break;
        }
        if (record.Error != 0) {
            // Every block before this one was written.
            result.How = PlacedBlocks::End::WriteFailed;
            result.Error = record.Error;
            result.Kept = record.Start + record.Written;
            break;
        }
        stepEnds.swap(record.StepEnds);
        const std::size_t bytes = record.Bytes;
        const std::uint64_t start = record.Start;
        record.Sized = record.Done = false;
        lock.unlock();
        const PlacedAnswer answer = written(stepEnds, bytes);
        lock.lock();
        ++seen;
        if (workersWaiting > 0)
            workersWake.notify_all();
        result.Kept = start + std::min(answer.Kept, bytes);
        if (!answer.More) {
            result.How = PlacedBlocks::End::Stopped;
            leaveOut = stop = true;
            break;
        }
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
        workersWake.notify_all();
    }
    for (std::thread& t : workers)
        t.join();
    return result;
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
    if (StopWhen && StopWhen())
        return true;
    if (!progress_.FetchCancel())
        return false;
    // The program ended from outside has confirmed the interruption: nothing is asked, and the question open
    // when the end came (which the end cancels) counts as answered OK.
    if (ProgramEnding())
        return true;
    return messages_.Show(LoadString(20150), MsgIcon::Question, MsgButtons::OkCancel) == MsgAnswer::Ok ||
           ProgramEnding();
}

CExportRowWriter::Outcome CExportRowWriter::Failed()
{
    return Outcome::Failed;
}

}  // namespace quon
