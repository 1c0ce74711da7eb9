/*
 * Builds a row of panes from a list of indicators and keeps them in m_panes in the same order, so
 * a pane is addressed by its index from 0. PaneAt does the bounds check for the methods that take
 * an index: with a bad one setters do nothing and getters return -1, an empty text or an empty
 * rectangle. A pane's fitted flag ties text, icon and width together: SetPaneTextFit sets it,
 * SetPaneWidth clears it, and SetPaneIcon reads it to decide whether to measure again.
 */
#include "platform/status_bar_ex.h"

#include "platform/system_helpers.h"
#include "resources/string_table.h"

#include <QMainWindow>
#include <QPainter>

namespace quon {

// One pane: an optional 16 x 16 icon followed by its text, clipped to the pane's width.
class CStatusBarEx::Pane final : public QWidget {
public:
    Pane(int id, QWidget* parent) : QWidget(parent), m_id(id) {}

    int Id() const { return m_id; }
    QString Text() const { return m_text; }
    void SetText(const QString& text)
    {
        m_text = text;
        update();
    }
    void SetIcon(const QIcon& icon)
    {
        m_icon = icon;
        update();
    }
    bool HasIcon() const { return !m_icon.isNull(); }
    // Whether the pane's width follows its text.
    bool fitted = false;
    // Gives the layout a width while none has been fixed: a text 40 pixels wide with an icon asks
    // for 56. The height is at least 16, so that the icon is not cut.
    QSize sizeHint() const override
    {
        int w = fontMetrics().horizontalAdvance(m_text);
        if (!m_icon.isNull())
            w += kIconSpace;
        return {w, std::max(fontMetrics().height(), 16)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        int x = 0;
        if (!m_icon.isNull()) {
            // Centred vertically: in a pane 22 pixels high the icon starts at y = 3.
            m_icon.paint(&p, QRect(0, (height() - 16) / 2, 16, 16));
            x = kIconSpace;
        }
        p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }

private:
    int m_id;
    QString m_text;
    QIcon m_icon;
};

CStatusBarEx::CStatusBarEx(QWidget* parent) : QStatusBar(parent)
{
    setContextMenuPolicy(Qt::PreventContextMenu);
    setSizeGripEnabled(false);
}

bool CStatusBarEx::Create(QMainWindow* parent, int id, std::span<const int> indicators)
{
    if (!parent)
        return false;
    setObjectName(QStringLiteral("statusbar_%1").arg(id));
    parent->setStatusBar(this);
    SetIndicators(indicators);
    return true;
}

// Replaces the whole row, so texts, tips, icons and widths set on the earlier panes are lost and
// have to be set again.
void CStatusBarEx::SetIndicators(std::span<const int> indicators)
{
    for (Pane* p : m_panes) {
        // removeWidget only takes the pane out of the bar and hides it; the delete has to follow.
        removeWidget(p);
        delete p;
    }
    m_panes.clear();
    delete m_rest;
    // With a message pane no new filler is made below, and a stale pointer would be deleted again
    // on the next call.
    m_rest = nullptr;
    // A first pane without an indicator is the message pane and takes the room the others leave; otherwise
    // the panes stand side by side from the left, each as wide as its text, and the room is left at the end.
    const bool messagePane = !indicators.empty() && indicators[0] == 0;
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        auto* pane = new Pane(indicators[i], this);
        m_panes.push_back(pane);
        if (i == 0 && messagePane)
            addWidget(pane, 1);
        else
            addPermanentWidget(pane);
        if (indicators[i] != 0)
            SetPaneTextFit(static_cast<int>(i), QString::fromStdString(LoadString(indicators[i])), false);
    }
    if (!messagePane) {
        m_rest = new QWidget(this);
        addPermanentWidget(m_rest, 1);
    }
}

CStatusBarEx::Pane* CStatusBarEx::PaneAt(int pane) const
{
    // The test for a negative index comes before the cast, which would turn -1 into a huge
    // position.
    return pane >= 0 && pane < PaneCount() ? m_panes[static_cast<std::size_t>(pane)] : nullptr;
}

int CStatusBarEx::PaneId(int pane) const
{
    const Pane* p = PaneAt(pane);
    return p ? p->Id() : -1;
}

QString CStatusBarEx::PaneText(int pane) const
{
    const Pane* p = PaneAt(pane);
    return p ? p->Text() : QString();
}

void CStatusBarEx::SetPaneText(int pane, const QString& text)
{
    if (Pane* p = PaneAt(pane))
        p->SetText(text);
}

void CStatusBarEx::SetPaneTip(int pane, const QString& tip)
{
    if (Pane* p = PaneAt(pane))
        p->setToolTip(tip);
}

void CStatusBarEx::SetPaneIcon(int pane, const QIcon& icon)
{
    if (Pane* p = PaneAt(pane)) {
        // Read before the icon is cleared below; afterwards the old state would be gone.
        const bool hadIcon = p->HasIcon();
        p->SetIcon(QIcon());
        p->SetIcon(icon);
        // A pane fitted to its text before its icon came (or went) is fitted again, so that the text's end
        // stays inside it.
        if (p->fitted && p->HasIcon() != hadIcon)
            SetPaneTextFit(pane, p->Text(), p->HasIcon());
    }
}

// The width is measured here once and then fixed. A later SetPaneText changes the text but not the
// width, so text that may grow has to come through this method again.
void CStatusBarEx::SetPaneTextFit(int pane, const QString& text, bool hasIcon)
{
    Pane* p = PaneAt(pane);
    if (!p)
        return;
    int width = QFontMetrics(font()).horizontalAdvance(text);
    if (hasIcon && m_iconSpace)
        width += kIconSpace;
    p->setFixedWidth(width);
    p->fitted = true;
    p->SetText(text);
}

void CStatusBarEx::SetPaneWidth(int pane, int width)
{
    if (Pane* p = PaneAt(pane)) {
        p->setFixedWidth(width);
        p->fitted = false;
    }
}

QRect CStatusBarEx::PaneRect(int pane) const
{
    const Pane* p = PaneAt(pane);
    return p ? p->geometry() : QRect();
}

int CStatusBarEx::HitTestPane(const QPoint& point) const
{
    // A pane's geometry is relative to its parent, the bar, so the point is compared without
    // mapping.
    for (int i = 0; i < PaneCount(); ++i) {
        if (m_panes[static_cast<std::size_t>(i)]->geometry().contains(point))
            return i;
    }
    return -1;
}

// Icons land in the order of the id arrays, so Group19Icon(2) is the icon of id 417; id 146 stands
// at two positions and is loaded for both. Clearing first keeps a second call from appending.
// Until the first call the vectors are empty and the getters' at() throws.
void CIconStatusBar::LoadIcons(IconLoader load)
{
    const auto get = [&](int id) { return load ? load(id) : LoadSmallIcon(id); };
    m_group19.clear();
    m_group8.clear();
    m_single.clear();
    for (int id : kGroup19Ids)
        m_group19.push_back(get(id));
    for (int id : kGroup8Ids)
        m_group8.push_back(get(id));
    for (int id : kSingleIds)
        m_single.push_back(get(id));
}

}  // namespace quon
