/*
 * Fills the panes of a waveform window's status bar from a recording's header, lays a progress bar
 * over one pane, and turns mouse clicks on panes into commandPosted signals. CreateBar must run
 * first, because it stores the pane numbers and makes the progress bar the later calls use. The
 * icon number kept for each pane decides whether room for an icon is reserved when its text is
 * fitted, so SetHeaderIcons belongs before SetHeaderTexts.
 */
#include "views/common/wave_status_bar.h"

#include "formats/wave_head_info.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"
#include "views/common/core/wave_frame_texts.h"

#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>

namespace quon {

namespace {

constexpr int kRangeIconResource = 429;
constexpr int kProgressControlId = 78;

}  // namespace

CWaveStatusBar::CWaveStatusBar(QWidget* parent) : CIconStatusBar(parent) {}

bool CWaveStatusBar::Create(QMainWindow* parent)
{
    return CreateBar(parent, kWaveStatusIndicators, kWaveStatusRangePane, kWaveStatusProgressPane, kProgressControlId);
}

bool CWaveStatusBar::CreateBar(QMainWindow* parent, std::span<const int> indicators, int rangePane, int progressPane,
                               int progressId)
{
    // The result is only kept for the caller; icons and progress bar are set up whatever it is.
    const bool created = CStatusBarEx::Create(parent, 0, indicators);
    rangePane_ = rangePane;
    progressPane_ = progressPane;
    LoadIcons();
    rangeIcon_ = LoadSmallIcon(kRangeIconResource);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QString::number(progressId));
    progress_->setTextVisible(false);
    // The empty rectangle is a placeholder, since DisplayProgress takes the real one from the pane
    // each time it shows the bar.
    progress_->setGeometry(QRect());
    progress_->hide();
    return created;
}

// Maps ranges of the icon table to the icon groups. The numbers between the ranges (8, 9, 29 and
// 35) fall through to the null icon.
QIcon CWaveStatusBar::IconOf(int number) const
{
    if (number >= 0 && number <= 7)
        return Group8Icon(number);
    if (number >= 10 && number <= 28)
        return Group19Icon(number - 10);
    if (number >= 30 && number <= 34)
        return SingleIcon(number - 30);
    // Number 35 is skipped, so the offset grows by one: 34 gives single icon 4 and 36 gives single
    // icon 5.
    if (number >= 36 && number <= 38)
        return SingleIcon(number - 31);
    if (number == kStatusRangeIcon)
        return rangeIcon_;
    return {};
}

int CWaveStatusBar::PaneIconNumber(int pane) const
{
    // Only panes 0 to 7 have a stored number; the bounds check lets SetRangeText ask about a range
    // pane beyond them.
    return pane >= 0 && pane < 8 ? paneIcons_[pane] : kStatusNoIcon;
}

void CWaveStatusBar::SetPaneIconNumber(int pane, int number)
{
    // The pane must be 0 to 7, as it indexes the array directly. The number is stored along with
    // the icon because the text fitting reads it later.
    paneIcons_[pane] = number;
    SetPaneIcon(pane, IconOf(number));
}

void CWaveStatusBar::SetHeaderIcons(const CWaveHeadInfo* header)
{
    // With a null header the panes keep the icons they had.
    if (header) {
        const std::array<int, 8> icons = WaveStatusIcons(header);
        for (int pane = 0; pane < 8; ++pane)
            SetPaneIconNumber(pane, icons[static_cast<std::size_t>(pane)]);
    }
    SetPaneWidth(progressPane_, 100);
    SetPaneText(progressPane_, QString());
}

void CWaveStatusBar::SetHeaderTexts(const CWaveHeadInfo* header)
{
    const std::array<std::string, 7> texts = WaveStatusTexts(header);
    for (const int pane : {0, 1, 2, 4, 5, 6, 3}) {
        const QString text = DecodeText(texts[static_cast<std::size_t>(pane)]);
        // Fitting applies only to real header texts; the null-header texts leave the pane widths
        // to SetPaneText.
        if (header)
            SetPaneTextFit(pane, text, paneIcons_[pane] != kStatusNoIcon);
        else
            SetPaneText(pane, text);
    }
}

void CWaveStatusBar::SetRangeText(const QString& text)
{
    SetPaneTextFit(rangePane_, text, PaneIconNumber(rangePane_) != kStatusNoIcon);
}

void CWaveStatusBar::DisplayProgress(bool show)
{
    if (!progress_)
        return;
    if (!show) {
        progress_->hide();
        return;
    }
    QRect r = PaneRect(progressPane_);
    // Leaves a one-pixel margin so the pane's edge stays visible: a 100 x 20 pane gives a 98 x 18
    // bar. Panes of 3 pixels or less are used whole.
    if (r.width() > 3 && r.height() > 3)
        r.adjust(1, 1, -1, -1);
    progress_->setGeometry(r);
    // Back to the minimum, so that a new drawing does not start from where the last one ended.
    progress_->setValue(progress_->minimum());
    progress_->show();
    progress_->raise();
}

void CWaveStatusBar::SetProgressRange(int low, int high)
{
    if (!progress_)
        return;
    progress_->setRange(low, high);
}

void CWaveStatusBar::StepProgress()
{
    // Steps while the bar is hidden are dropped. The minimum stops at the end of the range,
    // because QProgressBar ignores values outside it.
    if (progress_ && progress_->isVisible())
        progress_->setValue(std::min(progress_->maximum(), progress_->value() + 1));
}

void CWaveStatusBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    switch (HitTestPane(event->position().toPoint())) {
    case 4: emit commandPosted(ID_SHOW_GPS_POSITION); break;
    case kWaveStatusRangePane: emit commandPosted(ID_SET_DISPLAY_RANGE); break;
    default: CIconStatusBar::mouseDoubleClickEvent(event); break;
    }
}

void CWaveStatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton || HitTestPane(event->position().toPoint()) != kWaveStatusRangePane) {
        CIconStatusBar::mouseReleaseEvent(event);
        return;
    }
    QMenu menu(window());
    menu.setObjectName(QStringLiteral("__STATUSBAR_RANGE__"));
    const auto add = [&](const char* text, int id) {
        QAction* a = menu.addAction(QString::fromLatin1(text));
        // An unset callback counts as enabled; it has to be tested first, since calling an empty
        // std::function throws.
        a->setEnabled(!isCommandEnabled || isCommandEnabled(id));
        connect(a, &QAction::triggered, this, [this, id] { emit commandPosted(id); });
    };
    add("Between &AB Cursor", ID_RANGE_BETWEEN_AB);
    add("Between Range Cur&sor", ID_RANGE_BETWEEN_SECTION);
    menu.addSeparator();
    add("&Reset", ID_RANGE_RESET);
    // Blocks until the menu closes, which is why the menu can live on the stack; commandPosted is
    // emitted before this returns.
    menu.exec(event->globalPosition().toPoint());
}

}  // namespace quon
