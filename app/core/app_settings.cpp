/*
 * Moves the application's settings between a profile and an AppSettings object, driven by one
 * table that ties a section and key to a member. Reading walks the table in its own order, while
 * writing follows a separate list of indexes into it; in both directions the custom colours and
 * the margin come last, through helpers of their own. The type of the member picks the profile
 * call, so a plain setting needs no code beyond the tables. A small function at the end maps the
 * stored text format to its column separator.
 */
#include "app/core/app_settings.h"

#include "common/profile_values.h"

#include <variant>

namespace quon {
namespace {

using Member = std::variant<int AppSettings::*, bool AppSettings::*, std::string AppSettings::*>;

// A row is addressed by its position: kWriteOrder holds plain indexes, so a row inserted in the
// middle shifts all later ones and the list must be renumbered. A new row also needs its index
// added there, or it is read but not saved.
struct Entry {
    // Section and key identify a value together: the key ProjectFileFolder occurs under both
    // "Load" and "Save" and leads to two different members.
    const char* section;
    const char* key;
    // A pointer to member names a field without tying the table to an object, so the same constant
    // row serves any AppSettings passed in.
    Member member;
};

// The plain entries in the order start-up reads them; CustomColor and Margin follow them.
const Entry kEntries[] = {
    {"Main", "CmdShow", &AppSettings::CmdShow},
    {"Save", "FileExistAction", &AppSettings::FileExistAction},
    {"Save", "CsvSaveThinOut", &AppSettings::CsvSaveThinOut},
    {"Save", "CsvSaveThinOutMethod", &AppSettings::CsvSaveThinOutMethod},
    {"Save", "CsvSaveFilterIndex", &AppSettings::CsvSaveFilterIndex},
    {"Save", "CsvSaveFolder", &AppSettings::CsvSaveFolder},
    {"Save", "CsvSaveFormat", &AppSettings::CsvSaveFormat},
    {"Save", "CsvSaveTimeNotation", &AppSettings::CsvSaveTimeNotation},
    {"Save", "CsvExecute", &AppSettings::CsvExecute},
    {"Main", "ColorType", &AppSettings::ColorType},
    {"Main", "PrintCenter", &AppSettings::PrintCenter},
    {"Main", "CaptureDevice", &AppSettings::CaptureDevice},
    {"Main", "CaptureMethod", &AppSettings::CaptureMethod},
    {"Main", "CaptureMetaColor", &AppSettings::CaptureMetaColor},
    {"Save", "MetaSaveFolder", &AppSettings::MetaSaveFolder},
    {"Save", "MetaSaveFilterIndex", &AppSettings::MetaSaveFilterIndex},
    {"Save", "BitmapSaveFolder", &AppSettings::BitmapSaveFolder},
    {"Save", "BitmapSaveFilterIndex", &AppSettings::BitmapSaveFilterIndex},
    {"Save", "WaveTmplFolder", &AppSettings::WaveTmplFolder},
    {"Save", "WaveTmplFilterIndex", &AppSettings::WaveTmplFilterIndex},
    {"Main", "FrameType", &AppSettings::FrameType},
    {"Load", "WaveSettingFilterIndex", &AppSettings::WaveSettingFilterIndex},
    {"Load", "WaveSettingFolder", &AppSettings::WaveSettingFolder},
    {"Save", "ProjectFileFilterIndex", &AppSettings::ProjectFileFilterIndex},
    {"Load", "ProjectFileFolder", &AppSettings::ProjectFileLoadFolder},
    {"Save", "ProjectFileFolder", &AppSettings::ProjectFileSaveFolder},
    {"Load", "WaveComposeAppend", &AppSettings::WaveComposeAppend},
    {"Main", "SlideMode", &AppSettings::SlideMode},
    {"Main", "SlideSortKind", &AppSettings::SlideSortKind},
    {"Main", "SlideSortDir", &AppSettings::SlideSortDir},
    {"Load", "AutoLoadWaveTemplateFile", &AppSettings::AutoLoadWaveTemplateFile},
    {"Load", "WaveTemplateFile", &AppSettings::WaveTemplateFile},
    {"Load", "WaveLoadFilterIndex", &AppSettings::WaveLoadFilterIndex},
    {"Load", "WaveLoadFolder", &AppSettings::WaveLoadFolder},
    {"Main", "AutoLoadSetting", &AppSettings::AutoLoadSetting},
    {"Main", "AutoSaveSetting", &AppSettings::AutoSaveSetting},
    {"Main", "AutoLoadCalcSetting", &AppSettings::AutoLoadCalcSetting},
    {"Main", "AutoLoadCalcFile", &AppSettings::AutoLoadCalcFile},
    {"Main", "RestoreWaveGageSetting", &AppSettings::RestoreWaveGageSetting},
    {"Main", "HackMode", &AppSettings::HackMode},
    {"Main", "ScrollSyncMode", &AppSettings::ScrollSyncMode},
};

// Indexes into kEntries in the order shut-down writes them. The waveform-open entries and the template
// file come before FrameType on the way out, unlike on the way in.
const int kWriteOrder[] = {
    1,  2,  3,  4,  5,  6,  7,  8,       // "Save" FileExistAction .. CsvExecute
    9,  10, 11, 12, 13,                  // ColorType .. CaptureMetaColor
    14, 15, 16, 17, 18, 19,              // metafile, bitmap and template dialogs
    32, 33, 30, 31,                      // WaveLoadFilterIndex, WaveLoadFolder, AutoLoadWaveTemplateFile, WaveTemplateFile
    20,                                  // FrameType
    21, 22,                              // view-settings dialog
    23, 24, 25,                          // project dialogs, "Load" folder first
    26,                                  // WaveComposeAppend
    27, 28, 29, 34, 35, 36, 37, 38, 40,  // slide, auto load/save, calculation, gauges, ScrollSyncMode
};

// The member's current value is passed as the default for its own lookup. A key absent from the
// profile therefore leaves the setting at what the caller put there.
void ReadEntry(const Profile& profile, const Entry& e, AppSettings& s)
{
    std::visit(
        [&](auto member) {
            auto& value = s.*member;
            using T = std::decay_t<decltype(value)>;
            // The branches must be if constexpr: the lambda is instantiated once for each member
            // type, and a plain if would have to compile the string call for an int as well. The
            // final else is the string case.
            if constexpr (std::is_same_v<T, bool>)
                value = GetProfileBool(profile, e.section, e.key, value);
            else if constexpr (std::is_same_v<T, int>)
                value = profile.GetInt(e.section, e.key, value);
            else
                value = profile.GetString(e.section, e.key, value);
        },
        e.member);
}

void WriteEntry(Profile& profile, const Entry& e, const AppSettings& s)
{
    std::visit(
        [&](auto member) {
            // Here the value is a const reference, and decay_t strips both const and reference.
            // Without that no comparison would match, and ints and bools would end up in the
            // string branch.
            const auto& value = s.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>)
                WriteProfileBool(profile, e.section, e.key, value);
            else if constexpr (std::is_same_v<T, int>)
                profile.WriteInt(e.section, e.key, value);
            else
                profile.WriteString(e.section, e.key, value);
        },
        e.member);
}

}  // namespace

// The object must already hold its default values on entry, since plain entries fall back on them.
void ReadAppSettings(const Profile& profile, AppSettings& settings)
{
    for (const Entry& e : kEntries)
        ReadEntry(profile, e, settings);
    std::array<int, kCustomColorCount> colors{};
    // Unlike the plain entries, the colours do not fall back on what settings holds: the default
    // handed over is white. The helper works on ints, hence the temporary array and the casts to
    // ColorRef.
    GetProfileIntArray(profile, "Main", "CustomColor", colors, static_cast<int>(Rgb(255, 255, 255)));
    for (int i = 0; i < kCustomColorCount; ++i)
        settings.CustomColor[i] = static_cast<ColorRef>(colors[i]);
    GetProfileRect(profile, "Main", "Margin", settings.Margin);
}

// Two rows are read but not written back: indexes 0 (CmdShow) and 39 (HackMode) are absent from
// kWriteOrder, so this function saves 39 of the 41 table entries. Values for those two in the
// profile are not updated from here.
void WriteAppSettings(Profile& profile, const AppSettings& settings)
{
    for (int index : kWriteOrder)
        WriteEntry(profile, kEntries[index], settings);
    std::array<int, kCustomColorCount> colors{};
    // The reverse of the cast made on reading, so a colour keeps the same bits through a save and
    // a load.
    for (int i = 0; i < kCustomColorCount; ++i)
        colors[i] = static_cast<int>(settings.CustomColor[i]);
    WriteProfileIntArray(profile, "Main", "CustomColor", colors);
    WriteProfileRect(profile, "Main", "Margin", settings.Margin);
}

// The format counts from 0, one less than the dialog's filter index: filter 2 is stored as 1 and
// gives a space. Format 0 and any value outside 1 and 2, including a negative one from a damaged
// profile, yield the caller's list separator, for example a semicolon.
char GetCsvSeparator(int csvSaveFormat, char listSeparator)
{
    switch (csvSaveFormat) {
    case 1: return ' ';
    case 2: return '\t';
    default: return listSeparator;
    }
}

}  // namespace quon
