// The time-axis view's own commands on the frame's toolbar and status bar: they act on the active pane.
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"

#include <QAction>

#include <algorithm>

namespace quon {

// Needs the frame's actions to exist already, and must run once, since a second run would connect
// each command twice.
void CWaveChildFrame::ConnectViewCommands()
{
    const auto& ids = CWaveView::ViewCommandIds();
    for (const auto& [id, action] : FrameActions()) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            continue;
        action->setCheckable(CWaveView::IsViewCheckedCommand(id));
        connect(action, &QAction::triggered, this, [this, id = id] {
            // The pane is looked up when the command fires, so the same action follows a change of
            // active pane.
            if (CWaveView* view = ActivePaneView())
                view->OnViewCommand(id);
            // A checkable action toggles itself on a click; this sets it back to the view's real
            // state.
            UpdateCommandUI();
        });
    }
}

// Without an active pane, or when the view does not know the command, the action is disabled and
// unchecked.
void CWaveChildFrame::UpdateViewCommandUI()
{
    CWaveView* view = ActivePaneView();
    const auto& ids = CWaveView::ViewCommandIds();
    for (const auto& [id, action] : FrameActions()) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            continue;
        CWaveView::CommandState state;
        const bool known = view && view->OnUpdateViewCommand(id, state);
        action->setEnabled(known && state.enabled);
        if (action->isCheckable())
            action->setChecked(known && state.checked);
    }
}

void CWaveChildFrame::OnStatusBarCommand(int id)
{
    CWaveView* view = ActivePaneView();
    const auto& ids = CWaveView::ViewCommandIds();
    // A view command that is disabled ends here and is not passed on; without an active pane it is
    // posted like any other.
    if (view && std::find(ids.begin(), ids.end(), id) != ids.end()) {
        CWaveView::CommandState state;
        if (view->OnUpdateViewCommand(id, state) && state.enabled)
            view->OnViewCommand(id);
        UpdateCommandUI();
        return;
    }
    emit commandPosted(id);
}

}  // namespace quon
