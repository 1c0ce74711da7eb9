// What a write in place killed part way leaves beside its file, as the next start finds it: the journal (cut
// short, damaged or made by hand), the file and the copy of its old content. The input holds the three,
// between file separators; a journal whose device and inode are both 0 is given the file's own, which the
// input cannot know. The oracle: the recovery leaves the file as it was or puts the copy's bytes in it, never
// part of either; it never puts them back after a journal that says the write was complete; and it removes
// the copy only with its journal.
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "common/in_place_write.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quon;
    const auto parts = fuzz::SplitFiles(std::span(data, size), 3);
    if (parts.size() != 3)
        return 0;
    const std::string target = fuzz::WriteScratch("t", parts[1]);
    const std::string copy = fuzz::WriteScratch(".t.Ab12Cd.quonold", parts[2]);
    std::vector<std::uint8_t> journal(parts[0].begin(), parts[0].end());
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return 0;
    if (journal.size() >= 24 && LoadLittleEndian<std::uint64_t>(journal.data() + 8) == 0 &&
        LoadLittleEndian<std::uint64_t>(journal.data() + 16) == 0) {
        StoreLittleEndian(journal.data() + 8, static_cast<std::uint64_t>(st.st_dev));
        StoreLittleEndian(journal.data() + 16, static_cast<std::uint64_t>(st.st_ino));
    }
    const std::string journalPath = fuzz::WriteScratch(".t.Ab12Cd.quonjnl", journal);
    const bool done = journal.size() >= 8 && std::memcmp(journal.data(), "QVIPDONE", 8) == 0;

    RecoverInPlaceWrites(fuzz::ScratchFolder());

    const std::string before(parts[1].begin(), parts[1].end());
    const std::string kept(parts[2].begin(), parts[2].end());
    const std::string after = fuzz::ReadScratch(target);
    QUON_FUZZ_CHECK(after == before || after == kept);
    QUON_FUZZ_CHECK(!done || after == before);
    struct stat left {};
    const bool journalLeft = ::stat(journalPath.c_str(), &left) == 0;
    const bool copyLeft = ::stat(copy.c_str(), &left) == 0;
    QUON_FUZZ_CHECK(copyLeft || !journalLeft);
    fuzz::RemoveScratch(journalPath);
    fuzz::RemoveScratch(copy);
    fuzz::RemoveScratch(target);
    return 0;
}
