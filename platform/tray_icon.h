#pragma once
// An icon in the desktop's notification area with a tip text. (The desktop re-adds the icon by itself
// when its panel restarts.)
#include <QSystemTrayIcon>

namespace quon {

class CTrayIcon : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxTipLength = 127;

    explicit CTrayIcon(QObject* parent = nullptr);

    // Shows `icon`; `id` comes back with every activation.
    void AddIcon(const QIcon& icon, int id);
    void DeleteIcon();
    // The tip text, cut to its first 127 characters.
    void SetTipText(const QString& tip);
    void SetIcon(const QIcon& icon);

    int GetId() const { return m_id; }
    QString GetTipText() const { return m_icon.toolTip(); }
    bool IsShown() const { return m_shown; }

signals:
    void Activated(int id, QSystemTrayIcon::ActivationReason reason);

private:
    QSystemTrayIcon m_icon;
    int m_id = 0;
    bool m_shown = false;
};

}  // namespace quon
