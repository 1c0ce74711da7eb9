#pragma once
// The application's own settings: one member per profile entry, read once at start-up and written back at
// a clean exit. Other windows read and change them through the application object.
#include "common/color.h"
#include "common/profile.h"
#include "common/rect.h"

#include <array>
#include <string>

namespace quon {

inline constexpr int kCustomColorCount = 16;

struct AppSettings {
    // "Main"
    int CmdShow = 1;  // written by the main frame when it closes, never at exit
    // "Save"
    int FileExistAction = 0;
    int CsvSaveThinOut = 1;
    int CsvSaveThinOutMethod = 0;
    int CsvSaveFilterIndex = 0;
    std::string CsvSaveFolder;
    int CsvSaveFormat = 0;  // 0 CSV, 1 blank-separated, 2 TAB-separated, 3 binary extract
    int CsvSaveTimeNotation = 0;
    int CsvExecute = 0;
    // "Main"
    int ColorType = 1;
    bool PrintCenter = false;
    int CaptureDevice = 0;
    int CaptureMethod = 0;
    int CaptureMetaColor = 0;
    // "Save"
    std::string MetaSaveFolder;
    int MetaSaveFilterIndex = 0;
    std::string BitmapSaveFolder;
    int BitmapSaveFilterIndex = 0;
    std::string WaveTmplFolder;
    int WaveTmplFilterIndex = 0;
    // "Main"
    int FrameType = -1;
    // "Load"
    int WaveSettingFilterIndex = 0;
    std::string WaveSettingFolder;
    // "Save"
    int ProjectFileFilterIndex = 0;
    // "Load" and "Save" share the key name "ProjectFileFolder"
    std::string ProjectFileLoadFolder;
    std::string ProjectFileSaveFolder;
    // "Load"
    int WaveComposeAppend = 1;
    // "Main"
    int SlideMode = 0;
    int SlideSortKind = 0;
    int SlideSortDir = 0;
    // "Load"
    bool AutoLoadWaveTemplateFile = false;
    std::string WaveTemplateFile;
    int WaveLoadFilterIndex = 0;
    std::string WaveLoadFolder;
    // "Main"
    bool AutoLoadSetting = true;
    bool AutoSaveSetting = true;
    bool AutoLoadCalcSetting = false;
    std::string AutoLoadCalcFile;
    bool RestoreWaveGageSetting = false;
    bool HackMode = false;  // read only, never written
    bool ScrollSyncMode = false;
    std::array<ColorRef, kCustomColorCount> CustomColor = WhiteColors();
    Rect Margin;  // millimetres; stays empty when the profile has none

    static constexpr std::array<ColorRef, kCustomColorCount> WhiteColors()
    {
        std::array<ColorRef, kCustomColorCount> c{};
        c.fill(Rgb(255, 255, 255));
        return c;
    }
};

// Reads every entry in the order the table lists them; a missing entry leaves the member's value.
void ReadAppSettings(const Profile& profile, AppSettings& settings);
// Writes every entry except CmdShow and HackMode, in the order the shut-down keeps.
void WriteAppSettings(Profile& profile, const AppSettings& settings);

// Field separator of text conversions: a blank for format 1, TAB for 2, else the list separator.
char GetCsvSeparator(int csvSaveFormat, char listSeparator);

}  // namespace quon
