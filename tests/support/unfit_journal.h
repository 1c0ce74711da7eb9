#pragma once
// An undo journal of a header save that no file fits.
#include <string>

#include "formats/header_journal.h"

namespace quon::test {

// Writes, as a save writes one, a journal for the recording at `recordingPath` that states another size
// than any recording has; its path, empty where it could not be written.
inline std::string WriteJournalNoFileFits(const std::string& recordingPath)
{
    HeaderJournal journal;
    journal.FileSize = 1;
    journal.BlockCount = 1;
    std::string path;
    return WriteHeaderJournal(recordingPath, journal, &path) ? path : std::string();
}

}  // namespace quon::test
