// The undo journal of a header rewrite, as the open of a recording finds it beside the file: a journal left
// by an interrupted rewrite, damaged or made by hand. The input holds the recording and the journal's body;
// the checksum that ends a journal is computed here, so that mutations reach past it. The oracle: a
// recovery never fails on a readable file, never changes the file's size or any byte outside the journaled
// blocks, leaves no journal behind (but one that names another recording, which it leaves as it is), and a
// roll-back restores exactly the header the journal fingerprints.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "formats/header_journal.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quon;
    // The first four bytes give the recording's length (little-endian), cut to the input.
    if (size < 4)
        return 0;
    const std::size_t fileSize = std::min<std::size_t>(LoadLittleEndian<std::uint32_t>(data), size - 4);
    const std::span<const std::uint8_t> file(data + 4, fileSize);
    const std::span<const std::uint8_t> body(data + 4 + fileSize, size - 4 - fileSize);
    std::vector<std::uint8_t> journal(body.begin(), body.end());
    journal.resize(journal.size() + 8);
    StoreLittleEndian(journal.data() + body.size(), HashHeaderBytes(body));

    const std::string path = fuzz::WriteScratch("rec.MEM", file);
    fuzz::WriteScratch("rec.MEM.hdrjournal", journal);
    const std::optional<HeaderJournal> parsed = ReadHeaderJournal(HeaderJournalPath(path));
    const JournalRecovery recovery = RecoverHeaderJournal(path);
    const std::string after = fuzz::ReadScratch(path);
    const std::string before(file.begin(), file.end());
    QUON_FUZZ_CHECK(recovery != JournalRecovery::Failed);
    QUON_FUZZ_CHECK(after.size() == file.size());
    // A journal that names another recording stays, and the file is not touched.
    if (parsed && parsed->Owner && *parsed->Owner != "rec.MEM") {
        QUON_FUZZ_CHECK(recovery == JournalRecovery::None);
        QUON_FUZZ_CHECK(!fuzz::ReadScratch(HeaderJournalPath(path)).empty() && after == before);
        return 0;
    }
    QUON_FUZZ_CHECK(recovery != JournalRecovery::None);
    QUON_FUZZ_CHECK(fuzz::ReadScratch(HeaderJournalPath(path)).empty());
    if (recovery != JournalRecovery::RolledBack) {
        QUON_FUZZ_CHECK(after == before);
        return 0;
    }
    QUON_FUZZ_CHECK(parsed && !parsed->Completed);
    std::string expected = before;
    for (const JournalBlock& block : parsed->Blocks)
        std::memcpy(expected.data() + std::size_t{block.Index} * kHeaderBlockSize, block.Old.data(), kHeaderBlockSize);
    QUON_FUZZ_CHECK(after == expected);
    const std::size_t headerSize = std::size_t{parsed->BlockCount} * kHeaderBlockSize;
    QUON_FUZZ_CHECK(HashHeaderBytes(std::span(reinterpret_cast<const std::uint8_t*>(after.data()), headerSize)) ==
                    parsed->OldHash);
    return 0;
}
