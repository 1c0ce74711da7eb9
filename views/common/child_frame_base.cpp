/*
 * Carries the shared life of a document window: construction sizes it from its profile section and
 * creates the inner main window, and closing writes the bars' visibility back to that section. The
 * derived frame hands over its bars through RestoreBars and may start size tracking with
 * TrackSizing. Progress, range text and sizing calls do nothing while their target is null, but
 * the bar toggles and closeEvent need both bars set. The closing flag ties closeEvent to
 * OtherOpenFramesOfKind, so a window on its way out does not count as open.
 */
#include "views/common/child_frame_base.h"

#include "common/profile.h"
#include "platform/frame_sizing.h"
#include "platform/window_placement.h"
#include "views/common/wave_status_bar.h"

#include <QAction>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QResizeEvent>

namespace quon {

CChildFrameBase::CChildFrameBase(IFrameHost& host, CQuonDoc& doc, std::shared_ptr<void> owner,
                                 const ChildFrameSpec& spec)
    : host_(host), doc_(doc), owner_(std::move(owner)), spec_(spec)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (!spec_.minimumSize.isEmpty())
        setMinimumSize(spec_.minimumSize);
    // The stored size of the last frame; its position only for the files of the slide list.
    ApplyStoredFrameSize(host_.GetProfile(), spec_.section, *this, host_.IsSlideOpening(), spec_.fallbackSize,
                         spec_.minimumSize);
    inner_ = new QMainWindow;
    inner_->setWindowFlags(Qt::Widget);
    LeaveKeysToProgram(*this);
}

CChildFrameBase::~CChildFrameBase()
{
    // Does nothing after TearDownFrame, which leaves the pointer null; otherwise the inner window
    // goes here.
    delete inner_;
}

// The order matters: sizing stops first so that no relayout reaches views being taken down, the
// placement is read while the frame is still whole, and the views leave the document before they
// are deleted with the inner window.
void CChildFrameBase::TearDownFrame(const std::function<void()>& detachViews)
{
    if (sizeMove_)
        sizeMove_->Stop();
    SavePlacement();
    if (detachViews)
        detachViews();
    delete inner_;
    inner_ = nullptr;
}

void CChildFrameBase::SetWindowNumber(int number)
{
    windowNumber_ = number;
    OnUpdateFrameTitle();
}

void CChildFrameBase::SavePlacement()
{
    SaveWindowPlacement(host_.GetProfile(), spec_.section, *this);
}

void CChildFrameBase::ShowStored()
{
    if (spec_.fitsDocumentArea)
        FitFrameWithoutStoredSize(host_.GetProfile(), spec_.section, *this, spec_.minimumSize);
    // A section without the entry reads as 1 and gets the plain show.
    if (host_.GetProfile().GetInt(spec_.section, "CmdShow", 1) == 3)
        showMaximized();
    else
        show();
}

// ---------------------------------------------------------------------------------------------------------
// Bars

void CChildFrameBase::RestoreBars(QWidget* toolBar, QWidget* statusBar, CWaveStatusBar* waveStatus)
{
    toolBar_ = toolBar;
    statusBar_ = statusBar;
    waveStatus_ = waveStatus;
    const Profile& profile = host_.GetProfile();
    // Both bars must be non-null here; only the wave status bar may be missing. An absent entry
    // counts as visible.
    toolBar_->setVisible(profile.GetInt(spec_.section, "ShowToolBar", 1) != 0);
    statusBar_->setVisible(profile.GetInt(spec_.section, "ShowStatusBar", 1) != 0);
}

void CChildFrameBase::AddFrameAction(int id, QAction* action)
{
    actions_[id] = action;
}

QAction* CChildFrameBase::Action(int id) const
{
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void CChildFrameBase::UpdateBarCommands()
{
    if (QAction* a = Action(spec_.toolBarCommand)) {
        a->setEnabled(true);
        // isHidden() tells whether the bar itself was hidden, whereas isVisible() would also be
        // false while the frame is not yet on screen. The toggles and closeEvent rely on the same
        // distinction.
        a->setChecked(toolBar_ && !toolBar_->isHidden());
    }
    if (QAction* a = Action(spec_.statusBarCommand)) {
        a->setEnabled(true);
        a->setChecked(statusBar_ && !statusBar_->isHidden());
    }
}

void CChildFrameBase::OnToolBar()
{
    toolBar_->setVisible(toolBar_->isHidden());
    UpdateCommandUI();
}

void CChildFrameBase::OnStatusBar()
{
    statusBar_->setVisible(statusBar_->isHidden());
    UpdateCommandUI();
}

void CChildFrameBase::UpdateStatusBar(const CWaveHeadInfo* header, bool icons)
{
    if (!waveStatus_)
        return;
    if (icons)
        waveStatus_->SetHeaderIcons(header);
    waveStatus_->SetHeaderTexts(header);
}

void CChildFrameBase::DisplayProgress(bool show)
{
    if (waveStatus_)
        waveStatus_->DisplayProgress(show);
}

void CChildFrameBase::SetProgressRange(int low, int high)
{
    if (waveStatus_)
        waveStatus_->SetProgressRange(low, high);
}

void CChildFrameBase::StepProgress()
{
    if (waveStatus_)
        waveStatus_->StepProgress();
}

void CChildFrameBase::SetRangeText(const QString& text)
{
    if (waveStatus_)
        waveStatus_->SetRangeText(text);
}

// ---------------------------------------------------------------------------------------------------------
// Closing and sizing

std::vector<CChildFrameBase*> CChildFrameBase::OtherOpenFramesOfKind() const
{
    std::vector<CChildFrameBase*> others;
    if (QMdiArea* area = mdiArea())
        for (QMdiSubWindow* window : area->subWindowList()) {
            auto* frame = qobject_cast<CChildFrameBase*>(window);
            // The cast gives null for subwindows of other classes. Documents are compared by
            // address, so two frames match only when they share the same document object.
            if (frame && frame != this && !frame->closing_ && &frame->doc_ == &doc_ && frame->spec_.kind == spec_.kind)
                others.push_back(frame);
        }
    return others;
}

void CChildFrameBase::closeEvent(QCloseEvent* event)
{
    // Set before OnFrameClosing so that a search for other open frames made during the closing
    // already leaves this one out.
    closing_ = true;
    OnFrameClosing();
    Profile& profile = host_.GetProfile();
    profile.WriteInt(spec_.section, "ShowToolBar", toolBar_->isHidden() ? 0 : 1);
    profile.WriteInt(spec_.section, "ShowStatusBar", statusBar_->isHidden() ? 0 : 1);
    host_.SetFrameType(spec_.kind);
    QMdiSubWindow::closeEvent(event);
    // The base handler decides whether the close is accepted; after a refusal the flag drops back
    // and the frame counts as open again.
    closing_ = event->isAccepted();
    if (event->isAccepted() && onClosed)
        onClosed();
}

void CChildFrameBase::TrackSizing(int settleMs, std::function<void(bool)> sizing, std::function<void()> relayout)
{
    sizeMove_ = new CSizeMoveTracker(*this, settleMs, std::move(sizing), std::move(relayout));
}

void CChildFrameBase::showEvent(QShowEvent* event)
{
    QMdiSubWindow::showEvent(event);
    // On the first show the status bar's panes have their texts and the shown bar its layout: a new window
    // whose last panes (the displayed range, the window a table follows) would run past its edge is made
    // wide enough for them.
    if (!shownOnce_) {
        shownOnce_ = true;
        // The width asked for is the bar's hint plus what the frame has around the bar: with a
        // hint of 700, a frame of 620 and a bar of 600, it is 720. A hidden bar uses up the one
        // chance without widening.
        if (statusBar_ && statusBar_->isVisible())
            WidenFrameWithoutStoredSize(host_.GetProfile(), spec_.section, *this,
                                        statusBar_->minimumSizeHint().width() + width() - statusBar_->width());
    }
    if (sizeMove_)
        sizeMove_->OnShown();
}

void CChildFrameBase::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    if (sizeMove_)
        sizeMove_->OnResized(*event);
}

bool CChildFrameBase::IsSizing() const { return sizeMove_ && sizeMove_->IsSizing(); }

void CChildFrameBase::EndSizeMove()
{
    if (sizeMove_)
        sizeMove_->EndSizeMove();
}

}  // namespace quon
