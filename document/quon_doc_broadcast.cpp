// The document's broadcasts: after a change, the window where it happened calls one of these and the
// document passes it on to the recording's other views and to the floating tool windows.
#include "document/quon_doc.h"

namespace quon {
namespace {

// Hints of the time-axis and XY views' RefreshView.
constexpr int kViewHintScaling = 10;  // markers and gauges
constexpr int kViewHintLayout = 13;   // lay the graphs out again and redraw

}  // namespace

// Turns one hint into a fixed set of refresh calls on the tool windows; the document's views are
// not touched. Callers pick the narrowest hint that covers their change, and a hint without a case
// does nothing.
void CQuonDoc::UpdateToolDlgs(int hint)
{
    IToolDlgSet* tools = host_.GetToolDlgs();
    // Without a tool window set there is nothing to refresh. Each window pointer fetched below may
    // also be null, so every call tests its own.
    if (!tools)
        return;
    ICsrDlg* csr = tools->GetCsrDlg();
    IVoltCsrDlg* volt = tools->GetVoltCsrDlg();
    IRngCsrDlg* rng = tools->GetRngCsrDlg();
    IInfoDlg* info = tools->GetInfoDlg();
    ISrchDlg* srch = tools->GetSrchDlg();
    ICalcDlg* calc = tools->GetCalcDlg();
    IChSetDlg* chSet = tools->GetChSetDlg();
    IXyCsrDlg* xyCsr = tools->GetXyCsrDlg();
    switch (hint) {
    case DlgUpdateAll:
    case DlgUpdateAllUnforced: {
        // Both hints reach the same eight windows. The flag only matters to the four whose calls
        // take it: with DlgUpdateAll they get true, with DlgUpdateAllUnforced false.
        const bool force = hint == DlgUpdateAll;
        if (csr) csr->UpdateContents(force);
        if (volt) volt->UpdateContents();
        if (rng) rng->UpdateContents();
        if (calc) calc->UpdateContents();
        if (chSet) chSet->UpdateChannelList(force);
        if (srch) srch->UpdateContents(force);
        if (xyCsr) xyCsr->UpdateFromActiveView();
        if (info) info->UpdateContents(force);
        break;
    }
    case DlgUpdateChannels:
        if (csr) csr->UpdateContents(true);
        if (volt) volt->UpdateContents();
        if (chSet) chSet->RefreshWaveRows();
        if (srch) srch->UpdateContents(true);
        break;
    case DlgUpdateXyPairs:
        if (chSet) chSet->RefreshXyRows();
        if (xyCsr) xyCsr->UpdateFromActiveView();
        break;
    case DlgUpdateChannelPage:
    case DlgUpdateChannelPage2:
        if (chSet) chSet->RefreshWavePage();
        break;
    case DlgUpdateCursorValues:
        if (csr) csr->UpdateValues();
        break;
    case DlgUpdateColors:
        if (csr) csr->UpdateRowColors();
        if (chSet) chSet->RefreshWaveRows();
        if (srch) srch->UpdateLevelRowColors();
        if (info) info->UpdateContents(true);
        break;
    case DlgUpdateXyDisplay:
        if (chSet) chSet->RefreshXyRows();
        if (srch) srch->UpdateContents(true);
        if (info) info->UpdateContents(true);
        break;
    // The same calls as DlgUpdateChannels, plus the rng window.
    case DlgUpdateChannelsAndSections:
        if (csr) csr->UpdateContents(true);
        if (volt) volt->UpdateContents();
        if (rng) rng->UpdateContents();
        if (chSet) chSet->RefreshWaveRows();
        if (srch) srch->UpdateContents(true);
        break;
    default:
        break;
    }
}

// The cursor number goes to the logging views only, so that they can update that cursor's row. The
// csr window gets no number and updates its values whichever cursor moved.
void CQuonDoc::UpdateTimeCursorDisplays(int cursor)
{
    for (IDocView* view : views_)
        if (view->GetDocViewKind() == DocViewLogging)
            view->UpdateCursorRow(cursor);
    UpdateCsrDlg();
}

// Updates values only, a narrower call than the UpdateContents that UpdateToolDlgs makes on this
// window.
void CQuonDoc::UpdateVoltCsrDlg()
{
    if (IToolDlgSet* tools = host_.GetToolDlgs())
        if (IVoltCsrDlg* volt = tools->GetVoltCsrDlg())
            volt->UpdateValues();
}

// Logging views are told which section changed through `k`; the rng window takes no index and
// updates its whole contents.
void CQuonDoc::UpdateSectionDisplays(int k)
{
    for (IDocView* view : views_)
        if (view->GetDocViewKind() == DocViewLogging)
            view->UpdateSectionRows(k);
    if (IToolDlgSet* tools = host_.GetToolDlgs())
        if (IRngCsrDlg* rng = tools->GetRngCsrDlg())
            rng->UpdateContents();
}

void CQuonDoc::UpdateCsrDlg()
{
    if (IToolDlgSet* tools = host_.GetToolDlgs())
        if (ICsrDlg* csr = tools->GetCsrDlg())
            csr->UpdateValues();
}

void CQuonDoc::UpdateXyCsrDlg()
{
    if (IToolDlgSet* tools = host_.GetToolDlgs())
        if (IXyCsrDlg* xyCsr = tools->GetXyCsrDlg())
            xyCsr->RefreshValues();
}

// Makes the forced channel list update that DlgUpdateAll includes, leaving the other tool windows
// alone.
void CQuonDoc::RebuildChSetDlgList()
{
    if (IToolDlgSet* tools = host_.GetToolDlgs())
        if (IChSetDlg* chSet = tools->GetChSetDlg())
            chSet->UpdateChannelList(true);
}

// Logging views are skipped, and so are the tool windows. The view pointers are used without a
// null test, here and in the other loops, so views_ must hold no null entry.
void CQuonDoc::RedrawTitleComments()
{
    for (IDocView* view : views_) {
        const int kind = view->GetDocViewKind();
        if (kind == DocViewWave || kind == DocViewXy)
            view->RedrawTitle();
        // A time-axis pane's caption strip shows the title too.
        if (kind == DocViewWave)
            view->RefreshFrameCaption();
    }
}

// The views come first, so they are updated even when the early return for a missing tool window
// set is taken. The tool windows mostly get label, row or comment updates here instead of the full
// UpdateContents.
void CQuonDoc::OnChannelScalingChanged()
{
    for (IDocView* view : views_) {
        switch (view->GetDocViewKind()) {
        case DocViewWave:
        case DocViewXy: view->RefreshView(kViewHintScaling); break;
        case DocViewLogging:
            view->UpdateColumnTitles();
            view->RedrawAllItems();
            break;
        default: break;
        }
    }
    IToolDlgSet* tools = host_.GetToolDlgs();
    if (!tools)
        return;
    if (ICsrDlg* csr = tools->GetCsrDlg())
        csr->UpdateRowLabels();
    if (ICalcDlg* calc = tools->GetCalcDlg())
        calc->UpdateRowLabels();
    if (IChSetDlg* chSet = tools->GetChSetDlg())
        chSet->RefreshWaveRows();
    if (ISrchDlg* srch = tools->GetSrchDlg())
        srch->UpdateRowLabels();
    if (IInfoDlg* info = tools->GetInfoDlg())
        info->UpdateComments();
}

// Tool windows are not told: a caller whose change also shows there has to call UpdateToolDlgs as
// well.
void CQuonDoc::OnChannelDisplayChanged()
{
    for (IDocView* view : views_) {
        switch (view->GetDocViewKind()) {
        case DocViewWave:
        case DocViewXy: view->RefreshView(kViewHintLayout); break;
        case DocViewLogging: view->RepaintNow(); break;
        default: break;
        }
    }
}

// Only the time-axis and XY views are reset from the header; a logging view is just repainted, as
// in OnChannelDisplayChanged. Tool windows are left as they are.
void CQuonDoc::ReloadViewsFromHeader()
{
    for (IDocView* view : views_) {
        switch (view->GetDocViewKind()) {
        case DocViewWave: view->ResetFromHeader(0, true, true); break;
        case DocViewXy: view->ReloadFromHeader(0, true); break;
        case DocViewLogging: view->RepaintNow(); break;
        default: break;
        }
    }
}

}  // namespace quon
