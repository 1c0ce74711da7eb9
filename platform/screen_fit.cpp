#include "platform/screen_fit.h"

#include "common/window_maths.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace quon {
namespace {

Rect ToRect(const QRect& q) { return {q.left(), q.top(), q.left() + q.width(), q.top() + q.height()}; }

QMargins OwnFrameMargins(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle && window.testAttribute(Qt::WA_WState_Created) ? handle->frameMargins() : QMargins();
}

// The windows the filter fits: the program's own top-level windows and dialogs, not menus, tips or the
// desktop itself.
bool IsFittedWindow(const QWidget& w)
{
    if (!w.isWindow())
        return false;
    switch (w.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool: return true;
    default: return false;
    }
}

// The dialog's contents moved into a scrolled area that fills it, so that the dialog can be smaller than
// they are.
void ScrollContents(QDialog& dialog)
{
    QLayout* contents = dialog.layout();
    if (!contents || dialog.findChild<QScrollArea*>(QStringLiteral("ScreenFitScroll"), Qt::FindDirectChildrenOnly))
        return;
    auto* page = new QWidget;
    // Taking over the laid-out layout moves the widgets it holds onto the page.
    page->setLayout(contents);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setObjectName(QStringLiteral("ScreenFitScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto* outer = new QVBoxLayout(&dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    dialog.setMinimumSize(0, 0);
}

// Makes the window no larger than `area` with the desktop's frame around it; a dialog whose contents cannot
// be made that small shows them in a scrolled area.
void ShrinkInto(QWidget& window, const QRect& area)
{
    const QMargins m = FrameMarginsOf(window);
    const QSize room(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
    const QSize inside = window.size();
    if (inside.width() <= room.width() && inside.height() <= room.height())
        return;
    QSize smaller = inside.boundedTo(room);
    const QSize least = window.minimumSize();
    auto* dialog = qobject_cast<QDialog*>(&window);
    if (dialog && (least.width() > smaller.width() || least.height() > smaller.height())) {
        ScrollContents(*dialog);
        // Room for the scroll bar across the side that was cut, so that the other side needs none.
        const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, dialog);
        if (inside.width() > room.width())
            smaller.rheight() += bar;
        if (inside.height() > room.height())
            smaller.rwidth() += bar;
        smaller = smaller.boundedTo(room);
    }
    window.resize(smaller);
}

// The shown window that a window belongs to: its parent's; for one without a parent the one the desktop
// keeps it over, else the modal dialog or the window active now, else the main window; null for the main
// window itself.
const QWidget* OwnerOf(const QWidget& window)
{
    const auto usable = [&window](const QWidget* w) { return w && w != &window && w->isVisible(); };
    if (const QWidget* parent = window.parentWidget())
        return usable(parent->window()) ? parent->window() : nullptr;
    if (qobject_cast<const QMainWindow*>(&window))
        return nullptr;
    if (const QWindow* handle = window.windowHandle(); handle && handle->transientParent())
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == handle->transientParent() && usable(w))
                return w;
    for (const QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (usable(w))
            return w;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<const QMainWindow*>(w) && usable(w))
            return w;
    return nullptr;
}

// Centres the window's frame over the owner's, moved only as far as the available area of the owner's
// screen asks.
void CentreOver(QWidget& window, const QWidget& owner)
{
    QRect frame(QPoint(0, 0), FrameRectOf(window).size());
    frame.moveCenter(FrameRectOf(owner).center());
    const Rect fitted = FitInto(ToRect(frame), ToRect(AvailableAreaOf(owner)));
    MoveFrameTo(window, QPoint(fitted.left, fitted.top));
}

}  // namespace

bool HasOwnFrame(const QWidget& window) { return !OwnFrameMargins(window).isNull(); }

QMargins FrameMarginsOf(const QWidget& window)
{
    if (const QMargins own = OwnFrameMargins(window); !own.isNull())
        return own;
    QMargins other;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &window || !w->isVisible() || !IsFittedWindow(*w))
            continue;
        const QMargins m = OwnFrameMargins(*w);
        if (m.isNull())
            continue;
        if (w->windowType() == window.windowType())
            return m;
        if (other.isNull())
            other = m;
    }
    return other;
}

QRect FrameRectOf(const QWidget& window) { return window.geometry().marginsAdded(FrameMarginsOf(window)); }

void MoveFrameTo(QWidget& window, QPoint framePos)
{
    // The inside is placed, not the frame: a frame's place given before the desktop has framed the window
    // is not kept by every desktop.
    const QMargins m = FrameMarginsOf(window);
    window.setGeometry(QRect(framePos + QPoint(m.left(), m.top()), window.size()));
}

QRect AvailableAreaOf(const QWidget& window)
{
    const QRect frame = FrameRectOf(window);
    QScreen* screen = window.isVisible() || window.testAttribute(Qt::WA_Moved)
                          ? QGuiApplication::screenAt(frame.center())
                          : nullptr;
    if (!screen && window.parentWidget())
        screen = window.parentWidget()->window()->screen();
    if (!screen)
        screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void FitToScreen(QWidget& window)
{
    if (!IsFittedWindow(window) || (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QRect area = AvailableAreaOf(window);
    if (area.isEmpty())
        return;
    ShrinkInto(window, area);
    if (!window.isVisible() && !window.testAttribute(Qt::WA_Moved))
        return;
    const QRect frame = FrameRectOf(window);
    const Rect fitted = FitInto(ToRect(frame), ToRect(area));
    if (QPoint(fitted.left, fitted.top) != frame.topLeft())
        MoveFrameTo(window, QPoint(fitted.left, fitted.top));
}

void PlaceAsShown(QWidget& window)
{
    if (window.testAttribute(Qt::WA_Moved)) {
        FitToScreen(window);
        return;
    }
    if (!IsFittedWindow(window) || (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QWidget* owner = OwnerOf(window);
    const QRect area = AvailableAreaOf(owner ? *owner : window);
    if (area.isEmpty())
        return;
    ShrinkInto(window, area);
    if (owner)
        CentreOver(window, *owner);
}

CScreenFit::CScreenFit(QObject* parent) : QObject(parent) {}

bool CScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !IsFittedWindow(*w) || event->spontaneous())
            break;
        // The children shown with the window may want more room than its layout gave them when it was
        // polished (a file dialog's list); their request is taken now, so that the window is placed at the
        // size it opens with instead of growing from its place afterwards.
        if (QLayout* layout = w->layout())
            layout->activate();
        PlaceAsShown(*w);
        // Shown again (a tool window after a print preview): its frame is known from before. While the
        // desktop frames it again it reports the frame's corner as the window's place for a moment; fitted
        // by that, the window would stay at the screen's top-left corner.
        if (std::find(m_framed.begin(), m_framed.end(), w) != m_framed.end())
            break;
        // Framed at once (the offscreen and some desktops): placed by its own frame already.
        if (HasOwnFrame(*w)) {
            m_framed.erase(std::remove(m_framed.begin(), m_framed.end(), nullptr), m_framed.end());
            m_framed.emplace_back(w);
            break;
        }
        // The desktop frames it later; fitted again then.
        if (std::find(m_unframed.begin(), m_unframed.end(), w) == m_unframed.end())
            m_unframed.emplace_back(w);
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::WindowActivate: {
        if (m_unframed.empty())
            break;
        auto it = std::find(m_unframed.begin(), m_unframed.end(), watched);
        if (it == m_unframed.end())
            break;
        QWidget* w = *it;
        if (!w->isVisible() || !HasOwnFrame(*w))
            break;
        m_unframed.erase(it);
        m_framed.erase(std::remove(m_framed.begin(), m_framed.end(), nullptr), m_framed.end());
        m_framed.emplace_back(w);
        FitToScreen(*w);
        break;
    }
    case QEvent::Hide: {
        m_unframed.erase(std::remove_if(m_unframed.begin(), m_unframed.end(),
                                        [watched](const QPointer<QWidget>& p) { return !p || p == watched; }),
                         m_unframed.end());
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quon
