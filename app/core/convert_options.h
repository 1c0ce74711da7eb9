#pragma once
// The arithmetic behind the conversion commands and their two dialogs: how many samples a conversion
// writes, the thinning interval the user typed, the output names of a batch, the extension of a binary
// extract and which commands the active window allows. Plain C++, so it is tested without widgets.
#include "platform/command_ids.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quon {

inline constexpr int kThinOutMin = 1;
inline constexpr int kThinOutMax = 10000;

// Output formats as the profile's "CsvSaveFormat" numbers them; the dialogs' filter index is one more.
enum CsvSaveFormatCode : int {
    CsvFormatComma = 0,
    CsvFormatSpace = 1,
    CsvFormatTab = 2,
    CsvFormatBinary = 3,
};

// String ids of the conversion texts.
inline constexpr int IDS_CONVERT_ALL_TITLE = 20200;
inline constexpr int IDS_CONVERT_CURSORS_TITLE = 20201;
inline constexpr int IDS_BATCH_TITLE = 20210;
inline constexpr int IDS_BATCH_OK_CAPTION = 20211;
inline constexpr int IDS_BATCH_FOLDER_TITLE = 20212;
inline constexpr int IDS_CSV_FILTER = 20402;
inline constexpr int IDS_CSV_BINARY_FILTER = 20403;
inline constexpr int IDS_THINOUT_RANGE = 20111;
inline constexpr int IDS_CONVERT_FAILED_ANY = 20112;
inline constexpr int IDS_SAME_NAME_EXISTS = 20113;
inline constexpr int IDS_MEMORY_INSUFFICIENT = 20114;
inline constexpr int IDS_CONVERT_KEPT_ROWS = 20115;
inline constexpr int IDS_CONVERTED_FILES = 20116;
inline constexpr int IDS_DISK_FULL = 20118;
inline constexpr int IDS_NOT_CONVERTED_FILES = 20124;
inline constexpr int IDS_CONVERT_FAILED_SOME = 20109;
inline constexpr int IDS_REPLACE_QUESTION = 20154;
inline constexpr int IDS_SAVED_COUNT = 20550;
inline constexpr int IDS_TIME_NOTATION_FIRST = 20530;  // 20530-20533
inline constexpr int IDS_FORMAT_NAME_FIRST = 20560;    // 20560-20562
inline constexpr int IDS_TAB_ANALOG = 20600;
inline constexpr int IDS_TAB_LOGIC = 20602;
inline constexpr int IDS_UNABLE_TO_EXECUTE = 20110;

// Samples a conversion writes: the span (the whole recording of `pointCount` samples when both ends are
// -1) divided by the interval, plus one. Never below 0.
std::int64_t SavedDataCount(std::int32_t rangeFirst, std::int32_t rangeLast, std::int32_t pointCount,
                            std::int64_t interval);

// The interval typed into a thinning edit: empty text counts as 1, text that is not a whole number as 0.
std::int64_t ParseThinOutText(std::string_view text);
// The same as the request keeps it: negative text gives 0, a huge number stays out of range.
std::uint32_t ThinOutFromText(std::string_view text);
inline bool IsThinOutValid(std::int64_t interval)
{
    return interval >= kThinOutMin && interval <= kThinOutMax;
}

// What the save dialog's count label shows for the typed text; nullopt when the interval is out of range
// (the label then keeps its text and the user is told). The binary type always counts every sample.
std::optional<std::int64_t> SavedCountForText(std::int32_t rangeFirst, std::int32_t rangeLast,
                                              std::int32_t pointCount, std::string_view thinOutText,
                                              bool binary);
// "Saved data num. : %d ".
std::string SavedCountLabel(std::int64_t count);

// The filter string of the save dialog: the binary choice only between cursors, never for data formats 8,
// 9, 13 and 14, which have no extract, nor for a joined recording (its extract would not be a recording).
int ConvertFilterId(bool betweenCursors, int dataFormat, bool joined);
// The profile's format as the batch dialog takes it: anything but the three text formats is CSV.
int BatchFormat(int csvSaveFormat);
// ".CSV" for CSV, ".TXT" for the separated texts.
std::string BatchOutputExtension(int format);
// `folder` and `name` joined with one "/".
std::string JoinFolder(const std::string& folder, const std::string& name);

// The output path of one file of a batch: folder/title + extension, or when that exists the first free
// folder/title-000 + extension, -001, ... up to -10000. Empty when every name is taken.
std::string BatchOutputPath(const std::string& folder, const std::string& title, const std::string& extension,
                            const std::function<bool(const std::string&)>& exists);

// The extension a binary extract is written with, by recording-function code; empty for codes without one.
std::string BinaryExtension(int function);
// The path a binary extract is written to: a "$_$" or missing extension becomes the function's own
// (`replaced` tells the caller to ask before overwriting); any other extension stays as chosen.
std::string BinaryOutputPath(const std::string& chosen, int function, bool& replaced);

// True when both paths name one existing file (the same device and inode), whatever their spelling.
bool IsSameExistingFile(const std::string& a, const std::string& b);

// Whether the conversion commands are enabled for the active window: kind as the main frame numbers it
// (0 time-axis, 1 XY, 2 logging, -1 none or FFT), and whether the time-axis view shows its section cursors.
bool IsConvertCommandEnabled(int id, int activeChildKind, bool sectionCursorsShown);

}  // namespace quon
