#pragma once
// Base of every frame's status bar: panes made from an indicator list, pane icons, panes fitted to their
// text and a pane hit test. A right click on the bar does nothing.
#include <QIcon>
#include <QStatusBar>

#include <span>
#include <vector>

class QMainWindow;

namespace quon {

class CStatusBarEx : public QStatusBar {
    Q_OBJECT
public:
    // Extra width of a pane that shows an icon before its text.
    static constexpr int kIconSpace = 16;

    explicit CStatusBarEx(QWidget* parent = nullptr);

    // Becomes `parent`'s status bar with one pane per indicator. An indicator 0 is a plain pane (as the first
    // pane it takes the room the others leave); any other takes the string-table text of its id and is
    // fitted to it. Without such a first pane the panes stand from the left and the room is at the end.
    bool Create(QMainWindow* parent, int id, std::span<const int> indicators);
    void SetIndicators(std::span<const int> indicators);

    int PaneCount() const { return static_cast<int>(m_panes.size()); }
    int PaneId(int pane) const;
    QString PaneText(int pane) const;
    void SetPaneText(int pane, const QString& text);
    void SetPaneTip(int pane, const QString& tip);
    // Clears the pane's icon, then shows `icon` (a null icon leaves it without).
    void SetPaneIcon(int pane, const QIcon& icon);
    // Sets the text and makes the pane exactly as wide as it in the bar's font, plus kIconSpace when the
    // pane has an icon and icon space is on.
    void SetPaneTextFit(int pane, const QString& text, bool hasIcon);
    void SetPaneWidth(int pane, int width);
    QRect PaneRect(int pane) const;
    // Index of the first pane whose rectangle holds `point` (bar coordinates); -1 when none does.
    int HitTestPane(const QPoint& point) const;

    // Whether fitted panes with an icon get kIconSpace; on by default.
    void SetIconSpace(bool on) { m_iconSpace = on; }

private:
    class Pane;
    Pane* PaneAt(int pane) const;

    std::vector<Pane*> m_panes;
    QWidget* m_rest = nullptr;  // the room right of the last pane, when no pane takes it
    bool m_iconSpace = true;
};

// The child frames' status bars: CStatusBarEx with a fixed set of 16 x 16 icons that the derived bars
// pick by group and position.
class CIconStatusBar : public CStatusBarEx {
    Q_OBJECT
public:
    static constexpr int kGroup19Ids[19] = {416, 143, 417, 142, 141, 144, 145, 146, 418, 419,
                                            205, 206, 300, 146, 434, 437, 439, 442, 444};
    static constexpr int kGroup8Ids[8] = {150, 151, 152, 440, 384, 158, 383, 415};
    static constexpr int kSingleIds[8] = {381, 162, 163, 382, 164, 433, 302, 301};

    explicit CIconStatusBar(QWidget* parent = nullptr) : CStatusBarEx(parent) {}

    using IconLoader = QIcon (*)(int resourceId);
    // Loads every icon through `load`; by default with LoadSmallIcon.
    void LoadIcons(IconLoader load = nullptr);

    QIcon Group19Icon(int i) const { return m_group19.at(i); }
    QIcon Group8Icon(int i) const { return m_group8.at(i); }
    QIcon SingleIcon(int i) const { return m_single.at(i); }

private:
    std::vector<QIcon> m_group19;
    std::vector<QIcon> m_group8;
    std::vector<QIcon> m_single;
};

}  // namespace quon
