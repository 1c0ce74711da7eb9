/*
 * Helpers between the program and the desktop: confirmations, opening files and addresses, folder,
 * colour and font pickers, the clipboard, window opacity, screen sizes and stored column widths.
 * They are mostly independent free functions; the exception to keep in mind is BrowseForFolder,
 * which remembers a folder between calls. The colour and font pickers write to their arguments
 * only after the user accepts, so a cancelled dialog leaves the caller's values as they were.
 */
#include "platform/system_helpers.h"

#include "common/end_signal_mask.h"
#include "common/profile_values.h"
#include "common/window_maths.h"
#include "platform/qt_color.h"
#include "platform/screen_font.h"
#include "resources/icons/line_icons.h"
#include "resources/string_table.h"

#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QUrl>

#include <cmath>
#include <cstdlib>
#include <vector>

#if defined(QUON_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace quon {

bool ConfirmOkCancel(int stringId, bool ask, IMessageSink& messages)
{
    return ConfirmOkCancelText(LoadString(stringId), ask, messages);
}

// With ask false the answer is yes and no message appears. Otherwise only Ok counts as yes, so any
// other answer is a refusal.
bool ConfirmOkCancelText(const std::string& text, bool ask, IMessageSink& messages)
{
    if (!ask)
        return true;
    return messages.Show(text, MsgIcon::Question, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

QMainWindow* GetParentFrameOf(QWidget* widget)
{
    // The search starts at the parent, so a main window passed in is not its own answer.
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<QMainWindow*>(w))
            return frame;
    }
    return nullptr;
}

// An executable regular file is started as a detached process, with the parameters split at spaces
// outside quotes: -a "b c" becomes two arguments. Anything else, a folder included, goes to the
// desktop's handler, and there parameters and folder play no part.
bool ShellOpen(const QString& file, const QString& parameters, const QString& folder)
{
    const QFileInfo info(file);
    const StartingProgramMask mask;
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(file, QProcess::splitCommand(parameters), folder);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

bool OpenUrl(const QString& url)
{
    // The desktop may start the browser from here.
    const StartingProgramMask mask;
    // fromUserInput also accepts an address typed without a scheme, such as a bare host name.
    return QDesktopServices::openUrl(QUrl::fromUserInput(url));
}

QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder)
{
    static QString lastFolder;  // the picker starts where it was left when no folder is given
    // A given folder replaces the remembered one even if the dialog is then cancelled; a cancel
    // itself returns an empty string and changes nothing. The memory is shared by all callers.
    if (!initialFolder.isEmpty())
        lastFolder = initialFolder;
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, lastFolder);
    if (!chosen.isEmpty())
        lastFolder = chosen;
    return chosen;
}

QIcon LoadSmallIcon(int resourceId) { return ResourceIcon(resourceId); }

bool CopyTextToClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}

namespace {

// Whether a compositing manager owns the X11 screen's "_NET_WM_CM_Sn" selection.
bool X11CompositorRunning()
{
#if defined(QUON_HAVE_XCB)
    // The interface is null when Qt does not run on X11, which ends in false below.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // The screen of DISPLAY (":0.1" is screen 1), 0 without one.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // Searching from the colon skips dots in a host name: "box.lan:0.1" gives screen 1, while
    // "box.lan:0" has no dot after the colon and gives 0.
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    const int screen = dot < 0 ? 0 : display.mid(dot + 1).toInt();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 1 asks for the atom only if it already exists. None then means that no client has named
    // this selection, so no manager can own it.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    // XCB replies are allocated with malloc and belong to the caller, hence the copy of the value
    // before free.
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner)
        return false;
    const bool running = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return running;
#else
    // Without XCB the selection cannot be queried, and a compositor is taken to be there.
    return true;
#endif
}

}  // namespace

bool IsLayeredWindowSupported()
{
    // Window opacity blends only where a compositor draws the desktop: always under Wayland, on X11 when a
    // compositing manager runs, never on the offscreen and minimal platforms.
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
    if (platform == QLatin1String("xcb"))
        return X11CompositorRunning();
    return false;
}

void SetWindowTranslucency(QWidget* window, bool on, unsigned percent)
{
    if (!window)
        return;
    // The alpha is scaled from 0-255 to Qt's 0.0-1.0; switching off restores full opacity whatever
    // the percentage.
    window->setWindowOpacity(on ? TranslucencyAlpha(percent) / 255.0 : 1.0);
}

void GetMaxMonitorSize(int& width, int& height)
{
    // The result falls back in steps: the maximum over all screens, else the primary screen's
    // size, else 0 x 0.
    width = height = 0;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        width = primary->geometry().width();
        height = primary->geometry().height();
    }
    std::vector<Rect> monitors;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        // Right and bottom are one past the last pixel: a screen 1920 wide at left 1920 ends at
        // 3840, where QRect::right() would say 3839.
        monitors.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    }
    if (monitors.empty())
        return;
    const MonitorSize size = MaxMonitorSize(monitors);
    width = size.width;
    height = size.height;
}

// Here right and bottom are the last pixels themselves, unlike the monitor rectangles above: 1920
// x 1080 gives {0, 0, 1919, 1079}. Without a primary screen the rectangle is value-initialised.
Rect PrimaryScreenRect()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return {};
    const QSize s = primary->geometry().size();
    return {0, 0, s.width() - 1, s.height() - 1};
}

bool GetProfileVisibleRect(const Profile& profile, const std::string& section, const std::string& entry,
                           Rect& rect)
{
    return GetProfileVisibleRect(profile, section, entry, rect, PrimaryScreenRect());
}

void WriteProfileColumnWidths(Profile& profile, const std::string& section, const std::string& entry,
                              const QHeaderView* header, int n)
{
    std::vector<int> widths;
    // The stored array has n entries whatever the header holds: with n = 5 and three columns the
    // last two are 0, and a null header gives zeros throughout.
    for (int i = 0; i < n; ++i)
        widths.push_back(header && i < header->count() ? header->sectionSize(i) : 0);
    WriteProfileIntArray(profile, section, entry, widths);
}

bool PickColor(ColorRef& color, std::array<ColorRef, 16>* customColors, QWidget* parent)
{
    if (customColors) {
        // Qt keeps the custom colours in one set for the whole program, so the caller's 16 are
        // loaded before the dialog opens and read back after it is accepted.
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(i, ToQColor((*customColors)[static_cast<std::size_t>(i)]));
    }
    const QColor chosen = QColorDialog::getColor(ToQColor(color), parent);
    if (!chosen.isValid())
        return false;
    color = ToColorRef(chosen);
    if (customColors) {
        for (int i = 0; i < 16; ++i)
            (*customColors)[static_cast<std::size_t>(i)] = ToColorRef(QColorDialog::customColor(i));
    }
    return true;
}

// A positive sizeTenths overrides the height in font: 105 opens the dialog at 10.5 points. If run
// is given it shows the dialog in place of exec, and its result decides whether the choice is
// taken.
bool PickFont(LogFont& font, QWidget* parent, int* sizeTenths, const std::function<bool(QFontDialog&)>& run)
{
    QFont initial = FontFromLogFont(font);
    if (sizeTenths && *sizeTenths > 0)
        initial.setPointSizeF(*sizeTenths / 10.0);
    QFontDialog dialog(initial, parent);
    if (sizeTenths)
        dialog.setOption(QFontDialog::ScalableFonts);
    const bool ok = run ? run(dialog) : dialog.exec() == QDialog::Accepted;
    if (!ok)
        return false;
    const QFont chosen = dialog.selectedFont();
    StoreFontInLogFont(chosen, font);
    // pointSizeF is -1 for a font sized in pixels; the caller's size is then kept.
    if (sizeTenths && chosen.pointSizeF() > 0)
        *sizeTenths = static_cast<int>(std::lround(chosen.pointSizeF() * 10));
    return true;
}

void StoreFontInLogFont(const QFont& chosen, LogFont& font)
{
    // pixelSize is -1 for a font sized in points, so the pixels are worked out from the screen's
    // DPI: 12 points at 96 DPI make 16, stored as -16. As in a Windows LOGFONT, the minus sign
    // marks a character height rather than a cell height.
    int pixels = chosen.pixelSize();
    if (pixels <= 0)
        pixels = static_cast<int>(std::lround(chosen.pointSizeF() * GetScreenDpi() / 72.0));
    font.height = -pixels;
    font.weight = chosen.weight();
    font.italic = chosen.italic() ? 1 : 0;
    font.underline = chosen.underline() ? 1 : 0;
    font.strikeOut = chosen.strikeOut() ? 1 : 0;
    font.SetFace(chosen.family().toStdString());
}

}  // namespace quon
