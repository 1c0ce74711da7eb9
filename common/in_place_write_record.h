#pragma once
// The user's record of writes in place under way (CInPlaceWrite): the path of each one's journal, listed and
// on disk before the first byte goes into the file and removed once its journal has gone, so that the start
// after a kill or a power cut finds every write cut short, wherever it was (the run's own folders live in a
// temporary folder, which a power cut or a tmpfs forgets). It lies in the state folder beside the record of
// header journals (common/state_folder.h), under the same rules, and is replaced whole under its lock.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quon {

// The record's bytes, checked by the checksum that ends them; nothing when they are not a whole record.
std::optional<std::vector<std::string>> ParseInPlaceWriteRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> SerializeInPlaceWriteRecord(const std::vector<std::string>& journals);

// The record's file: "in-place-writes" in the state folder; empty where the user has no home.
std::string UserInPlaceWriteRecordPath();
// Where the record is kept from now on (empty: nowhere, the default, so that only the program itself keeps
// the user's); the setting it replaces.
std::string SetInPlaceWriteRecordPath(std::string path);

// The journals the record lists; none where there is no record or it cannot be read.
std::vector<std::string> ReadInPlaceWriteRecord();

enum class RecordChange {
    Done,      // on disk as changed, or nothing needed changing, or no record is kept
    Refused,   // its folder is not a folder of the user's own that only the user may write
    Failed,    // its lock was held for long, or it could not be written
};
// Changes the record under its lock: `change` gets the journals listed now.
RecordChange ChangeInPlaceWriteRecord(const std::function<void(std::vector<std::string>&)>& change);

}  // namespace quon
