#pragma once
// What the comment-mode tests of time-axis and XY windows reach in a window: its view as the base both
// share, a point inside its first graph and its own toolbar button for a command.
#include "common/rect.h"
#include "views/common/child_frame_base.h"
#include "views/common/core/wave_layout.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"
#include "views/xy/xy_child_frame.h"
#include "views/xy/xy_view.h"

#include <QMdiSubWindow>
#include <QPoint>
#include <QToolButton>

namespace quon::test {

inline CWaveBaseView* ViewOf(QMdiSubWindow* window)
{
    if (auto* wave = qobject_cast<CWaveChildFrame*>(window))
        return wave->ActivePaneView();
    if (auto* xy = qobject_cast<CXyChildFrame*>(window))
        return xy->View();
    return nullptr;
}

// A point inside the first graph, as the view's client point.
inline QPoint InGraph(CWaveBaseView* view, int dx, int dy)
{
    if (auto* wave = dynamic_cast<CWaveView*>(view)) {
        const Rect g = wave->Layout().graph[0];
        return QPoint(g.left + dx, g.top + dy) + CWaveView::ImageOrigin();
    }
    const Rect g = static_cast<CXyView*>(view)->Layout().graphs[0].graph;
    return QPoint(g.left + dx, g.top + dy) + CXyView::ImageOrigin();
}

inline QToolButton* Button(QMdiSubWindow* window, int id)
{
    const QAction* action = static_cast<CChildFrameBase*>(window)->Action(id);
    for (QToolButton* b : window->findChildren<QToolButton*>())
        if (action && b->defaultAction() == action)
            return b;
    return nullptr;
}

}  // namespace quon::test
