#pragma once
// The main window: document windows in an MDI area. The full frame (menus, bars, tool windows, dropped
// files, placement) grows here; the application drives it through IMainFrame.
#include "app/app_parts.h"

#include <QMainWindow>

class QMdiArea;

namespace quon {

class CQuonApp;

class CMainFrame final : public QMainWindow, public IMainFrame {
    Q_OBJECT
public:
    explicit CMainFrame(CQuonApp& app);

    bool LoadFrame() override;
    void ShowWindow(int cmdShow) override;
    void BringToFront() override;
    void RestoreToolDlgs(bool focus) override {}
    bool HasActiveChild() const override;
    void RefreshVisibleToolDlgs() override {}
    QMdiArea* GetMdiArea() override { return m_mdiArea; }
    QWidget* GetWidget() override { return this; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CQuonApp& m_app;
    QMdiArea* m_mdiArea = nullptr;
};

}  // namespace quon
