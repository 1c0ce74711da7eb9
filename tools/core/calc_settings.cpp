/*
 * Stores calculation settings in a little-endian binary file and reads them back: a magic, a
 * version, the item flags, then analog, logic and pulse records. BuildCalcSetImage and
 * ApplyCalcSetImage work purely on bytes in memory, while SaveCalcSettings and LoadCalcSettings
 * add the file access and report failures through the message sink. The version selects how many
 * records an image has, so older layouts go through the same code and leave alone the settings
 * they do not contain. A new name first passes CheckCalcSetName, which claims it with an empty
 * file that the save then replaces or, on failure, removes.
 */
#include "tools/core/calc_settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "common/byte_order.h"
#include "common/file_path.h"
#include "common/read_up_to.h"
#include "document/safe_file_writer.h"
#include "resources/string_table.h"

namespace quon {
namespace {

// The two forms of a column heading, for time in seconds and for time in sample points. Items
// whose unit does not depend on time carry the same text twice.
struct ItemHeading {
    const char* seconds;
    const char* points;
};

// Rows stand in CalcItem order, because CalcItemHeading uses the item as the index. A missing row
// would leave null pointers at the end of the table.
constexpr std::array<ItemHeading, kCalcItemCount> kHeadings = {{
    {"AVERAGE", "AVERAGE"},
    {"RMS", "RMS"},
    {"P-P", "P-P"},
    {"MAXIMUM", "MAXIMUM"},
    {"MAX-TIME[Sec]", "MAX-TIME[point]"},
    {"MINIMUM", "MINIMUM"},
    {"MIN-TIME[Sec]", "MIN-TIME[point]"},
    {"RISE TIME[Sec]", "RISE TIME[point]"},
    {"FALL TIME[Sec]", "FALL TIME[point]"},
    {"STD. DEVIATION", "STD. DEVIATION"},
    {"AREA", "AREA"},
    {"ON COUNT[count]", "ON COUNT[count]"},
    {"ON TIME[Sec]", "ON TIME[point]"},
    {"OFF TIME[Sec]", "OFF TIME[point]"},
    {"PERIOD[Sec]", "PERIOD[point]"},
    {"FREQUENCY[Hz]", "FREQUENCY[/point]"},
    {"LEVEL TIME[Sec]", "LEVEL TIME[point]"},
    {"PULSE WIDTH[Sec]", "PULSE WIDTH[point]"},
    {"DUTY RATIO", "DUTY RATIO"},
}};

// Records per version: analog, logic, pulse.
struct VersionLayout {
    int analog;
    int logic;
    int pulse;
};
// The version number read from a file is the index here, so existing entries must keep their place
// and their counts, and kCalcSetFileVersion must not go past the last one.
constexpr std::array<VersionLayout, 3> kVersionLayouts = {{{32, 32, 0}, {272, 64, 0}, {272, 128, 16}}};

constexpr std::size_t kVersionOffset = kCalcSetMagicSize;
constexpr std::size_t kFlagsOffset = kVersionOffset + 4;
constexpr std::size_t kAnalogOffset = kFlagsOffset + 4 * kCalcItemCount;

// The header part is the same in every version, and only the record counts differ.
constexpr std::size_t FileSize(const VersionLayout& v)
{
    return kAnalogOffset + kCalcChannelRecordSize * v.analog + kCalcLogicRecordSize * v.logic +
           kCalcChannelRecordSize * v.pulse;
}
// These checks stop the build when a layout, a record size or the number of items changes without
// the published sizes. The buffers for saving and loading are allocated from those sizes, while
// the writing follows the layout.
static_assert(FileSize(kVersionLayouts[0]) == kCalcSetFileSize[0]);
static_assert(FileSize(kVersionLayouts[1]) == kCalcSetFileSize[1]);
static_assert(FileSize(kVersionLayouts[2]) == kCalcSetFileSize[2]);

// Writes field by field at fixed offsets, so the file depends neither on the padding of the struct
// nor on the byte order of the machine. The last field ends at byte 40. The reserved fields are
// written too, so that their values survive a load followed by a save.
void PutChannel(std::uint8_t* p, const CalcChannelSetting& s)
{
    PutLittleEndianLong(p, s.Channel);
    PutLittleEndianLong(p + 4, s.Reserved1);
    PutLittleEndianDouble(p + 8, s.Level);
    PutLittleEndianLong(p + 16, s.Slope);
    PutLittleEndianLong(p + 20, s.Filter);
    PutLittleEndianDouble(p + 24, s.RiseFallPercent);
    PutLittleEndianLong(p + 32, s.Calculate);
    PutLittleEndianLong(p + 36, s.Reserved2);
}

// An infinite number, or one that is not a number, reads as 0: a level or a percentage is neither, and the
// passes that compare samples with them have no answer for it.
double GetFiniteDouble(const std::uint8_t* p)
{
    const double v = GetLittleEndianDouble(p);
    return std::isfinite(v) ? v : 0.0;
}

// Mirrors PutChannel offset by offset; a change to one needs the same change in the other. Just
// the two doubles are filtered, as integers have no infinite or NaN form.
void GetChannel(const std::uint8_t* p, CalcChannelSetting& s)
{
    s.Channel = GetLittleEndianLong(p);
    s.Reserved1 = GetLittleEndianLong(p + 4);
    s.Level = GetFiniteDouble(p + 8);
    s.Slope = GetLittleEndianLong(p + 16);
    s.Filter = GetLittleEndianLong(p + 20);
    s.RiseFallPercent = GetFiniteDouble(p + 24);
    s.Calculate = GetLittleEndianLong(p + 32);
    s.Reserved2 = GetLittleEndianLong(p + 36);
}

// Four 32-bit fields, 16 bytes in all: a logic channel has no level and no rise/fall percentage.
// GetLogic reads the same offsets.
void PutLogic(std::uint8_t* p, const CalcLogicSetting& s)
{
    PutLittleEndianLong(p, s.Channel);
    PutLittleEndianLong(p + 4, s.Slope);
    PutLittleEndianLong(p + 8, s.Filter);
    PutLittleEndianLong(p + 12, s.Calculate);
}

void GetLogic(const std::uint8_t* p, CalcLogicSetting& s)
{
    s.Channel = GetLittleEndianLong(p);
    s.Slope = GetLittleEndianLong(p + 4);
    s.Filter = GetLittleEndianLong(p + 8);
    s.Calculate = GetLittleEndianLong(p + 12);
}

// Walks an image that may end early: each value is taken only when all its bytes are there, and once one
// is missing nothing after it is taken either.
class ImageReader {
public:
    ImageReader(std::span<const std::uint8_t> image, std::size_t offset) : image_(image), offset_(offset) {}

    // On a short image the record is not touched and keeps its earlier value. The offset does not
    // move either, so it is the callers, returning at the first false, who make sure that no
    // smaller record behind the gap is taken.
    template <typename Record, typename Get>
    bool Take(std::size_t size, Record& record, Get get)
    {
        if (!FieldFits(image_.size(), offset_, size))
            return false;
        get(image_.data() + offset_, record);
        offset_ += size;
        return true;
    }

private:
    std::span<const std::uint8_t> image_;
    std::size_t offset_;
};

void ShowLoadFailure(IMessageSink& messages)
{
    messages.Show(LoadString(IDS_CALCSET_LOAD_FAILED), MsgIcon::Warning, MsgButtons::Ok);
}

void ShowSaveFailure(IMessageSink& messages)
{
    messages.Show(kCalcSetSaveFailedText, MsgIcon::Warning, MsgButtons::Ok);
}

// stat follows symbolic links, so a link to a folder counts as one. Any failure reads as "not a
// folder".
bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat looks at the name itself, so a symbolic link does not count as an empty file, even when
// its target is empty. SaveCalcSettings deletes on this answer, hence the narrow test.
bool IsEmptyFile(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// A name that cannot be one file of the folder: it would name the folder itself, its parent or a file
// elsewhere.
bool IsUnusableName(const std::string& name)
{
    // A std::string can hold a zero character, but c_str() would end the name there and a
    // different file would be created than the one checked.
    return name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
           name.find('\0') != std::string::npos;
}

}  // namespace

const char* CalcItemHeading(CalcItem item, bool inPoints)
{
    // Guards the table index; a value outside the items yields an empty heading.
    if (item < 0 || item >= kCalcItemCount)
        return "";
    return inPoints ? kHeadings[item].points : kHeadings[item].seconds;
}

// Everything on, slope 0 (Up), filter off, level 0 and 10 percent, with Channel set to the index
// of the record. The reserved fields of analog and pulse channels are not reset.
void CalcSettings::Reset()
{
    ItemFlags.fill(1);
    const auto resetChannel = [](CalcChannelSetting& s, int index) {
        s.Channel = index;
        s.Level = 0.0;
        s.Slope = 0;
        s.Filter = 0;
        s.RiseFallPercent = 10.0;
        s.Calculate = 1;
    };
    for (int i = 0; i < kCalcAnalogChannelCount; ++i)
        resetChannel(Analog[i], i);
    for (int i = 0; i < kCalcPulseChannelCount; ++i)
        resetChannel(Pulse[i], i);
    for (int i = 0; i < kCalcLogicChannelCount; ++i)
        Logic[i] = CalcLogicSetting{i, 0, 0, 1};
}

// Always writes the newest layout. The buffer is allocated at its full size up front and p only
// steps through it, so the loops must advance by exactly the sizes that FileSize adds up.
std::vector<std::uint8_t> BuildCalcSetImage(const CalcSettings& settings)
{
    std::vector<std::uint8_t> image(kCalcSetFileSize[kCalcSetFileVersion]);
    std::uint8_t* p = image.data();
    std::memcpy(p, kCalcSetMagic, kCalcSetMagicSize);
    PutLittleEndianLong(p + kVersionOffset, kCalcSetFileVersion);
    p += kFlagsOffset;
    for (const std::int32_t flag : settings.ItemFlags) {
        PutLittleEndianLong(p, flag);
        p += 4;
    }
    for (const auto& s : settings.Analog) {
        PutChannel(p, s);
        p += kCalcChannelRecordSize;
    }
    // The file keeps the logic records ahead of the pulse records, which came later.
    for (const auto& s : settings.Logic) {
        PutLogic(p, s);
        p += kCalcLogicRecordSize;
    }
    for (const auto& s : settings.Pulse) {
        PutChannel(p, s);
        p += kCalcChannelRecordSize;
    }
    return image;
}

// Writes straight into settings as it reads. With a wrong magic or version nothing has been
// changed yet, but an image that ends early still counts as Applied: the values before the gap are
// new and the rest keep what they held.
CalcSetImageResult ApplyCalcSetImage(CalcSettings& settings, std::span<const std::uint8_t> image)
{
    // The size is tested first, so that memcmp does not read beyond a short image.
    if (image.size() < kCalcSetMagicSize || std::memcmp(image.data(), kCalcSetMagic, kCalcSetMagicSize) != 0)
        return CalcSetImageResult::WrongMagic;
    // Empty when the image ends inside the version field, which is refused like an unknown
    // version. Being unsigned, a negative number in the file appears as a huge one and fails the
    // same test.
    const auto version = ReadLittleEndian<std::uint32_t>(image, kVersionOffset);
    if (!version || *version > static_cast<std::uint32_t>(kCalcSetFileVersion))
        return CalcSetImageResult::WrongVersion;
    const VersionLayout& layout = kVersionLayouts[*version];

    ImageReader reader(image, kFlagsOffset);
    const auto getFlag = [](const std::uint8_t* p, std::int32_t& flag) { flag = GetLittleEndianLong(p); };
    for (auto& flag : settings.ItemFlags)
        if (!reader.Take(4, flag, getFlag))
            return CalcSetImageResult::Applied;
    // The counts come from the layout, not from the arrays. A version 0 image fills Analog and
    // Logic 0 to 31; the entries above them and all of Pulse stay as they were.
    for (int i = 0; i < layout.analog; ++i)
        if (!reader.Take(kCalcChannelRecordSize, settings.Analog[i], GetChannel))
            return CalcSetImageResult::Applied;
    // Logic comes before pulse, in the order BuildCalcSetImage writes them.
    for (int i = 0; i < layout.logic; ++i)
        if (!reader.Take(kCalcLogicRecordSize, settings.Logic[i], GetLogic))
            return CalcSetImageResult::Applied;
    for (int i = 0; i < layout.pulse; ++i)
        if (!reader.Take(kCalcChannelRecordSize, settings.Pulse[i], GetChannel))
            return CalcSetImageResult::Applied;
    return CalcSetImageResult::Applied;
}

// The result always ends in '/', which CheckCalcSetName relies on when it removes the last
// character. An empty program folder gives a relative path, since no slash is put in front.
std::string GetCalcSetFolder(const std::string& programFolder)
{
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + kCalcSetFolderName + '/';
}

bool SaveCalcSettings(const CalcSettings& settings, const std::string& path, IMessageSink& messages)
{
    const std::vector<std::uint8_t> image = BuildCalcSetImage(settings);
    CSafeFileWriter file;
    // The chain stops at the first failure, so Commit is reached only once the whole image has
    // been written. All failures share the cleanup and the one message below.
    if (file.Open(path) && file.Write(image.data(), image.size()) && file.Commit())
        return true;
    // The empty file that claimed the name holds no settings; leaving it would list a name that cannot
    // be loaded and block that name for the next try.
    if (IsEmptyFile(path))
        ::unlink(path.c_str());
    ShowSaveFailure(messages);
    return false;
}

// Settings are changed only after the file has been read and its magic and version accepted. Wrong
// contents and an unreadable file give the user the same warning.
bool LoadCalcSettings(CalcSettings& settings, const std::string& path, IMessageSink& messages)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ShowLoadFailure(messages);
        return false;
    }
    // Nothing past the longest layout is ever used.
    std::vector<std::uint8_t> image(kCalcSetFileSize[kCalcSetFileVersion]);
    const std::ptrdiff_t got = ReadUpTo(fd, image);
    ::close(fd);
    if (got < 0) {
        ShowLoadFailure(messages);
        return false;
    }
    // Cut to the bytes really read. Otherwise the zeros filling the rest of the buffer would pass
    // for stored values and a short file would overwrite settings with 0 instead of leaving them
    // alone.
    image.resize(static_cast<std::size_t>(got));
    if (ApplyCalcSetImage(settings, image) != CalcSetImageResult::Applied) {
        ShowLoadFailure(messages);
        return false;
    }
    return true;
}

// name goes in as a bare file name and comes out as the full path, but only with
// CalcSetNameUsable; otherwise it is unchanged. Rejected means that another name may work,
// Impossible that the folder itself cannot be had. On success an empty file exists under the path.
int CheckCalcSetName(std::string& name, const std::string& programFolder, IMessageSink& messages)
{
    std::string folder = GetCalcSetFolder(programFolder);
    folder.pop_back();
    // An existing folder is fine, and something else in its place is a failure. If mkdir fails,
    // the folder is looked for once more, because another process may have created it in between.
    if (!IsFolder(folder) && (FileExists(folder) || (::mkdir(folder.c_str(), 0777) != 0 && !IsFolder(folder)))) {
        ShowSaveFailure(messages);
        return CalcSetNameImpossible;
    }
    if (IsUnusableName(name)) {
        messages.Show(kCalcSetNameInvalidText, MsgIcon::Warning, MsgButtons::Ok);
        return CalcSetNameRejected;
    }
    const std::string path = folder + '/' + name;
    if (FileExists(path)) {
        messages.Show(kCalcSetSameNameText, MsgIcon::Warning, MsgButtons::Ok);
        return CalcSetNameRejected;
    }
    // Exclusive, so a file that turned up since the check above is never emptied.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // errno still holds the reason from open here. EEXIST means the name was taken after the
        // check above; every other reason is put down to the name.
        messages.Show(errno == EEXIST ? kCalcSetSameNameText : kCalcSetNameInvalidText, MsgIcon::Warning,
                      MsgButtons::Ok);
        return CalcSetNameRejected;
    }
    ::close(fd);
    name = path;
    return CalcSetNameUsable;
}

// A folder that cannot be opened, for instance because nothing was ever saved, gives an empty list
// and no message. Entries are listed by name alone, without opening them.
std::vector<std::string> ListCalcSetNames(const std::string& programFolder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(GetCalcSetFolder(programFolder).c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        // Copied at once, since the next readdir may overwrite the entry.
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order. The comparison goes by character codes, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace quon
