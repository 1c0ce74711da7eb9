/*
 * Finds the icon for a command id in a constant table and puts it on an action. ApplyCommandIcon
 * asks CommandIcon, which searches the table, loads the program's drawing and, where the entry has
 * a theme name, lets the desktop theme's icon take precedence. A command outside the table yields
 * a null icon, and that null is what tells ApplyCommandIcon to leave the action alone. Nothing is
 * cached here, so each call searches and builds the icon again.
 */
#include "platform/command_icons.h"

#include "platform/command_ids.h"
#include "resources/icons/line_icons.h"

#include <QAction>

#include <algorithm>

namespace quon {
namespace {

// Entries are grouped for reading only, since the lookup goes by id. Should an id appear twice,
// the first entry wins. Several ids may share a drawing or theme name, as the two print previews
// do. A null theme name means the theme is not consulted at all.
constexpr CommandIconEntry kCommandIcons[] = {
    // The main toolbar
    {ID_OPEN_WAVEFORM_FILE, "document-open", "open"},
    {ID_SAVE_CSV_ALL, nullptr, "convert_all"},
    {ID_SAVE_CSV_CURSORS, nullptr, "convert_cursors"},
    {ID_BATCH_CONVERT, nullptr, "batch_convert"},
    {ID_TEMPLATE_AUTO_LOAD, nullptr, "template_auto"},
    {ID_TEMPLATE_LOAD, nullptr, "template_load"},
    {ID_TEMPLATE_SAVE, nullptr, "template_save"},
    {ID_SCREEN_PRINT, nullptr, "screen_print"},
    {ID_DETAIL_PRINT, nullptr, "detail_print"},
    {ID_VIEW_WAVE, nullptr, "wave_window"},
    {ID_VIEW_LOGGING, nullptr, "logging_window"},
    {ID_VIEW_XY, nullptr, "xy_window"},
    {ID_VIEW_FFT, nullptr, "fft_window"},
    {ID_CSR_DLG, nullptr, "time_cursor"},
    {ID_VOLT_CSR_DLG, nullptr, "volt_cursor"},
    {ID_XY_CSR_DLG, nullptr, "xy_cursor"},
    {ID_RNG_CSR_DLG, nullptr, "section_cursor"},
    {ID_INFO_DLG, nullptr, "wave_info"},
    {ID_SRCH_DLG, nullptr, "search"},
    {ID_CALC_DLG, nullptr, "calculation"},
    {ID_CH_SET_DLG, nullptr, "wave_control"},
    {ID_EXECUTE_TOOL, nullptr, "execute_tool"},
    {ID_APP_EXIT, "application-exit", "exit"},
    // The time-axis window's toolbar
    {ID_ZOOM_OUT, "zoom-out", "zoom_out"},
    {ID_ZOOM_IN, "zoom-in", "zoom_in"},
    {ID_MODE_CURSOR_A, nullptr, "mode_cursor_a"},
    {ID_MODE_CURSOR_B, nullptr, "mode_cursor_b"},
    {ID_MODE_SECTION_START, nullptr, "mode_section_start"},
    {ID_MODE_SECTION_END, nullptr, "mode_section_end"},
    {ID_MODE_COMMENT, nullptr, "mode_comment"},
    {ID_MODE_ARROW_COMMENT, nullptr, "mode_arrow_comment"},
    {ID_MODE_ZOOM, nullptr, "mode_zoom"},
    {ID_SHOW_CURSOR_A, nullptr, "show_cursor_a"},
    {ID_SHOW_CURSOR_B, nullptr, "show_cursor_b"},
    {ID_SHOW_VOLT_CURSOR_A, nullptr, "show_volt_cursor_a"},
    {ID_SHOW_VOLT_CURSOR_B, nullptr, "show_volt_cursor_b"},
    {ID_GRAPH_SETTINGS, nullptr, "graph_settings"},
    {ID_SPLIT_WINDOW, nullptr, "split_window"},
    {ID_REFRESH, "view-refresh", "refresh"},
    // The XY window's toolbar
    {ID_XY_VOLT_CURSORS, nullptr, "xy_volt_cursors"},
    {ID_XY_TRACE_CURSORS, nullptr, "xy_trace_cursors"},
    {ID_XY_HIDE_CURSORS, nullptr, "xy_hide_cursors"},
    {ID_SYNTHESIS_RANGE, nullptr, "synthesis_range"},
    // The logging window's toolbar
    {ID_LOGGING_SHOW_CH, nullptr, "show_channels"},
    {ID_LOGGING_SELECT_REF, nullptr, "reference_window"},
    {ID_LOGGING_TO_CURSOR_A, nullptr, "jump_cursor_a"},
    {ID_LOGGING_TO_CURSOR_B, nullptr, "jump_cursor_b"},
    {ID_LOGGING_TO_SECTION_START, nullptr, "jump_section_start"},
    {ID_LOGGING_TO_SECTION_END, nullptr, "jump_section_end"},
    {ID_LOGGING_TO_SEARCH_POINT, nullptr, "jump_search_point"},
    // Usual actions of the menus
    {ID_SCREEN_PRINT_PREVIEW, "document-print-preview", "print_preview"},
    {ID_DETAIL_PRINT_PREVIEW, "document-print-preview", "print_preview"},
    {ID_PAGE_SETUP, "document-page-setup", "page_setup"},
    {ID_DETAIL_PRINT_SETUP_WAVE, "document-page-setup", "page_setup"},
    {ID_DETAIL_PRINT_SETUP_XY, "document-page-setup", "page_setup"},
    {ID_PRINTER_SETUP, "printer", "printer"},
    {ID_OVERWRITE, "document-save", "save"},
    {ID_TIME_WHOLE, "zoom-fit-best", "zoom_fit"},
    {ID_WINDOW_CLOSE, "window-close", "window_close"},
    {ID_HELP, "help-contents", "help"},
    {ID_APP_ABOUT, "help-about", "about"},
};

}  // namespace

// The span views a constant array with static lifetime, so callers may keep it and need not copy
// the entries.
std::span<const CommandIconEntry> CommandIconTable() { return kCommandIcons; }

// A linear search in table order. ID_ZOOM_IN, for example, gives the theme's "zoom-in" if the
// theme has it and the drawing "zoom_in" otherwise, while ID_SPLIT_WINDOW goes straight to
// "split_window".
QIcon CommandIcon(int commandId)
{
    const auto* end = std::end(kCommandIcons);
    const auto* it = std::find_if(std::begin(kCommandIcons), end, [commandId](const auto& e) { return e.id == commandId; });
    if (it == end)
        return {};
    // Loaded before the theme is asked, because fromTheme takes it as the fallback to return when
    // the theme lacks the name.
    const QIcon own = LineIcon(it->file);
    return it->themeName ? QIcon::fromTheme(QLatin1String(it->themeName), own) : own;
}

void ApplyCommandIcon(QAction& action, int commandId)
{
    const QIcon icon = CommandIcon(commandId);
    // Setting a null icon would erase one the action already has, so the call ends before touching
    // it.
    if (icon.isNull())
        return;
    action.setIcon(icon);
    // Set on the action itself, this overrides an application-wide setting that hides icons in
    // menus.
    action.setIconVisibleInMenu(true);
}

}  // namespace quon
