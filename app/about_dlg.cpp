/*
 * Builds a small box with a cycling icon and two text lines. The setters only store ids and the
 * period; pixmaps are loaded on the first show and the texts on each show, so the setters come
 * first. Showing also starts the timer, whose ticks advance the shared index and repaint the icon
 * label, and hiding stops it.
 */
#include "app/about_dlg.h"

#include "platform/system_helpers.h"
#include "resources/string_table.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace quon {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About TAVIK Quonview for 6121"));
    setObjectName(QStringLiteral("100"));
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("1649"));
    m_icon->setFixedSize(32, 32);
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("1650"));
    m_second = new QLabel(this);
    m_second->setObjectName(QStringLiteral("1651"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(m_version, 0, 1);
    grid->addWidget(m_second, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CAboutDlg::NextIcon);
    setMinimumWidth(TitleWidth());
}

int CAboutDlg::TitleWidth() const
{
    // The caption whole in a title bar: window managers set it in the bold face of the window font, beside
    // the window's icon and its three buttons, each about as wide as the bar is high.
    QFont caption = font();
    caption.setBold(true);
    const int bar = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), QFontMetrics(caption).height());
    // Five bar heights cover the icon, the three buttons and one to spare; a 30-pixel bar adds 150
    // to the text width.
    return QFontMetrics(caption).horizontalAdvance(windowTitle()) + 5 * bar;
}

void CAboutDlg::SetIcons(const std::vector<int>& ids)
{
    // With 20 ids the first 16 stay. The index goes back to 0 so that it fits the new list.
    m_iconIds.assign(ids.begin(), ids.begin() + std::min<std::size_t>(ids.size(), kMaxIcons));
    m_current = 0;
}

void CAboutDlg::SetTextIds(int versionId, int secondId)
{
    m_versionId = versionId;
    m_secondId = secondId;
}

void CAboutDlg::SetTimer(int id, int periodMs)
{
    m_timerId = id;
    m_periodMs = periodMs;
}

void CAboutDlg::showEvent(QShowEvent* event)
{
    if (m_pixmaps.empty()) {
        const QIcon fallback = style()->standardIcon(QStyle::SP_MessageBoxInformation);
        for (int id : m_iconIds) {
            const QIcon icon = LoadSmallIcon(id);
            // An id without an icon gets the standard one, so the pixmaps match the ids one for
            // one and m_current indexes both.
            m_pixmaps.push_back((icon.isNull() ? fallback : icon).pixmap(32, 32));
        }
    }
    m_version->setText(QString::fromStdString(LoadString(m_versionId)));
    m_second->setText(QString::fromStdString(LoadString(m_secondId)));
    ShowIcon();
    if (!m_iconIds.empty())
        m_timer->start(m_periodMs);
    QDialog::showEvent(event);
}

void CAboutDlg::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QDialog::hideEvent(event);
}

void CAboutDlg::NextIcon()
{
    // The modulo below would divide by zero on an empty list; with three ids the index runs 0, 1,
    // 2, 0.
    if (m_iconIds.empty())
        return;
    m_current = (m_current + 1) % static_cast<int>(m_iconIds.size());
    ShowIcon();
}

void CAboutDlg::ShowIcon()
{
    // No pixmaps exist before the first show, so an earlier tick moves only the index.
    if (m_current < static_cast<int>(m_pixmaps.size()))
        m_icon->setPixmap(m_pixmaps[m_current]);
}

}  // namespace quon
