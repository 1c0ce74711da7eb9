#pragma once
// The journal of a write in place (common/in_place_write.h) and the judgement of what a cut of that write
// may have left in the file: functions of the journal, the copy of the old content and the file alone,
// which they read through the readers they are given, so that bytes in memory are judged as files are.
//
// A kill stops a write at a page's end. A power cut leaves each 512-byte piece the disk was writing whole,
// with its old bytes or its new ones in any mix (a 4 KiB block torn into pieces of each), and the file's
// size its old one, its new one or one between; the last piece, cut by the size, holds the start of its
// old or its new bytes. A file grows page by page, so a size between the old and a longer new one ends a
// piece. A file put back from the copy and cut short again leaves the same, with the old bytes up to the
// old end inside the piece where the old content ends. The journal holds a short hash of each piece of the
// new content and of the new bytes on either side of the old end inside its piece, so that every such state
// is told apart from a file written since, which holds a byte no cut leaves.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quon {

// The smallest unit a disk writes whole.
constexpr std::uint64_t kInPlacePiece = 512;

// Reads the bytes at an offset; false where they cannot all be read.
using InPlaceRead = std::function<bool(std::uint64_t at, std::span<std::uint8_t> bytes)>;
// The reader of `bytes` in memory, which must outlive it.
InPlaceRead InPlaceReadOf(std::span<const std::uint8_t> bytes);

// A stable 64-bit fingerprint of bytes (no guard against deliberate collisions: only what the user's own
// program wrote is judged by it).
std::uint64_t InPlaceHash(std::span<const std::uint8_t> bytes);

// The hash of a whole content (the copy's, in its journal), fed its bytes in order in runs of whole 4 KiB
// blocks, the last of which may end short.
class InPlaceContentHash {
public:
    void Add(std::span<const std::uint8_t> bytes);
    std::uint64_t Value() const { return sum_; }

private:
    std::uint64_t sum_ = 0;
};

struct InPlaceJournal {
    bool done = false;  // the new content is whole and on disk
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t copyDevice = 0;
    std::uint64_t copyInode = 0;
    std::uint64_t oldSize = 0;
    std::uint64_t newSize = 0;
    std::uint64_t copyHash = 0;
    // Where the old content ends inside a piece of a longer new content: the hash of the new bytes of that
    // piece before the old end (a file at its old size holding the new content's start) and after it (a
    // file put back but not yet cut to its old size). 0 where the old end splits no such piece.
    std::uint64_t headHash = 0;
    std::uint64_t tailHash = 0;
    std::string name;            // the file's name in its folder
    std::uint64_t hashesAt = 0;  // where the pieces' hashes begin in the journal
};

// The hashes of a write's new content as its journal holds them, fed its bytes in order in runs of whole
// pieces, the last of which may end short.
class InPlaceNewHashes {
public:
    explicit InPlaceNewHashes(std::uint64_t oldSize) : oldSize_(oldSize) {}
    void Add(std::span<const std::uint8_t> bytes);

    std::vector<std::uint32_t> pieces;
    std::uint64_t headHash = 0;
    std::uint64_t tailHash = 0;

private:
    std::uint64_t oldSize_;
    std::uint64_t at_ = 0;
};

// The journal of a write not yet complete (`journal.done` aside), ending in its checksum.
std::vector<std::uint8_t> SerializeInPlaceJournal(const InPlaceJournal& journal, const std::vector<std::uint32_t>& pieces);
// What, written over its start, makes a journal that of a complete write.
std::span<const std::uint8_t> InPlaceDoneMark();
// What a journal of a write not yet complete begins with.
std::span<const std::uint8_t> InPlaceWritingMark();
// Ends the journal `bytes` with the checksum of what lies between its mark and that checksum.
void SealInPlaceJournal(std::vector<std::uint8_t>& bytes);
// The journal of `size` bytes that `read` reads; false where it is damaged, of an earlier form, or says
// what no write of this program's does.
bool ReadInPlaceJournal(std::uint64_t size, const InPlaceRead& read, InPlaceJournal& journal);

// For tests and fuzzing: the journal of a write, not complete, of `fresh` over `old` into the file `name`,
// with the identities of the file and the copy 0.
std::vector<std::uint8_t> MakeInPlaceJournal(const std::string& name, std::span<const std::uint8_t> old,
                                             std::span<const std::uint8_t> fresh);

// Where a file stands to a write cut short.
struct InPlaceFit {
    bool fits = false;      // a state a cut of the write can leave
    bool old = false;       // every byte old, the old size
    bool oldBelow = false;  // every old byte in place, the file at least as long (a cut back to its old size left)
};

// How the file of `size` bytes that `file` reads stands to the write of `journal`, whose old content
// `copy` reads and whose bytes `journalBytes` reads. Each byte of each is read once.
InPlaceFit JudgeInPlaceFile(const InPlaceJournal& journal, std::uint64_t size, const InPlaceRead& file,
                            const InPlaceRead& copy, const InPlaceRead& journalBytes);

}  // namespace quon
