#pragma once
// What the comment-mode tests of time-axis and XY windows reach in a window: its view as the base both
// share, a point inside its first graph, its own toolbar button for a command, and a comment placed there.
#include "common/rect.h"
#include "platform/command_ids.h"
#include "views/common/child_frame_base.h"
#include "views/common/core/wave_layout.h"
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"
#include "views/xy/xy_child_frame.h"
#include "views/xy/xy_view.h"

#include "platform/text_codec.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// A comment placed as the user places one: the window's Cmt button, then a drag in the view's first graph.
// The comment's in-place edit, open for typing; null when none came.
inline QWidget* PlaceCommentByDrag(QMdiSubWindow* window, CWaveBaseView* view)
{
    QToolButton* comment = Button(window, ID_MODE_COMMENT);
    if (!comment)
        return nullptr;
    QTest::mouseClick(comment, Qt::LeftButton);
    const QPoint from = InGraph(view, 20, 20), to = InGraph(view, 140, 60);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    return view->CommentEdit();
}

// A comment with `text` placed in `window` by its Cmt button and a drag, the mode ended by the button.
inline void PlaceTypedComment(QMdiArea* area, QMdiSubWindow* window, const QString& text)
{
    area->setActiveSubWindow(window);
    CWaveBaseView* view = ViewOf(window);
    ASSERT_TRUE(view);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
    QWidget* edit = PlaceCommentByDrag(window, view);
    ASSERT_TRUE(edit);
    QTest::keyClicks(edit, text);
    QTest::mouseClick(Button(window, ID_MODE_COMMENT), Qt::LeftButton);
    ASSERT_FALSE(view->CommentEdit());
}

// The texts of the comments the window's view holds, sorted.
inline std::vector<QString> CommentTexts(QMdiSubWindow* window)
{
    std::vector<QString> texts;
    if (CWaveBaseView* view = ViewOf(window))
        for (const auto& c : view->Comments())
            texts.push_back(DecodeText(c->text));
    std::sort(texts.begin(), texts.end());
    return texts;
}

}  // namespace quon::test
