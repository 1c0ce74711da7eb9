#include "tools/float_dlg.h"

#include "common/file_path.h"
#include "common/profile_values.h"
#include "common/window_maths.h"
#include "document/quon_doc.h"
#include "platform/screen_fit.h"
#include "platform/system_helpers.h"
#include "ports/tool_view_host.h"
#include "ports/wave_view_services.h"
#include "ports/xy_view_services.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace quon {

CFloatDlg::CFloatDlg(IFloatDlgHost& host, int templateId, std::string section, const QString& title,
                     QWidget* parent)
    : QDialog(parent, Qt::Tool), m_host(host), m_templateCaption(title), m_templateId(templateId),
      m_section(std::move(section))
{
    setWindowTitle(title);
    setObjectName(QString::fromStdString(m_section));
    setModal(false);
}

QRect CFloatDlg::WindowRect() const
{
    return FrameRectOf(*this);
}

bool CFloatDlg::Create(QWidget* parent)
{
    if (m_created)
        return false;
    if (parent && parentWidget() != parent)
        setParent(parent, windowFlags());
    m_created = true;
    m_lastFocus = nullptr;
    m_placedBeside.reset();
    OnCreateWindow();
    // A placement that cannot be read, or that lies off the primary screen, leaves the window where the
    // desktop puts it.
    Rect r;
    m_frameGuess.reset();
    m_storedPlacement.reset();
    if (GetProfileVisibleRect(m_host.GetToolDlgProfile(), m_section, "Placement", r) && !r.IsEmpty()) {
        // The placement is the window's frame. Before the desktop frames a window its frame is not known,
        // and the frame of another window stands in for it; put right once its own is known.
        m_storedPlacement = QRect(r.left, r.top, r.Width(), r.Height());
        TakeStoredPlacement();
        show();
    } else {
        // Placed at its laid-out size before it shows, so that the desktop shows it there: moved once
        // shown, it was sometimes left where it first showed, over the captions of others.
        ensurePolished();
        if (QLayout* contents = layout())
            contents->activate();
        if (!testAttribute(Qt::WA_Resized))
            adjustSize();
        PlaceBesideAnchor();
        show();
    }
    if (!HasOwnFrame(*this))
        m_frameGuess = FrameMarginsOf(*this);
    SetWindowTranslucency(this, m_host.IsToolDlgLayered(), static_cast<unsigned>(m_host.GetLayeredBlendInactive()));
    return true;
}

void CFloatDlg::PlaceBesideAnchor()
{
    const QRect anchor = m_host.ToolDlgAnchor();
    QScreen* screen = anchor.isEmpty() ? nullptr : QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (anchor.isEmpty() || !screen)
        return;
    const auto toRect = [](const QRect& q) { return Rect{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()}; };
    std::vector<Rect> taken;
    for (const QRect& q : m_host.OpenToolDlgRects(this))
        taken.push_back(toRect(q));
    // A caption's height: the desktop's title bar where it is known, else the style's.
    const int step = std::max({16, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this),
                               FrameMarginsOf(*this).top()});
    const QRect outer = FrameRectOf(*this);
    const WindowPos at = PlaceToolWindow(toRect(anchor), outer.width(), outer.height(), taken,
                                         toRect(screen->availableGeometry()), step);
    m_placedBeside = QPoint(at.x, at.y);
    MoveFrameTo(*this, *m_placedBeside);
}

void CFloatDlg::TakeStoredPlacement()
{
    if (TakesStoredSize())
        resize(m_storedPlacement->size().shrunkBy(FrameMarginsOf(*this)));
    MoveFrameTo(*this, m_storedPlacement->topLeft());
}

void CFloatDlg::OnFramed()
{
    const QMargins guess = *m_frameGuess;
    m_frameGuess.reset();
    if (FrameMarginsOf(*this) == guess)
        return;
    // The desktop's frame for this window differs from the one it was sized and placed by.
    // The place found for it is kept: found again now, it would dodge the windows opened since, which
    // the desktop may have framed sooner.
    if (m_storedPlacement)
        TakeStoredPlacement();
    else if (m_placedBeside)
        MoveFrameTo(*this, *m_placedBeside);
}

void CFloatDlg::Close()
{
    if (!m_created)
        return;
    const QRect r = WindowRect();
    WriteProfileRect(m_host.GetToolDlgProfile(), m_section, "Placement",
                     Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    OnCloseWindow();
    m_created = false;
    m_lastFocus = nullptr;
    const bool wasActive = isActiveWindow();
    m_frameGuess.reset();
    hide();
    // Closed while it had the activation: the main window and the child the user worked in take it back,
    // not whichever window the desktop picks.
    if (wasActive)
        m_host.FocusMainFrame();
}

void CFloatDlg::UpdateTitle(bool withDocument)
{
    QString caption = m_templateCaption;
    if (withDocument) {
        const IWaveBaseView* view = m_host.GetActiveWaveView();
        if (!view)
            if (auto* views = dynamic_cast<IToolViewHost*>(&m_host))
                view = views->GetActiveXyView();
        const CQuonDoc* doc = view ? view->GetDocument() : nullptr;
        const std::string title = doc ? GetPathFileName(doc->GetPathName()) : std::string();
        if (!title.empty())
            caption += QStringLiteral(" <") + QString::fromStdString(title) + QLatin1Char('>');
    }
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

bool CFloatDlg::SetSourceView(const void* view)
{
    const bool same = view && view == m_sourceView;
    m_sourceView = view;
    return same;
}

void CFloatDlg::ClearContents()
{
    m_host.FocusMainFrame();
}

void CFloatDlg::RestoreFocus()
{
    if (m_lastFocus && isAncestorOf(m_lastFocus))
        m_lastFocus->setFocus(Qt::OtherFocusReason);
}

bool CFloatDlg::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
        if (m_frameGuess && isVisible() && HasOwnFrame(*this))
            OnFramed();
        break;
    case QEvent::WindowActivate:
        if (m_frameGuess && HasOwnFrame(*this))
            OnFramed();
        m_host.SetLastToolDlg(this);
        SetWindowTranslucency(this, m_host.IsToolDlgLayered(), static_cast<unsigned>(m_host.GetLayeredBlendActive()));
        break;
    case QEvent::WindowDeactivate:
        m_lastFocus = focusWidget();
        SetWindowTranslucency(this, m_host.IsToolDlgLayered(), static_cast<unsigned>(m_host.GetLayeredBlendInactive()));
        break;
    default: break;
    }
    return QDialog::event(event);
}

void CFloatDlg::closeEvent(QCloseEvent* event)
{
    // The window's own close button closes it as the main frame would: its placement is kept.
    Close();
    event->accept();
}

void CFloatDlg::reject()
{
    Close();
}

}  // namespace quon
