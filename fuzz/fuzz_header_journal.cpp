// The undo journal of a header rewrite, as the open of a recording finds it beside the file: a journal left
// by an interrupted rewrite, damaged or made by hand. The input holds the recording and the journal's body;
// the checksum that ends a journal is computed here, so that mutations reach past it, and so is, where the
// input asks for it, the file identity a journal records (the recording's own, which the input cannot
// know). The oracle: a recovery never fails on a readable file, never changes the file's size or any byte
// outside the journaled blocks, leaves no journal behind (but one that is another recording's by its name
// and its identity, and a whole one under the recording's own name that the file does not fit, which it
// leaves as they are), and a roll-back restores exactly the header the journal fingerprints.
// After the journal and the file separator, the input may hold the user's journal record (its checksum
// computed here too, and every identity of 0 in it made the recording's): the journal then lies under
// another name, which only the record can lead to, and it is the recording's only when the record lists it
// for the recording and it does not say it is another file's; what the record lists is taken off it as its
// journal goes.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "formats/header_journal.h"
#include "formats/journal_record.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quon;
    // The first four bytes give the recording's length (little-endian), cut to the input; their top bit
    // asks for the recording's identity in the journal, where its layout has one.
    if (size < 4)
        return 0;
    const std::uint32_t lead = LoadLittleEndian<std::uint32_t>(data);
    const bool stampIdentity = (lead & 0x80000000u) != 0;
    const std::size_t fileSize = std::min<std::size_t>(lead & 0x7FFFFFFFu, size - 4);
    const std::span<const std::uint8_t> file(data + 4, fileSize);
    const auto parts = fuzz::SplitFiles(std::span(data + 4 + fileSize, size - 4 - fileSize), 2);
    std::vector<std::uint8_t> journal(parts[0].begin(), parts[0].end());
    const bool recorded = parts.size() == 2;

    const std::string path = fuzz::WriteScratch("rec.MEM", file);
    struct stat st {};
    QUON_FUZZ_CHECK(::stat(path.c_str(), &st) == 0);
    const FileIdentity identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    const std::string journalName = recorded ? "moved.MEM.hdrjournal" : "rec.MEM.hdrjournal";
    const std::string journalPath = fuzz::ScratchFolder() + "/" + journalName;
    fuzz::RemoveScratch(fuzz::ScratchFolder() + "/" + (recorded ? "rec.MEM.hdrjournal" : "moved.MEM.hdrjournal"));
    std::optional<JournalRecord> record;
    if (recorded) {
        std::vector<std::uint8_t> bytes(parts[1].begin(), parts[1].end());
        const std::size_t bodySize = bytes.size();
        bytes.resize(bodySize + 8);
        StoreLittleEndian(bytes.data() + bodySize, HashHeaderBytes(std::span(bytes.data(), bodySize)));
        record = ParseJournalRecord(bytes);
        if (record) {
            for (PendingJournal& entry : record->Pending)
                if (entry.Identity == FileIdentity{})
                    entry.Identity = identity;
            for (SettledHeader& entry : record->Settled)
                if (entry.Identity == FileIdentity{})
                    entry.Identity = identity;
            bytes = SerializeJournalRecord(*record);
        }
        const std::string folder = fuzz::ScratchFolder() + "/journals";
        ::mkdir(folder.c_str(), 0700);
        SetJournalRecordPath(fuzz::WriteScratch("journals/header-journals", bytes));
    } else {
        SetJournalRecordPath({});
    }
    const bool identified = journal.size() >= 36 && (std::memcmp(journal.data(), "QVHJRNL3", 8) == 0 ||
                                                      std::memcmp(journal.data(), "QVHJDON3", 8) == 0);
    if (stampIdentity && identified) {
        const std::size_t at = 36 + std::size_t{LoadLittleEndian<std::uint32_t>(journal.data() + 32)};
        if (at <= journal.size() && journal.size() - at >= 16) {
            StoreLittleEndian(journal.data() + at, identity.Device);
            StoreLittleEndian(journal.data() + at + 8, identity.Inode);
        }
    }
    const std::size_t bodySize = journal.size();
    journal.resize(bodySize + 8);
    StoreLittleEndian(journal.data() + bodySize, HashHeaderBytes(std::span(journal.data(), bodySize)));
    fuzz::WriteScratch(journalName, journal);
    // Private, as the program writes every journal: only such a file of the user's is taken as one.
    QUON_FUZZ_CHECK(::chmod(journalPath.c_str(), 0600) == 0);
    const std::optional<HeaderJournal> parsed = ReadHeaderJournal(journalPath);
    const JournalRecovery recovery = RecoverHeaderJournal(path);
    const std::string after = fuzz::ReadScratch(path);
    const std::string before(file.begin(), file.end());
    QUON_FUZZ_CHECK(recovery != JournalRecovery::Failed);
    QUON_FUZZ_CHECK(after.size() == file.size());
    // A journal that names another recording and does not record this file stays, and the file is not
    // touched; so does one under another name that the record does not list for this file, or that says
    // it is another file's.
    const bool sameFile = parsed && parsed->Identity && *parsed->Identity == identity;
    const bool listed = record && std::any_of(record->Pending.begin(), record->Pending.end(), [&](const PendingJournal& e) {
        return e.Identity == identity && e.JournalPath == journalPath;
    });
    const bool belongs = recorded ? listed && (!parsed || sameFile)
                                  : !(parsed && parsed->Owner && *parsed->Owner != "rec.MEM" && !sameFile);
    if (!belongs) {
        QUON_FUZZ_CHECK(recovery == JournalRecovery::None);
        QUON_FUZZ_CHECK(!fuzz::ReadScratch(journalPath).empty() && after == before);
        return 0;
    }
    QUON_FUZZ_CHECK(recovery != JournalRecovery::None);
    if (recovery == JournalRecovery::Kept) {
        QUON_FUZZ_CHECK(!recorded && parsed && !parsed->Completed);
        QUON_FUZZ_CHECK(!fuzz::ReadScratch(journalPath).empty() && after == before);
        return 0;
    }
    QUON_FUZZ_CHECK(fuzz::ReadScratch(journalPath).empty());
    const JournalRecord left = ReadJournalRecord();
    QUON_FUZZ_CHECK(std::none_of(left.Pending.begin(), left.Pending.end(),
                                 [&](const PendingJournal& e) { return e.JournalPath == journalPath; }));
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
