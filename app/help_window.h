#pragma once
// The manual in a window of the program's own, for a desktop that has no program registered for HTML
// pages. One window serves every request; it stays usable while a modal dialog is open.
#include <QWidget>

class QTextBrowser;

namespace quon {

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* owner);

    // Shows the manual at `path`, raised and active; over the modal dialog open now, when there is one.
    void ShowManual(const QString& path);
    QTextBrowser* Browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

}  // namespace quon
