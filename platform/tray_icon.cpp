/*
 * Wraps a system tray icon and passes its activations on with the caller's id. The id is read when
 * the signal fires, so the latest AddIcon decides it; DeleteIcon only hides the icon and keeps
 * image, tip and id.
 */
#include "platform/tray_icon.h"

namespace quon {

CTrayIcon::CTrayIcon(QObject* parent) : QObject(parent)
{
    connect(&m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { emit Activated(m_id, reason); });
}

void CTrayIcon::AddIcon(const QIcon& icon, int id)
{
    m_id = id;
    m_icon.setIcon(icon);
    m_icon.show();
    m_shown = true;
}

void CTrayIcon::DeleteIcon()
{
    m_icon.hide();
    m_shown = false;
}

void CTrayIcon::SetTipText(const QString& tip)
{
    m_icon.setToolTip(tip.left(kMaxTipLength));
}

void CTrayIcon::SetIcon(const QIcon& icon)
{
    m_icon.setIcon(icon);
}

}  // namespace quon
