// The time-axis view's state in the document's header: the stores before a template, a split, a further
// window or the frame's close, the template commands, the section setter, the range text and the
// calculation settings.
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view_p.h"

#include "document/wave_setting_file.h"
#include "views/common/core/wave_header_store.h"

#include <QGuiApplication>

#include <typeinfo>

namespace quon {

namespace {

// Holds the wait pointer for the length of a scope. Qt keeps override cursors on a stack, so each
// set needs exactly one restore: the destructor gives it on every return path, and copying is
// deleted because a copy would restore a second time.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

void CWaveView::StoreStateToHeader(CWaveHeadInfo& header, HeadViewState& view)
{
    StoreViewSettingsToHeader(header, view);
    StoreCursorsToHeader(view);
    FeedbackWaveCommentInfoToHead(view);
    StoreSaveRangeToHeader(header, view);
}

// The view's state goes into the header before the file is read over it, because
// SetupViewFromHeader afterwards takes the view back from that same header. A failed read returns
// before that step, so the view's layout and title are left alone.
bool CWaveView::LoadTemplateFile(const std::string& path)
{
    if (!d_->doc_ || path.empty())
        return false;
    CWaveHeadInfo& header = d_->doc_->Header(0);
    HeadViewState& view = d_->doc_->ViewState();
    StoreStateToHeader(header, view);
    WaitCursor wait;
    // Stands in when no message sink is set, since the reader takes a reference and cannot be
    // given null.
    NullMessageSink quiet;
    if (!ReadWaveSettingFile(header, view, path, true, d_->messages_ ? *d_->messages_ : quiet))
        return false;
    // The order matters: the section can only be normalised once the header's values are in the
    // view, and the layout and title are worked out from the result.
    SetupViewFromHeader();
    d_->state_.NormaliseSection();
    UpdateLayout(true, true);
    UpdateFrameTitle();
    return true;
}

bool CWaveView::SaveTemplateFile(const std::string& path)
{
    if (!d_->doc_ || path.empty())
        return false;
    CWaveHeadInfo& header = d_->doc_->Header(0);
    HeadViewState& view = d_->doc_->ViewState();
    StoreStateToHeader(header, view);
    NullMessageSink quiet;
    return WriteWaveSettingFile(header, view, path, true, d_->messages_ ? *d_->messages_ : quiet);
}

// An empty name from the host needs no check here, as LoadTemplateFile refuses an empty path.
void CWaveView::OnTemplateLoad()
{
    if (d_->viewHost_)
        LoadTemplateFile(d_->viewHost_->AskTemplateLoadFileName({}));
}

void CWaveView::OnTemplateSave()
{
    if (d_->viewHost_)
        SaveTemplateFile(d_->viewHost_->AskTemplateSaveFileName({}));
}

void CWaveView::OnTemplateAutoLoad()
{
    if (d_->viewHost_ && !d_->viewHost_->GetWaveTemplateFile().empty())
        d_->viewHost_->SetAutoLoadWaveTemplate(!d_->viewHost_->GetAutoLoadWaveTemplate());
}

// Enabled on the same condition under which OnTemplateAutoLoad acts. The check mark follows the
// host's flag alone, so the item can be checked while it is disabled.
CWaveView::CommandState CWaveView::TemplateAutoLoadState() const
{
    CommandState s;
    s.checkable = true;
    s.enabled = d_->viewHost_ && !d_->viewHost_->GetWaveTemplateFile().empty();
    s.checked = d_->viewHost_ && d_->viewHost_->GetAutoLoadWaveTemplate();
    return s;
}

// Sends the view settings through the header and back, then lays out anew. Unlike
// StoreStateToHeader it leaves the cursors, the comment information and the save range unstored.
void CWaveView::ReapplyHeaderSettings()
{
    if (!d_->doc_)
        return;
    StoreViewSettingsToHeader(d_->doc_->Header(0), d_->doc_->ViewState());
    SetupFromDocumentHeader(false);
    UpdateLayout(true, true);
}

void CWaveView::RefreshEventMarks() { DrawParts(kPartUpperMarkers, kPartUpperMarkers); }

void CWaveView::ReloadEventMarkers(bool keepSelection, int, bool redraw, bool otherPane, bool otherViews)
{
    // Dropping the selection and redrawing go together per view, so a view that is skipped also
    // keeps its selected mark.
    const auto reload = [keepSelection](CWaveView& view) {
        if (!keepSelection)
            view.d_->selectedEventMark_ = -1;
        view.DrawParts(kPartUpperMarkers, kPartUpperMarkers);
    };
    if (redraw)
        reload(*this);
    CWaveChildFrame* frame = ParentFrame();
    CWaveView* other = otherPane && frame ? frame->GetOtherPaneView(this) : nullptr;
    if (other && other != this)
        reload(*other);
    if (!otherViews || !d_->doc_)
        return;
    // FindView numbers the views from 0, and the first null ends the walk.
    for (int n = 0;; ++n) {
        IDocView* docView = d_->doc_->FindView(DocViewWave, n);
        if (!docView)
            break;
        auto* view = dynamic_cast<CWaveView*>(docView);
        // The two views handled above are left out so that they are not redrawn twice.
        if (view && view != this && view != other)
            reload(*view);
    }
}

void CWaveView::SetSectionCursor(std::uint32_t start, std::uint32_t end, bool redraw, bool propagate)
{
    SetSectionRange(d_->state_, start, end);
    if (redraw)
        DrawParts(kPartUpperMarkers, kPartUpperMarkers);
    // The panes are called with propagate false; otherwise they would call each other without end.
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetSectionCursor(start, end, redraw, false);
}

QString CWaveView::RangeText() const
{
    const double interval = d_->doc_ ? d_->doc_->Header(0).GetSamplingInterval() : 0.0;
    return QString::fromStdString(ComposeRangeText(d_->state_, interval));
}

void CWaveView::UpdateRangeText()
{
    if (CWaveChildFrame* frame = ParentFrame())
        frame->SetRangeText(RangeText());
}

bool CWaveView::LoadCalcSettingsFile(const std::string& path)
{
    NullMessageSink quiet;
    // The namespace is spelled out because the plain name would find this member function instead
    // of the free one.
    return quon::LoadCalcSettingsFile(d_->calcSettings_, path, d_->messages_ ? *d_->messages_ : quiet);
}

void CWaveView::TakeHeaderSettings()
{
    // A file or the first pane gave the settings; the header's copy must not replace them.
    if (d_->doc_ && !d_->calcSettingsLoaded_)
        TakeCalcSettingsFromHeader(d_->doc_->ViewState(), d_->calcSettings_);
}

void CWaveView::AutoLoadCalcSettings()
{
    if (!d_->viewHost_ || !d_->viewHost_->GetAutoLoadCalcSetting())
        return;
    const std::string path = d_->viewHost_->GetAutoLoadCalcFileName();
    if (path.empty())
        return;
    // The flag makes later TakeHeaderSettings calls keep these settings. A file that fails to load
    // is dropped from the host.
    if (LoadCalcSettingsFile(path))
        d_->calcSettingsLoaded_ = true;
    else
        d_->viewHost_->ClearAutoLoadCalcFile();
}

}  // namespace quon
