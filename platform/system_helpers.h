#pragma once
// Small system chores on the desktop: questions, the frame of a widget, shell open, the folder picker,
// clipboard text, translucent windows and screen sizes.
#include "common/color.h"
#include "common/log_font.h"
#include "common/message_sink.h"
#include "common/profile.h"
#include "common/rect.h"

#include <QIcon>
#include <QString>

#include <array>
#include <functional>
#include <string>

class QFont;
class QFontDialog;
class QHeaderView;
class QMainWindow;
class QWidget;

namespace quon {

// True without a question when `ask` is false; otherwise asks with OK and Cancel and tells whether OK was
// chosen. The first form takes its text from the string table.
bool ConfirmOkCancel(int stringId, bool ask, IMessageSink& messages);
bool ConfirmOkCancelText(const std::string& text, bool ask, IMessageSink& messages);

// The nearest frame window (main window or child frame) above `widget`, never the widget itself; none for
// none or when the top is reached first.
QMainWindow* GetParentFrameOf(QWidget* widget);

// Opens `file` with the desktop: a program is started with `parameters` in `folder`, anything else goes to
// its default handler. False when that fails.
bool ShellOpen(const QString& file, const QString& parameters = {}, const QString& folder = {});
// Opens a web address or a help page in the default handler.
bool OpenUrl(const QString& url);

// Asks for a folder, starting at `initialFolder`, or at the last one asked for when it is empty. Empty on
// Cancel.
QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder = {});

// The program's small icon of a resource id (resources/icons); a null icon when there is none.
QIcon LoadSmallIcon(int resourceId);

// Puts the text on the clipboard; true once it is there.
bool CopyTextToClipboard(const QString& text);

// Translucency is done with window opacity, which every desktop we run on offers.
bool IsLayeredWindowSupported();
// On: the window at `percent` opacity (whole steps of 1/255); off: fully opaque again.
void SetWindowTranslucency(QWidget* window, bool on, unsigned percent);

// The largest width and the largest height over all screens, taken apart; the primary screen's size when
// no screen list is to be had.
void GetMaxMonitorSize(int& width, int& height);
// The primary screen as (0, 0, width - 1, height - 1), the frame of GetProfileVisibleRect.
Rect PrimaryScreenRect();
// GetProfileVisibleRect against the primary screen.
bool GetProfileVisibleRect(const Profile& profile, const std::string& section, const std::string& entry,
                           Rect& rect);
// The widths of columns 0 to n - 1 of a list, stored as an integer list.
void WriteProfileColumnWidths(Profile& profile, const std::string& section, const std::string& entry,
                              const QHeaderView* header, int n);

// The colour dialog, started at `color` with the caller's 16 custom colours when given. On OK stores the
// choice (and the custom colours) and gives true.
bool PickColor(ColorRef& color, std::array<ColorRef, 16>* customColors, QWidget* parent);
// The font dialog, started at `font`; on OK the choice is written back into it. With `sizeTenths` (a size
// in 0.1 pt) it offers scalable fonts only, starts at that size when it is positive and gives back the
// chosen size rounded to tenths. `run` shows the dialog in place of exec() and tells whether it was accepted.
bool PickFont(LogFont& font, QWidget* parent, int* sizeTenths = nullptr,
              const std::function<bool(QFontDialog&)>& run = {});
// Writes a chosen font into the record: the character height in pixels (negative), weight, italic,
// underline, strike-out and face; the other fields stay.
void StoreFontInLogFont(const QFont& chosen, LogFont& font);

}  // namespace quon
