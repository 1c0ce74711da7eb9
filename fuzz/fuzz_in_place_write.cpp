// What a write in place cut short leaves beside its file, as the next start finds it: the journal (cut
// short, damaged or made by hand), the file and the copy of its old content; and the user's record of writes
// under way. The input holds the four, between file separators. The journal's identities of the file and of
// the copy, where 0, are given the files' own, which the input cannot know, and its checksum is made right,
// so that changed bytes reach the judgement of the file. The oracle: the recovery leaves the file as it was
// or puts the copy's bytes in it, never part of either; it never puts them back after a journal that says
// the write was complete, nor into a file whose size lies outside the journal's old and new size; it removes
// the copy only with its journal; and a record that reads is the one its bytes make again.
//
// A journal part that begins "SEAL" asks for a write whose hashes the input could not know: the file and
// copy parts hold the new and the old content, the journal is made for them, and the file the recovery
// finds is a state a kill or a power cut of that write (or of its put-back) can leave, built from the bytes
// after the mark: the first picks its size (the old, the new, or a piece's end between), the second, where
// not 0, changes a byte of the file (or, with its top bit, of the journal, sealed again) at the place the
// third and fourth give, and the rest say which pieces hold the old bytes. Unchanged, every such file is
// put back whole, and the copy and the journal go.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "common/in_place_judge.h"
#include "common/in_place_write.h"
#include "common/in_place_write_record.h"
#include "fuzz_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// What a cut of the write of `fresh` over `old` can leave, as `control` picks it (above).
Bytes CutState(const Bytes& old, const Bytes& fresh, std::span<const std::uint8_t> control)
{
    const std::size_t oldSize = old.size();
    const std::size_t newSize = fresh.size();
    const std::size_t low = std::min(oldSize, newSize);
    const std::size_t high = std::max(oldSize, newSize);
    std::vector<std::size_t> sizes{oldSize, newSize};
    for (std::size_t at = (low / 512 + 1) * 512; at < high; at += 512)
        sizes.push_back(at);
    const std::size_t size = sizes[(control.empty() ? 0 : control[0]) % sizes.size()];
    const auto mask = control.size() > 4 ? control.subspan(4) : std::span<const std::uint8_t>();
    Bytes file(size);
    for (std::size_t at = 0; at < size; ++at) {
        const std::size_t piece = at / 512;
        const bool oldPiece = !mask.empty() && (mask[piece / 8 % mask.size()] >> (piece % 8) & 1) != 0;
        // The write's bytes: the new ones, the old after a shorter new end until the file is cut; a
        // put-back's: the old ones, the write's after the old end until the file is cut.
        const std::uint8_t written = at < newSize ? fresh[at] : old[at];
        file[at] = oldPiece && at < oldSize ? old[at] : written;
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quon;
    const auto parts = fuzz::SplitFiles(std::span(data, size), 4);
    if (parts.size() < 3)
        return 0;
    if (parts.size() == 4) {
        if (const auto record = ParseInPlaceWriteRecord(parts[3])) {
            QUON_FUZZ_CHECK(ParseInPlaceWriteRecord(SerializeInPlaceWriteRecord(*record)) == record);
        }
    }
    const bool sealed = parts[0].size() >= 4 && std::memcmp(parts[0].data(), "SEAL", 4) == 0;
    const auto control = sealed ? parts[0].subspan(4) : std::span<const std::uint8_t>();
    const std::uint8_t spoil = control.size() > 1 ? control[1] : 0;
    const std::size_t spoilAt = control.size() > 3 ? std::size_t{control[2]} << 8 | control[3] : 0;
    Bytes journal(parts[0].begin(), parts[0].end());
    Bytes cut(parts[1].begin(), parts[1].end());
    if (sealed) {
        const Bytes old(parts[2].begin(), parts[2].end());
        journal = MakeInPlaceJournal("t", old, parts[1]);
        cut = CutState(old, cut, control);
        if (spoil != 0 && (spoil & 0x80) == 0 && !cut.empty())
            cut[spoilAt % cut.size()] ^= spoil;
        if ((spoil & 0x80) != 0 && journal.size() > 16)
            journal[8 + spoilAt % (journal.size() - 16)] ^= static_cast<std::uint8_t>((spoil & 0x7f) | 1);
    }
    const std::string target = fuzz::WriteScratch("t", cut);
    const std::string copy = fuzz::WriteScratch(".t.Ab12Cd.quonold", parts[2]);
    struct stat st {};
    struct stat kept {};
    if (::stat(target.c_str(), &st) != 0 || ::stat(copy.c_str(), &kept) != 0)
        return 0;
    for (const auto& [at, file] : {std::pair{std::size_t{8}, &st}, std::pair{std::size_t{24}, &kept}}) {
        if (journal.size() >= at + 16 && LoadLittleEndian<std::uint64_t>(journal.data() + at) == 0 &&
            LoadLittleEndian<std::uint64_t>(journal.data() + at + 8) == 0) {
            StoreLittleEndian(journal.data() + at, static_cast<std::uint64_t>(file->st_dev));
            StoreLittleEndian(journal.data() + at + 8, static_cast<std::uint64_t>(file->st_ino));
        }
    }
    SealInPlaceWriteJournal(journal);
    const std::string journalPath = fuzz::WriteScratch(".t.Ab12Cd.quonjnl", journal);
    const bool done = journal.size() >= 8 && std::memcmp(journal.data(), "QVIPDON", 7) == 0;
    const std::uint64_t oldSize = journal.size() >= 48 ? LoadLittleEndian<std::uint64_t>(journal.data() + 40) : 0;
    const std::uint64_t newSize = journal.size() >= 56 ? LoadLittleEndian<std::uint64_t>(journal.data() + 48) : 0;

    RecoverInPlaceWrites(fuzz::ScratchFolder());
    TakeInPlaceWriteNotices();

    const std::string before(cut.begin(), cut.end());
    const std::string old(parts[2].begin(), parts[2].end());
    const std::string after = fuzz::ReadScratch(target);
    QUON_FUZZ_CHECK(after == before || after == old);
    QUON_FUZZ_CHECK(!done || after == before);
    QUON_FUZZ_CHECK(after == before ||
                    (before.size() >= std::min(oldSize, newSize) && before.size() <= std::max(oldSize, newSize)));
    struct stat left {};
    const bool journalLeft = ::stat(journalPath.c_str(), &left) == 0;
    const bool copyLeft = ::stat(copy.c_str(), &left) == 0;
    QUON_FUZZ_CHECK(copyLeft || !journalLeft);
    QUON_FUZZ_CHECK(!sealed || spoil != 0 || (after == old && !journalLeft && !copyLeft));
    fuzz::RemoveScratch(journalPath);
    fuzz::RemoveScratch(copy);
    fuzz::RemoveScratch(target);
    return 0;
}
