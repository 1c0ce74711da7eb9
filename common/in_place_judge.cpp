#include "common/in_place_judge.h"

#include "common/byte_order.h"

#include <algorithm>
#include <cstring>

namespace quon {

namespace {

// The journal: a mark that says whether the write is complete; the file's device and inode, the copy's,
// the old and new size, the hash of the copy's bytes, the hashes of the new bytes before and after the old
// end inside its piece; the length and bytes of the file's name in the folder; a 32-bit hash of each piece
// of the new content (a 128th of its size); and a hash of all after the mark, so that a journal torn by a
// power cut reads as damaged. Those of earlier forms (hashes of whole 4 KiB blocks) do not read.
constexpr char kWritingMark[8] = {'Q', 'V', 'I', 'P', 'W', 'R', 'T', '3'};
constexpr char kDoneMark[8] = {'Q', 'V', 'I', 'P', 'D', 'O', 'N', '3'};
constexpr std::size_t kJournalHead = 8 + 9 * 8 + 4;
constexpr std::size_t kChecksumSize = 8;
constexpr std::size_t kPieceHashSize = 4;
constexpr std::size_t kMostNameBytes = 4096;
// A file larger than this is not one the program writes; a journal that says so is damaged.
constexpr std::uint64_t kMostFileBytes = std::uint64_t{1} << 40;
// The content hash and the checksum fold the hashes of 4 KiB blocks.
constexpr std::size_t kHashedBlock = 4096;
// What the judgement reads at once: a whole number of pieces.
constexpr std::size_t kJudgedRun = std::size_t{256} << 10;

std::uint64_t Mix(std::uint64_t a, std::uint64_t b)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

std::uint64_t FoldHash(std::uint64_t sum, std::uint64_t block)
{
    return Mix(sum ^ block, 0x8ebc6af09c88c6e3ull) ^ block;
}

std::uint32_t PieceHash(const std::uint8_t* bytes, std::size_t size)
{
    const std::uint64_t h = InPlaceHash({bytes, size});
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::uint64_t PiecesOf(std::uint64_t size)
{
    return (size + kInPlacePiece - 1) / kInPlacePiece;
}

// The checksum of a journal's bytes between its mark and its checksum, fed in runs of whole 4 KiB blocks.
std::uint64_t FoldBlocks(std::uint64_t sum, const std::uint8_t* bytes, std::size_t size)
{
    for (std::size_t at = 0; at < size; at += kHashedBlock)
        sum = FoldHash(sum, InPlaceHash({bytes + at, std::min(kHashedBlock, size - at)}));
    return sum;
}

}  // namespace

InPlaceRead InPlaceReadOf(std::span<const std::uint8_t> bytes)
{
    return [bytes](std::uint64_t at, std::span<std::uint8_t> into) {
        if (at > bytes.size() || into.size() > bytes.size() - at)
            return false;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), into.size(), into.begin());
        return true;
    };
}

std::uint64_t InPlaceHash(std::span<const std::uint8_t> bytes)
{
    constexpr std::uint64_t kA = 0xa0761d6478bd642full;
    constexpr std::uint64_t kB = 0xe7037ed1a0b428dbull;
    const std::size_t size = bytes.size();
    std::uint64_t h = kA ^ size;
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16)
        h = Mix(LoadLittleEndian<std::uint64_t>(bytes.data() + at) ^ kA,
                LoadLittleEndian<std::uint64_t>(bytes.data() + at + 8) ^ h ^ kB);
    std::uint8_t tail[16] = {};
    if (size > at)
        std::memcpy(tail, bytes.data() + at, size - at);
    h = Mix(LoadLittleEndian<std::uint64_t>(tail) ^ kA ^ (size - at), LoadLittleEndian<std::uint64_t>(tail + 8) ^ h ^ kB);
    return Mix(h ^ kB, size ^ kA);
}

void InPlaceContentHash::Add(std::span<const std::uint8_t> bytes)
{
    sum_ = FoldBlocks(sum_, bytes.data(), bytes.size());
}

void InPlaceNewHashes::Add(std::span<const std::uint8_t> bytes)
{
    for (std::size_t at = 0; at < bytes.size(); at += kInPlacePiece) {
        const std::size_t size = std::min<std::size_t>(kInPlacePiece, bytes.size() - at);
        const std::uint8_t* piece = bytes.data() + at;
        pieces.push_back(PieceHash(piece, size));
        // The piece in which the old content ends, where the new content goes on past that end.
        const std::uint64_t start = at_ + at;
        if (start < oldSize_ && oldSize_ < start + size) {
            const std::size_t split = static_cast<std::size_t>(oldSize_ - start);
            headHash = InPlaceHash({piece, split});
            tailHash = InPlaceHash({piece + split, size - split});
        }
    }
    at_ += bytes.size();
}

std::vector<std::uint8_t> SerializeInPlaceJournal(const InPlaceJournal& journal, const std::vector<std::uint32_t>& pieces)
{
    std::vector<std::uint8_t> out(kJournalHead + journal.name.size() + kPieceHashSize * pieces.size() + kChecksumSize);
    std::memcpy(out.data(), kWritingMark, sizeof kWritingMark);
    std::uint8_t* p = out.data() + 8;
    for (const std::uint64_t value : {journal.device, journal.inode, journal.copyDevice, journal.copyInode, journal.oldSize,
                                      journal.newSize, journal.copyHash, journal.headHash, journal.tailHash}) {
        StoreLittleEndian(p, value);
        p += 8;
    }
    StoreLittleEndian(p, static_cast<std::uint32_t>(journal.name.size()));
    p += 4;
    std::memcpy(p, journal.name.data(), journal.name.size());
    p += journal.name.size();
    for (const std::uint32_t hash : pieces) {
        StoreLittleEndian(p, hash);
        p += kPieceHashSize;
    }
    SealInPlaceJournal(out);
    return out;
}

std::span<const std::uint8_t> InPlaceDoneMark()
{
    return {reinterpret_cast<const std::uint8_t*>(kDoneMark), sizeof kDoneMark};
}

std::span<const std::uint8_t> InPlaceWritingMark()
{
    return {reinterpret_cast<const std::uint8_t*>(kWritingMark), sizeof kWritingMark};
}

void SealInPlaceJournal(std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 8 + kChecksumSize)
        return;
    const std::size_t end = bytes.size() - kChecksumSize;
    StoreLittleEndian(bytes.data() + end, FoldBlocks(0, bytes.data() + 8, end - 8));
}

bool ReadInPlaceJournal(std::uint64_t size, const InPlaceRead& read, InPlaceJournal& journal)
{
    std::uint8_t head[kJournalHead];
    if (size < kJournalHead + kChecksumSize || !read(0, head))
        return false;
    const bool writing = std::memcmp(head, kWritingMark, 8) == 0;
    journal.done = std::memcmp(head, kDoneMark, 8) == 0;
    if (!writing && !journal.done)
        return false;
    const std::uint8_t* p = head + 8;
    for (std::uint64_t* value : {&journal.device, &journal.inode, &journal.copyDevice, &journal.copyInode, &journal.oldSize,
                                 &journal.newSize, &journal.copyHash, &journal.headHash, &journal.tailHash}) {
        *value = LoadLittleEndian<std::uint64_t>(p);
        p += 8;
    }
    const std::uint32_t length = LoadLittleEndian<std::uint32_t>(p);
    if (length == 0 || length > kMostNameBytes || journal.oldSize > kMostFileBytes || journal.newSize > kMostFileBytes)
        return false;
    journal.hashesAt = kJournalHead + length;
    if (size != journal.hashesAt + kPieceHashSize * PiecesOf(journal.newSize) + kChecksumSize)
        return false;
    journal.name.resize(length);
    if (!read(kJournalHead, {reinterpret_cast<std::uint8_t*>(journal.name.data()), length}))
        return false;
    std::uint64_t sum = 0;
    std::vector<std::uint8_t> run(kJudgedRun);
    for (std::uint64_t at = 8; at < size - kChecksumSize;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kJudgedRun, size - kChecksumSize - at));
        if (!read(at, {run.data(), want}))
            return false;
        sum = FoldBlocks(sum, run.data(), want);
        at += want;
    }
    std::uint8_t checksum[kChecksumSize];
    if (!read(size - kChecksumSize, checksum) || LoadLittleEndian<std::uint64_t>(checksum) != sum)
        return false;
    return journal.name.find('/') == std::string::npos && journal.name.find('\0') == std::string::npos &&
           journal.name != "." && journal.name != "..";
}

std::vector<std::uint8_t> MakeInPlaceJournal(const std::string& name, std::span<const std::uint8_t> old,
                                             std::span<const std::uint8_t> fresh)
{
    InPlaceJournal journal;
    journal.oldSize = old.size();
    journal.newSize = fresh.size();
    InPlaceContentHash copy;
    copy.Add(old);
    journal.copyHash = copy.Value();
    InPlaceNewHashes hashes(old.size());
    hashes.Add(fresh);
    journal.headHash = hashes.headHash;
    journal.tailHash = hashes.tailHash;
    journal.name = name;
    return SerializeInPlaceJournal(journal, hashes.pieces);
}

InPlaceFit JudgeInPlaceFile(const InPlaceJournal& journal, std::uint64_t size, const InPlaceRead& file,
                            const InPlaceRead& copy, const InPlaceRead& journalBytes)
{
    const std::uint64_t oldSize = journal.oldSize;
    const std::uint64_t newSize = journal.newSize;
    if (size < std::min(oldSize, newSize) || size > std::max(oldSize, newSize))
        return {};
    bool allOld = size == oldSize;
    bool oldBelow = size >= oldSize;
    std::vector<std::uint8_t> bytes(kJudgedRun);
    std::vector<std::uint8_t> old(kJudgedRun);
    std::vector<std::uint8_t> hashes(kJudgedRun / kInPlacePiece * kPieceHashSize);
    const std::uint64_t newPieces = PiecesOf(newSize);
    for (std::uint64_t at = 0; at < size; at += kJudgedRun) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kJudgedRun, size - at));
        const std::size_t oldWant = at < oldSize ? static_cast<std::size_t>(std::min<std::uint64_t>(kJudgedRun, oldSize - at)) : 0;
        const std::uint64_t firstPiece = at / kInPlacePiece;
        const std::size_t hashCount = firstPiece < newPieces
                                          ? static_cast<std::size_t>(std::min<std::uint64_t>(kJudgedRun / kInPlacePiece, newPieces - firstPiece))
                                          : 0;
        if (!file(at, {bytes.data(), want}) || !copy(at, {old.data(), oldWant}) ||
            !journalBytes(journal.hashesAt + firstPiece * kPieceHashSize, {hashes.data(), hashCount * kPieceHashSize}))
            return {};
        for (std::size_t b = 0; b < want; b += kInPlacePiece) {
            const std::uint64_t start = at + b;
            const std::uint64_t end = std::min(start + kInPlacePiece, size);
            const std::uint8_t* piece = bytes.data() + b;
            // The old bytes over [from, to) of this piece.
            const auto oldOver = [&](std::uint64_t from, std::uint64_t to) {
                return to <= oldSize && std::memcmp(piece + (from - start), old.data() + (from - at), static_cast<std::size_t>(to - from)) == 0;
            };
            const bool isOld = oldOver(start, end);
            const bool splitsOld = start < oldSize && oldSize < end;
            const bool oldToItsEnd = splitsOld && oldOver(start, oldSize);
            bool fits = isOld;
            if (!fits && start < newSize) {
                const std::uint64_t newEnd = std::min(start + kInPlacePiece, newSize);
                const std::uint32_t newHash = LoadLittleEndian<std::uint32_t>(hashes.data() + (start / kInPlacePiece - firstPiece) * kPieceHashSize);
                if (end == newEnd)
                    fits = PieceHash(piece, static_cast<std::size_t>(end - start)) == newHash;
                else if (end < newEnd && end == oldSize)
                    // The file at its old size holding the start of the new bytes of this piece.
                    fits = InPlaceHash({piece, static_cast<std::size_t>(end - start)}) == journal.headHash;
                else if (newEnd < end)
                    // A shorter new content written, the file not yet cut: the old bytes after its end.
                    fits = PieceHash(piece, static_cast<std::size_t>(newEnd - start)) == newHash && oldOver(newEnd, end);
                // A longer new content put back, the file not yet cut: the new bytes after the old end.
                if (!fits && oldToItsEnd && end == newEnd)
                    fits = InPlaceHash({piece + (oldSize - start), static_cast<std::size_t>(end - oldSize)}) == journal.tailHash;
            }
            if (!fits)
                return {};
            allOld = allOld && isOld;
            oldBelow = oldBelow && (start >= oldSize || isOld || oldToItsEnd);
        }
    }
    return {true, allOld, oldBelow};
}

}  // namespace quon
