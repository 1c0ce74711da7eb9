// The time-axis view's state in the document's header: the stores before a template, a split, a further
// window or the frame's close, the template commands, the section setter, the range text and the
// calculation settings.
#include "views/wave/wave_child_frame.h"
#include "views/wave/wave_view.h"

#include "document/wave_setting_file.h"
#include "views/common/core/wave_header_store.h"

#include <QGuiApplication>

#include <typeinfo>

namespace quon {

namespace {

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

bool CWaveView::LoadTemplateFile(const std::string& path)
{
    if (!doc_ || path.empty())
        return false;
    CWaveHeadInfo& header = doc_->Header(0);
    HeadViewState& view = doc_->ViewState();
    StoreStateToHeader(header, view);
    WaitCursor wait;
    NullMessageSink quiet;
    if (!ReadWaveSettingFile(header, view, path, true, messages_ ? *messages_ : quiet))
        return false;
    SetupViewFromHeader();
    state_.NormaliseSection();
    UpdateLayout(true, true);
    UpdateFrameTitle();
    return true;
}

bool CWaveView::SaveTemplateFile(const std::string& path)
{
    if (!doc_ || path.empty())
        return false;
    CWaveHeadInfo& header = doc_->Header(0);
    HeadViewState& view = doc_->ViewState();
    StoreStateToHeader(header, view);
    NullMessageSink quiet;
    return WriteWaveSettingFile(header, view, path, true, messages_ ? *messages_ : quiet);
}

void CWaveView::OnTemplateLoad()
{
    if (viewHost_)
        LoadTemplateFile(viewHost_->AskTemplateLoadFileName({}));
}

void CWaveView::OnTemplateSave()
{
    if (viewHost_)
        SaveTemplateFile(viewHost_->AskTemplateSaveFileName({}));
}

void CWaveView::OnTemplateAutoLoad()
{
    if (viewHost_ && !viewHost_->GetWaveTemplateFile().empty())
        viewHost_->SetAutoLoadWaveTemplate(!viewHost_->GetAutoLoadWaveTemplate());
}

CWaveView::CommandState CWaveView::TemplateAutoLoadState() const
{
    CommandState s;
    s.checkable = true;
    s.enabled = viewHost_ && !viewHost_->GetWaveTemplateFile().empty();
    s.checked = viewHost_ && viewHost_->GetAutoLoadWaveTemplate();
    return s;
}

void CWaveView::ReapplyHeaderSettings()
{
    if (!doc_)
        return;
    StoreViewSettingsToHeader(doc_->Header(0), doc_->ViewState());
    SetupFromDocumentHeader(false);
    UpdateLayout(true, true);
}

void CWaveView::RefreshEventMarks() { DrawParts(kPartUpperMarkers, kPartUpperMarkers); }

void CWaveView::ReloadEventMarkers(bool keepSelection, int, bool redraw, bool otherPane, bool otherViews)
{
    const auto reload = [keepSelection](CWaveView& view) {
        if (!keepSelection)
            view.selectedEventMark_ = -1;
        view.DrawParts(kPartUpperMarkers, kPartUpperMarkers);
    };
    if (redraw)
        reload(*this);
    CWaveChildFrame* frame = ParentFrame();
    CWaveView* other = otherPane && frame ? frame->GetOtherPaneView(this) : nullptr;
    if (other && other != this)
        reload(*other);
    if (!otherViews || !doc_)
        return;
    for (int n = 0;; ++n) {
        IDocView* docView = doc_->FindView(DocViewWave, n);
        if (!docView)
            break;
        auto* view = dynamic_cast<CWaveView*>(docView);
        if (view && view != this && view != other)
            reload(*view);
    }
}

void CWaveView::SetSectionCursor(std::uint32_t start, std::uint32_t end, bool redraw, bool propagate)
{
    SetSectionRange(state_, start, end);
    if (redraw)
        DrawParts(kPartUpperMarkers, kPartUpperMarkers);
    if (propagate)
        for (CWaveView* pane : SiblingPanes())
            pane->SetSectionCursor(start, end, redraw, false);
}

QString CWaveView::RangeText() const
{
    const double interval = doc_ ? doc_->Header(0).GetSamplingInterval() : 0.0;
    return QString::fromStdString(ComposeRangeText(state_, interval));
}

void CWaveView::UpdateRangeText()
{
    if (CWaveChildFrame* frame = ParentFrame())
        frame->SetRangeText(RangeText());
}

bool CWaveView::LoadCalcSettingsFile(const std::string& path)
{
    NullMessageSink quiet;
    return quon::LoadCalcSettingsFile(calcSettings_, path, messages_ ? *messages_ : quiet);
}

void CWaveView::TakeHeaderSettings()
{
    // A file or the first pane gave the settings; the header's copy must not replace them.
    if (doc_ && !calcSettingsLoaded_)
        TakeCalcSettingsFromHeader(doc_->ViewState(), calcSettings_);
}

void CWaveView::AutoLoadCalcSettings()
{
    if (!viewHost_ || !viewHost_->GetAutoLoadCalcSetting())
        return;
    const std::string path = viewHost_->GetAutoLoadCalcFileName();
    if (path.empty())
        return;
    if (LoadCalcSettingsFile(path))
        calcSettingsLoaded_ = true;
    else
        viewHost_->ClearAutoLoadCalcFile();
}

}  // namespace quon
