#pragma once
// A view made of a tab control whose notifications become virtual operations; base of the logging view.
// The tabs sit along the top; the rest of the view is the derived class's to draw.
#include <QTabBar>
#include <QWidget>

namespace quon {

// The waveform views' tab control, with item helpers in the program's terms.
class CTabCtrlEx : public QTabBar {
    Q_OBJECT
public:
    explicit CTabCtrlEx(QWidget* parent = nullptr) : QTabBar(parent) {}
    void SetItemText(int index, const QString& text) { setTabText(index, text); }
    void SetItemImage(int index, const QIcon& icon) { setTabIcon(index, icon); }
    QVariant GetItemData(int index) const { return tabData(index); }
};

class CTabView : public QWidget {
    Q_OBJECT
public:
    // The hint the default selection change updates the view with.
    static constexpr int kSelChangeHint = 100;

    explicit CTabView(QWidget* parent = nullptr);

    QTabBar* Tabs() const { return m_tabs; }
    // The part of the view below the tabs.
    QRect ClientRect() const;

protected:
    // The selection changed; by default the view updates itself with kSelChangeHint.
    virtual void OnSelChange();
    // The selection is about to change (a click on another tab, an arrow key); it is never refused.
    virtual void OnSelChanging() {}
    virtual void OnTabClick() {}
    virtual void OnTabRightClick() {}
    virtual void OnTabKeyDown(int key, Qt::KeyboardModifiers modifiers) {}
    // The view's own update; by default it repaints.
    virtual void OnUpdate(int hint) { update(); }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabBar* m_tabs;
};

}  // namespace quon
