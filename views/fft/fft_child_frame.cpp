/*
 * Assembles the FFT subwindow: an inner main window carries the view, a toolbar and a status bar,
 * and is set as the subwindow's widget. The destructor takes the inner window down explicitly.
 */
#include "views/fft/fft_child_frame.h"

#include "platform/command_ids.h"
#include "platform/status_bar_ex.h"
#include "platform/tool_bar_ex.h"
#include "views/fft/fft_view.h"

#include <QAction>
#include <QMainWindow>

namespace quon {

CFftChildFrame::CFftChildFrame(std::shared_ptr<void> owner) : owner_(std::move(owner))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("FFT"));
    inner_ = new QMainWindow;
    // A QMainWindow is a top-level window by default; this flag makes it an embedded widget.
    inner_->setWindowFlags(Qt::Widget);
    view_ = new CFftView;
    inner_->setCentralWidget(view_);

    // The view has no handler for Refresh: the button stays disabled.
    refresh_ = new QAction(QStringLiteral("Refresh"), this);
    refresh_->setObjectName(QString::number(ID_REFRESH));
    refresh_->setToolTip(QStringLiteral("Update Screen"));
    refresh_->setStatusTip(QStringLiteral("Update waveform screen"));
    refresh_->setEnabled(false);
    toolBar_ = new CToolBarEx(inner_);
    const int buttons[] = {ID_REFRESH};
    // There is one button, so the lookup ignores the id.
    toolBar_->Create(inner_, 296, buttons, [this](int) { return refresh_; });

    statusBar_ = new CIconStatusBar(inner_);
    const int panes[] = {20080};
    statusBar_->Create(inner_, 89, panes);
    statusBar_->LoadIcons();
    setWidget(inner_);
    resize(640, 480);
}

CFftChildFrame::~CFftChildFrame()
{
    // Deleted here so that the view and bars are gone before the members, among them the shared
    // owner_, are released.
    delete inner_;
    inner_ = nullptr;
}

}  // namespace quon
