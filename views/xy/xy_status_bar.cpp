/*
 * Fills the panes of the XY status bar from a recording's header and turns a double click on the
 * range pane into a command. Icons should be set before texts, since the text fitting depends on
 * them.
 */
#include "views/xy/xy_status_bar.h"

#include "platform/text_codec.h"
#include "views/common/core/wave_frame_texts.h"
#include "views/xy/core/xy_frame_texts.h"

#include <QMouseEvent>

namespace quon {

namespace {

constexpr int kProgressControlId = 79;

}  // namespace

bool CXyStatusBar::Create(QMainWindow* parent)
{
    return CreateBar(parent, kXyStatusIndicators, kXyStatusRangePane, kXyStatusProgressPane, kProgressControlId);
}

// Without a header the panes keep the icons they have, and just the progress pane is reset.
void CXyStatusBar::SetHeaderIcons(const CWaveHeadInfo* header)
{
    if (header) {
        const std::array<int, 5> icons = XyStatusIcons(header);
        for (int pane = 0; pane < 5; ++pane)
            SetPaneIconNumber(pane, icons[static_cast<std::size_t>(pane)]);
    }
    SetPaneWidth(kXyStatusProgressPane, 100);
    SetPaneText(kXyStatusProgressPane, QString());
}

void CXyStatusBar::SetHeaderTexts(const CWaveHeadInfo* header)
{
    const std::array<std::string, 4> texts = XyStatusTexts(header);
    for (int pane = 0; pane < 4; ++pane) {
        const QString text = DecodeText(texts[static_cast<std::size_t>(pane)]);
        // Fitting has to know whether an icon shares the pane with the text.
        if (header)
            SetPaneTextFit(pane, text, PaneIconNumber(pane) != kStatusNoIcon);
        else
            SetPaneText(pane, text);
    }
    // With a header the range pane is left alone, because the view writes it through
    // UpdateRangeText.
    if (!header)
        SetPaneText(kXyStatusRangePane, QStringLiteral(" - "));
}

void CXyStatusBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (HitTestPane(event->position().toPoint()) == kXyStatusRangePane)
        emit commandPosted(ID_SYNTHESIS_RANGE);
    CIconStatusBar::mouseDoubleClickEvent(event);
}

void CXyStatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The time-axis window's range popup has no place here.
    CIconStatusBar::mouseReleaseEvent(event);
}

}  // namespace quon
