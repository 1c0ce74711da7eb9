// What a write in place cut short leaves beside its file, as the next start finds it: the journal (cut
// short, damaged or made by hand), the file and the copy of its old content; and the user's record of writes
// under way. The input holds the four, between file separators. The journal's identities of the file and of
// the copy, where 0, are given the files' own, which the input cannot know, and its checksum is made right,
// so that changed bytes reach the judgement of the file. The oracle: the recovery leaves the file as it was
// or puts the copy's bytes in it, never part of either; it never puts them back after a journal that says
// the write was complete, nor into a file whose size lies outside the journal's old and new size; it removes
// the copy only with its journal; and a record that reads is the one its bytes make again.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "common/in_place_write.h"
#include "common/in_place_write_record.h"
#include "fuzz_support.h"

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
    const std::string target = fuzz::WriteScratch("t", parts[1]);
    const std::string copy = fuzz::WriteScratch(".t.Ab12Cd.quonold", parts[2]);
    std::vector<std::uint8_t> journal(parts[0].begin(), parts[0].end());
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

    const std::string before(parts[1].begin(), parts[1].end());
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
    fuzz::RemoveScratch(journalPath);
    fuzz::RemoveScratch(copy);
    fuzz::RemoveScratch(target);
    return 0;
}
