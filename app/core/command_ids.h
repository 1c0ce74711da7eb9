#pragma once
// Command ids of the application's and the document's commands, as the menus, toolbars and accelerators
// carry them.
namespace quon {

// Application
inline constexpr int ID_OPEN_WAVEFORM_FILE = 57601;
inline constexpr int ID_PRINTER_SETUP = 57606;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;  // .. 57631: the recent waveform files
inline constexpr int ID_PAGE_SETUP = 33498;
inline constexpr int ID_DETAIL_PRINT_SETUP = 33451;       // no view
inline constexpr int ID_DETAIL_PRINT_SETUP_WAVE = 33448;  // waveform window menu
inline constexpr int ID_DETAIL_PRINT_SETUP_XY = 33449;    // XY window menu
inline constexpr int ID_HELP = 33757;
inline constexpr int ID_AUTO_LOAD_SETTING = 33548;
inline constexpr int ID_AUTO_SAVE_SETTING = 33549;
inline constexpr int ID_AUTO_LOAD_CALC_SETTING = 33728;
inline constexpr int ID_RESTORE_GAGE_SETTING = 33746;
inline constexpr int ID_CLEAR_MRU_LIST = 33791;
inline constexpr int ID_OPEN_PENDING_FILE = 33725;
inline constexpr int ID_SYNC_MODE = 33768;

// Document
inline constexpr int ID_VIEW_WAVE = 32775;
inline constexpr int ID_VIEW_LOGGING = 32776;
inline constexpr int ID_VIEW_XY = 32777;
inline constexpr int ID_VIEW_FFT = 32778;
inline constexpr int ID_DOC_UNUSED = 33042;
inline constexpr int ID_OVERWRITE = 33077;
inline constexpr int ID_CH_SETTINGS = 33581;
inline constexpr int ID_LOAD_WAVE_SETTING = 33729;
inline constexpr int ID_SAVE_PROJECT_FILE = 33790;
inline constexpr int ID_SHOW_GPS_POSITION = 33831;

// The state of a command's menu item or button, asked for before it shows.
struct CmdUI {
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};

// A step of the command route (frame, view, document, application).
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    // True when the command is this target's; it has run then.
    virtual bool OnCommand(int id) = 0;
    // True when the command is this target's; `ui` then holds its state.
    virtual bool OnUpdateCommand(int id, CmdUI& ui) = 0;
};

}  // namespace quon
