/*
 * Holds the rules that conversions share, as free functions that keep no state between calls.
 * Typed thinning text is parsed, checked against the allowed range and then turned into a sample
 * count for the label. Output names come from the format or the recording function, and batch
 * names are tried one by one through the caller's exists test. Only the same-file check asks the
 * file system itself.
 */
#include "app/core/convert_options.h"

#include "common/file_path.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <sys/stat.h>

namespace quon {

std::int64_t SavedDataCount(std::int32_t rangeFirst, std::int32_t rangeLast, std::int32_t pointCount,
                            std::int64_t interval)
{
    // Widened to 64 bits before subtracting, so distant ends cannot overflow. A whole recording of
    // 1000 samples has span 999; at interval 10 that gives 999 / 10 + 1 = 100, samples 0 to 990.
    const std::int64_t span = rangeFirst == -1 && rangeLast == -1
                                  ? static_cast<std::int64_t>(pointCount) - 1
                                  : static_cast<std::int64_t>(rangeLast) - rangeFirst;
    // Covers an empty recording (span -1) and reversed ends, and keeps a zero interval out of the
    // division.
    if (span < 0 || interval < 1)
        return 0;
    return span / interval + 1;
}

std::int64_t ParseThinOutText(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The cast is needed because std::isspace is undefined for negative char values.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    if (begin == end)
        return 1;
    std::size_t i = begin;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    // A sign with no digits is not a number.
    if (i == end)
        return 0;
    std::int64_t value = 0;
    for (; i < end; ++i) {
        const char c = text[i];
        // Even a decimal point is refused, so "2.5" gives 0, which the range check then rejects.
        if (c < '0' || c > '9')
            return 0;
        // Anything this long is out of range anyway; stop before it overflows.
        if (value > 100000000)
            return kThinOutMax + 1;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::uint32_t ThinOutFromText(std::string_view text)
{
    const std::int64_t interval = ParseThinOutText(text);
    // "-5" becomes 0 because a plain cast would wrap it to a huge value; 0 still fails
    // IsThinOutValid.
    return interval < 0 ? 0 : static_cast<std::uint32_t>(std::min<std::int64_t>(interval, 0xFFFFFFFF));
}

std::optional<std::int64_t> SavedCountForText(std::int32_t rangeFirst, std::int32_t rangeLast,
                                              std::int32_t pointCount, std::string_view thinOutText,
                                              bool binary)
{
    // A binary extract ignores the text, so even unreadable text gives a count for it.
    const std::int64_t interval = binary ? 1 : ParseThinOutText(thinOutText);
    if (!IsThinOutValid(interval))
        return std::nullopt;
    return SavedDataCount(rangeFirst, rangeLast, pointCount, interval);
}

std::string SavedCountLabel(std::int64_t count)
{
    return "Saved data num. : " + std::to_string(count) + " ";
}

int ConvertFilterId(bool betweenCursors, int dataFormat, bool joined)
{
    const bool binaryOffered =
        betweenCursors && !joined && dataFormat != 8 && dataFormat != 9 && dataFormat != 13 && dataFormat != 14;
    return binaryOffered ? IDS_CSV_BINARY_FILTER : IDS_CSV_FILTER;
}

int BatchFormat(int csvSaveFormat)
{
    // Binary (3) and values outside the enum both fall back to CSV.
    return csvSaveFormat >= CsvFormatComma && csvSaveFormat <= CsvFormatTab ? csvSaveFormat : CsvFormatComma;
}

std::string BatchOutputExtension(int format)
{
    return format == CsvFormatComma ? ".CSV" : ".TXT";
}

std::string JoinFolder(const std::string& folder, const std::string& name)
{
    // An empty folder must not gain a "/", which would turn a relative name into one at the root.
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string BatchOutputPath(const std::string& folder, const std::string& title, const std::string& extension,
                            const std::function<bool(const std::string&)>& exists)
{
    const std::string plain = JoinFolder(folder, title + extension);
    if (!exists(plain))
        return plain;
    // Title "run" gives run.CSV, then run-000.CSV, run-001.CSV and so on. The padding is a minimum
    // width, so the last suffix is "-10000", which still fits the buffer.
    for (int n = 0; n <= 10000; ++n) {
        std::array<char, 16> suffix{};
        std::snprintf(suffix.data(), suffix.size(), "-%03d", n);
        const std::string path = JoinFolder(folder, title + suffix.data() + extension);
        if (!exists(path))
            return path;
    }
    return {};
}

std::string BinaryExtension(int function)
{
    // Indexed by function code, so the order matters: code 2 gives "RMS".
    static constexpr std::array<const char*, 8> kExtensions = {"MEM", "REC", "RMS", "XYC",
                                                               "HAR", "R_M", "FFT", "POW"};
    if (function < 0 || function >= static_cast<int>(kExtensions.size()))
        return {};
    return kExtensions[static_cast<std::size_t>(function)];
}

std::string BinaryOutputPath(const std::string& chosen, int function, bool& replaced)
{
    replaced = false;
    const std::string extension = GetPathExtension(chosen);
    if (!extension.empty() && extension != "$_$")
        return chosen;
    const std::string own = BinaryExtension(function);
    // Without an extension of its own, the chosen path stays and replaced remains false.
    if (own.empty())
        return chosen;
    replaced = true;
    return ChangePathExtension(chosen, own);
}

bool IsSameExistingFile(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    // stat follows symbolic links, so a link matches its target. If either path cannot be
    // examined, such as an output not yet created, the answer is false.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsConvertCommandEnabled(int id, int activeChildKind, bool sectionCursorsShown)
{
    // Kind 0 needs the cursors for everything but the whole-recording command. Kind 2 accepts any
    // id, so callers must pass only conversion commands.
    switch (activeChildKind) {
    case 0: return id == ID_SAVE_CSV_ALL || sectionCursorsShown;
    case 1: return id == ID_SAVE_CSV_ALL;
    case 2: return true;
    default: return false;
    }
}

}  // namespace quon
