// The main frame's side of the floating tool windows: active-window lookups, opening and closing them one
// by one and as a group, keyboard cycling, translucency and the working-status slots.
#include "app/core/main_frame_texts.h"
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "common/profile_values.h"
#include "platform/command_icons.h"
#include "platform/density_dlg.h"
#include "platform/input_box_dlg.h"
#include "platform/screen_fit.h"
#include "platform/system_helpers.h"
#include "ports/xy_view_services.h"
#include "resources/string_table.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <utility>

namespace quon {
namespace {

// Keeps the floating tool windows in a table of slots, where being made, being created and being
// visible are three separate states. Code that may open a window goes through ToolDlg, which makes
// it on demand; code that only inspects open windows uses MadeToolDlg and leaves unmade slots
// alone. After a successful Create, RefreshToolDlg fills the window from the active document.
// Closing as a group records the open windows in m_showFlags for a later restore, while a preview
// merely hides them and counts how deeply previews nest. Working-status slots keep a name and
// window positions as profile text, from which the windows are reopened.
constexpr const char* kMain = "Main";

}  // namespace

// ---- Lookups ----

IWaveView* CMainFrame::GetActiveWaveView() const
{
    // currentSubWindow still names the document while a floating tool window has the focus, when
    // activeSubWindow would give null. The cast yields null both without a window and for a frame
    // of another kind, so callers need to test only the result.
    auto* frame = m_mdiArea ? dynamic_cast<IWaveChildFrame*>(m_mdiArea->currentSubWindow()) : nullptr;
    return frame ? frame->GetActivePaneView() : nullptr;
}

IXyView* CMainFrame::GetActiveXyView() const
{
    auto* frame = m_mdiArea ? dynamic_cast<IXyChildFrame*>(m_mdiArea->currentSubWindow()) : nullptr;
    return frame ? frame->GetXyView() : nullptr;
}

ILoggingView* CMainFrame::GetActiveLoggingView() const
{
    auto* frame = m_mdiArea ? dynamic_cast<ILoggingChildFrame*>(m_mdiArea->currentSubWindow()) : nullptr;
    return frame ? frame->GetLoggingView() : nullptr;
}

IChildFrame* CMainFrame::GetActiveFrame()
{
    return m_mdiArea ? dynamic_cast<IChildFrame*>(m_mdiArea->currentSubWindow()) : nullptr;
}

int CMainFrame::GetActiveFrameType() const
{
    auto* frame = m_mdiArea ? dynamic_cast<IChildFrame*>(m_mdiArea->currentSubWindow()) : nullptr;
    if (!frame)
        return FrameNone;
    const int kind = frame->GetFrameKind();
    // A kind outside the range FrameWave to FrameFft counts as no frame, so callers can switch on
    // the result without checking it again.
    return kind >= FrameWave && kind <= FrameFft ? kind : FrameNone;
}

// Gives a number only to wave, XY and logging frames. Another valid frame kind returns -1, just as
// having no frame does, so -1 does not prove that the document area is empty.
int CMainFrame::GetActiveChildKind() const
{
    switch (GetActiveFrameType()) {
    case FrameWave: return 0;
    case FrameXy: return 1;
    case FrameLogging: return 2;
    default: return -1;
    }
}

// ---- Tool windows ----

CFloatDlg* CMainFrame::ToolDlg(int index) const
{
    if (index < 0 || index >= kToolDlgCount)
        return nullptr;
    // Made on first use: the tool windows and their tables took a fifth of the program's start, before
    // its first window showed, for windows most sessions never open.
    if (!m_toolDlgMade[index]) {
        // Set before the factory runs, so a slot for which the factory returns null is not tried
        // again on each call; it stays null for the life of the frame.
        m_toolDlgMade[index] = true;
        auto& frame = const_cast<CMainFrame&>(*this);
        m_toolDlgs[index] = m_makeToolDlg(index, frame);
        if (CFloatDlg* dlg = m_toolDlgs[index].get()) {
            // The flags are passed along because setParent with a parent alone would clear the
            // window flags and turn the tool window into a child widget drawn inside the frame.
            dlg->setParent(&frame, dlg->windowFlags());
            // A tool window carries the picture of the button that opens it.
            dlg->setWindowIcon(CommandIcon(kToolDlgCommands[index]));
        }
    }
    return m_toolDlgs[index].get();
}

// Looks without making: null means a bad index or a window not made yet. Loops over the slots use
// this so that a mere check does not build windows.
CFloatDlg* CMainFrame::MadeToolDlg(int index) const
{
    return index >= 0 && index < kToolDlgCount ? m_toolDlgs[index].get() : nullptr;
}

// These getters go through ToolDlg, so asking for an interface makes the window even if it is
// never shown. The result is null if the slot is empty or its window lacks the interface.
ICsrDlg* CMainFrame::GetCsrDlg() { return dynamic_cast<ICsrDlg*>(ToolDlg(ToolDlgCsr)); }
IVoltCsrDlg* CMainFrame::GetVoltCsrDlg() { return dynamic_cast<IVoltCsrDlg*>(ToolDlg(ToolDlgVoltCsr)); }
IRngCsrDlg* CMainFrame::GetRngCsrDlg() { return dynamic_cast<IRngCsrDlg*>(ToolDlg(ToolDlgRngCsr)); }
IInfoDlg* CMainFrame::GetInfoDlg() { return dynamic_cast<IInfoDlg*>(ToolDlg(ToolDlgInfo)); }
ISrchDlg* CMainFrame::GetSrchDlg() { return dynamic_cast<ISrchDlg*>(ToolDlg(ToolDlgSrch)); }
ICalcDlg* CMainFrame::GetCalcDlg() { return dynamic_cast<ICalcDlg*>(ToolDlg(ToolDlgCalc)); }
IChSetDlg* CMainFrame::GetChSetDlg() { return dynamic_cast<IChSetDlg*>(ToolDlg(ToolDlgChSet)); }
IXyCsrDlg* CMainFrame::GetXyCsrDlg() { return dynamic_cast<IXyCsrDlg*>(ToolDlg(ToolDlgXyCsr)); }

ICursorValuePrint* CMainFrame::GetCursorValuePrint() { return &m_app.PrintEngine(); }

// The result is in screen coordinates. It falls back from the document window to the document area
// and then to the frame; an empty rectangle means that none of them is visible.
QRect CMainFrame::ToolDlgAnchor() const
{
    // The active document window; without one the document area.
    const QMdiSubWindow* child = m_mdiArea ? m_mdiArea->currentSubWindow() : nullptr;
    if (child && child->isVisible())
        return QRect(child->mapToGlobal(QPoint(0, 0)), child->size());
    if (m_mdiArea && m_mdiArea->isVisible())
        return QRect(m_mdiArea->mapToGlobal(QPoint(0, 0)), m_mdiArea->size());
    return isVisible() ? frameGeometry() : QRect();
}

// Passing null for the exception lists every visible tool window, since empty slots have already
// been skipped.
std::vector<QRect> CMainFrame::OpenToolDlgRects(const CFloatDlg* except) const
{
    std::vector<QRect> rects;
    for (const auto& dlg : m_toolDlgs)
        if (dlg && dlg.get() != except && dlg->IsCreated() && dlg->isVisible())
            rects.push_back(FrameRectOf(*dlg));
    return rects;
}

Profile& CMainFrame::GetToolDlgProfile()
{
    return m_app.GetProfile();
}

IMessageSink& CMainFrame::GetToolDlgMessages()
{
    return m_app.Messages();
}

// Does nothing when the window is already open, so its contents are refreshed only on a real
// opening.
void CMainFrame::EnsureCsrDlgOpen()
{
    CFloatDlg* csr = ToolDlg(ToolDlgCsr);
    if (csr && !csr->IsCreated() && csr->Create(this))
        RefreshToolDlg(ToolDlgCsr);
}

void CMainFrame::SetAutoLoadCalcFile(const std::string& path)
{
    m_app.Settings().AutoLoadCalcFile = path;
}

void CMainFrame::FocusMainFrame()
{
    activateWindow();
    if (m_lastActiveChild && !m_lastActiveChild->isHidden())
        RestoreActiveChild();
    else
        setFocus(Qt::OtherFocusReason);
}

int CMainFrame::ToolDlgIndexOf(const QWidget* widget) const
{
    // Climbing to the top-level window lets a control inside a tool window stand for it. The null
    // test in the loop matters: unmade slots are null too, and a null widget would otherwise match
    // the first of them.
    const QWidget* window = widget ? widget->window() : nullptr;
    for (int i = 0; i < kToolDlgCount; ++i)
        if (window && m_toolDlgs[i].get() == window)
            return i;
    return -1;
}

// While m_restoreDlgState is set, windows may open without a fitting document. Otherwise the test
// asks for the view that the tool works on, not just for the kind of frame.
bool CMainFrame::MayOpenToolDlg(int index) const
{
    if (m_restoreDlgState)
        return true;
    switch (index) {
    case ToolDlgCsr:
    case ToolDlgVoltCsr:
    case ToolDlgRngCsr:
    case ToolDlgCalc: return GetActiveWaveView() != nullptr;
    case ToolDlgInfo: return GetActiveChildKind() != -1;
    case ToolDlgSrch:
    case ToolDlgChSet: return GetActiveWaveView() || GetActiveXyView();
    case ToolDlgXyCsr: return GetActiveXyView() != nullptr;
    default: return false;
    }
}

// Decides by frame kind alone and does not ask the frame for a view, unlike MayOpenToolDlg, which
// has the final say when the command runs.
bool CMainFrame::IsToolCommandEnabled(int index) const
{
    if (m_restoreDlgState)
        return true;
    const int type = GetActiveFrameType();
    switch (index) {
    case ToolDlgCsr:
    case ToolDlgVoltCsr:
    case ToolDlgRngCsr:
    case ToolDlgCalc: return type == FrameWave;
    case ToolDlgInfo: return type != FrameNone;
    case ToolDlgSrch: return type == FrameWave || type == FrameXy;
    case ToolDlgChSet: return type != FrameNone && type != FrameLogging;
    case ToolDlgXyCsr: return type == FrameXy;
    default: return false;
    }
}

void CMainFrame::RefreshToolDlg(int index)
{
    switch (index) {
    case ToolDlgCsr: if (ICsrDlg* d = GetCsrDlg()) d->UpdateContents(true); break;
    case ToolDlgVoltCsr: if (IVoltCsrDlg* d = GetVoltCsrDlg()) d->UpdateContents(); break;
    case ToolDlgRngCsr: if (IRngCsrDlg* d = GetRngCsrDlg()) d->UpdateContents(); break;
    case ToolDlgInfo: if (IInfoDlg* d = GetInfoDlg()) d->UpdateContents(true); break;
    case ToolDlgSrch: if (ISrchDlg* d = GetSrchDlg()) d->UpdateContents(true); break;
    case ToolDlgChSet: if (IChSetDlg* d = GetChSetDlg()) d->UpdateChannelList(true); break;
    case ToolDlgXyCsr: if (IXyCsrDlg* d = GetXyCsrDlg()) d->UpdateFromActiveView(); break;
    default: break;  // the calculation window is not refreshed when it opens
    }
}

// Toggles the window: a created one is closed, otherwise it is created and filled. MayOpenToolDlg
// guards both directions. Clearing m_toolDlgsHidden makes the next Ctrl+F12 close the group
// instead of restoring it.
void CMainFrame::OnToolDlgCommand(int index)
{
    CFloatDlg* dlg = ToolDlg(index);
    if (!dlg || !MayOpenToolDlg(index))
        return;
    if (dlg->IsCreated()) {
        dlg->Close();
        return;
    }
    dlg->Create(this);
    RefreshToolDlg(index);
    m_toolDlgsHidden = false;
}

// Brings the window to the requested state instead of toggling it, and does not consult
// MayOpenToolDlg. A window that is already created is not refreshed, only shown if it was hidden.
void CMainFrame::ShowToolDlg(int index, bool open, std::optional<QPoint> position)
{
    CFloatDlg* dlg = ToolDlg(index);
    if (!dlg)
        return;
    if (!open) {
        if (dlg->IsCreated() && dlg->isVisible())
            dlg->Close();
        return;
    }
    m_toolDlgsHidden = false;
    // The position is written to the profile, not applied to the window, so it has to be stored
    // before Create.
    if (position)
        MoveToolDlgPlacement(dlg->GetSection(), *position);
    if (!dlg->IsCreated() && dlg->Create(this))
        RefreshToolDlg(index);
    if (dlg->isHidden())
        dlg->show();
}

void CMainFrame::ShowChSetDlg(bool open, int rowKind, int channel, std::optional<QPoint> position)
{
    // The window is opened and its channel list updated first; the row is selected afterwards, on
    // the updated list.
    ShowToolDlg(ToolDlgChSet, open, position);
    IChSetDlg* chSet = GetChSetDlg();
    if (!open || !chSet)
        return;
    switch (rowKind) {
    case ChSetRowAnalog: chSet->SelectAnalogRow(channel); break;
    case ChSetRowPulse: chSet->SelectPulseRow(channel); break;
    case ChSetRowLogic: chSet->SelectLogicRow(channel); break;
    case ChSetRowXy: chSet->SelectXyRow(channel); break;
    default: break;
    }
}

// Changes only the corner and keeps the stored size: a 200 by 100 placement moved to (50, 60)
// becomes (50, 60, 250, 160). Without a stored placement there is no size to keep, and nothing is
// written.
void CMainFrame::MoveToolDlgPlacement(const std::string& section, QPoint position)
{
    Profile& p = m_app.GetProfile();
    Rect r;
    if (!GetProfileRect(p, section, "Placement", r))
        return;
    const int w = r.Width();
    const int h = r.Height();
    WriteProfileRect(p, section, "Placement", Rect{position.x(), position.y(), position.x() + w, position.y() + h});
}

void CMainFrame::RefreshVisibleToolDlgs()
{
    for (int i = 0; i < kToolDlgCount; ++i) {
        CFloatDlg* dlg = MadeToolDlg(i);
        if (!dlg || !dlg->IsCreated() || !dlg->isVisible())
            continue;
        // The calculation window has no case in RefreshToolDlg; its contents are cleared instead.
        if (i == ToolDlgCalc)
            dlg->ClearContents();
        else
            RefreshToolDlg(i);
    }
}

void CMainFrame::FollowActiveChild()
{
    // Only windows already made: one not made yet is closed, and is filled when it opens.
    if (auto* rng = dynamic_cast<IRngCsrDlg*>(MadeToolDlg(ToolDlgRngCsr)))
        rng->UpdateContents();
    if (auto* info = dynamic_cast<IInfoDlg*>(MadeToolDlg(ToolDlgInfo)))
        info->UpdateContents(false);
    if (auto* xyCsr = dynamic_cast<IXyCsrDlg*>(MadeToolDlg(ToolDlgXyCsr)))
        xyCsr->UpdateFromActiveView();
}

void CMainFrame::HideToolDlgs()
{
    // A preview that shows while another does adds what it hides; all come back when the last one ends.
    ++m_previewsShown;
    // Only windows hidden here are flagged, so one that was already hidden is not shown by
    // ShowToolDlgs. They are hidden rather than closed and therefore stay created.
    for (int i = 0; i < kToolDlgCount; ++i) {
        CFloatDlg* dlg = MadeToolDlg(i);
        if (dlg && dlg->IsCreated() && dlg->isVisible()) {
            m_hiddenForPreview[i] = true;
            dlg->hide();
        }
    }
}

void CMainFrame::ShowToolDlgs()
{
    // With two previews open the first call lowers the count from 2 to 1 and returns; the second
    // reaches 0 and shows the windows. The zero test keeps an unmatched call from taking the count
    // below zero.
    if (m_previewsShown == 0 || --m_previewsShown > 0)
        return;
    // The exchange stands first in the condition so that each flag is cleared even when its window
    // has been closed; a leftover flag would carry over to the next preview.
    for (int i = 0; i < kToolDlgCount; ++i) {
        CFloatDlg* dlg = MadeToolDlg(i);
        // Closed while the preview showed: it stays closed.
        if (std::exchange(m_hiddenForPreview[i], false) && dlg && dlg->IsCreated() && dlg->isHidden())
            dlg->show();
    }
}

void CMainFrame::ApplyToolDlgTranslucency()
{
    for (auto& dlg : m_toolDlgs)
        if (dlg && dlg->IsCreated() && dlg->isVisible())
            SetWindowTranslucency(dlg.get(), m_layered, static_cast<unsigned>(m_blendInactive));
}

// Rewrites every flag, including those of closed windows. A second call with nothing open
// therefore forgets the set that RestoreToolDlgs would have reopened.
void CMainFrame::CloseToolDlgs()
{
    m_toolDlgsHidden = true;
    for (int i = 0; i < kToolDlgCount; ++i) {
        CFloatDlg* dlg = MadeToolDlg(i);
        m_showFlags[i] = dlg && dlg->IsCreated();
        if (m_showFlags[i])
            dlg->Close();
    }
}

// Reopens the windows flagged by CloseToolDlgs, and only while m_restoreDlgState is set. Windows
// opened in the meantime are left as they are.
void CMainFrame::RestoreToolDlgs(bool focus)
{
    if (!m_restoreDlgState)
        return;
    m_toolDlgsHidden = false;
    for (int i = 0; i < kToolDlgCount; ++i) {
        CFloatDlg* dlg = m_showFlags[i] ? ToolDlg(i) : nullptr;
        if (dlg && !dlg->IsCreated() && dlg->Create(this))
            RefreshToolDlg(i);
    }
    if (focus && m_lastToolDlg && m_lastToolDlg->IsCreated())
        FocusToolDlg(m_lastToolDlg);
}

void CMainFrame::SetLastToolDlg(CFloatDlg* dlg)
{
    m_lastToolDlg = dlg;
}

void CMainFrame::FocusToolDlg(CFloatDlg* dlg)
{
    dlg->raise();
    dlg->activateWindow();
    dlg->RestoreFocus();
}

void CMainFrame::FocusNextToolDlg(CFloatDlg* dlg, bool forward)
{
    // An unknown or null window counts as slot 0. With N slots, going backward adds N - step, so
    // step 1 reaches the previous slot and the modulo wraps below 0. The last step returns to the
    // starting slot, so a lone open window gets the focus again.
    const int from = std::max(0, ToolDlgIndexOf(dlg));
    for (int step = 1; step <= kToolDlgCount; ++step) {
        const int i = (from + (forward ? step : kToolDlgCount - step)) % kToolDlgCount;
        CFloatDlg* next = MadeToolDlg(i);
        if (next && next->IsCreated()) {
            FocusToolDlg(next);
            return;
        }
    }
}

void CMainFrame::OnF12(bool ctrl)
{
    if (!ctrl) {
        if (m_lastToolDlg && m_lastToolDlg->IsCreated())
            FocusToolDlg(m_lastToolDlg);
        else
            FocusNextToolDlg(m_lastToolDlg, true);
        return;
    }
    if (m_toolDlgsHidden) {
        // RestoreToolDlgs refuses to work without this flag, so it is raised for the call and then
        // put back, which preserves a value of true set elsewhere.
        const bool restore = m_restoreDlgState;
        m_restoreDlgState = true;
        RestoreToolDlgs(true);
        m_restoreDlgState = restore;
    } else {
        CloseToolDlgs();
    }
}

void CMainFrame::OnLayeredDensity()
{
    if (!IsLayeredWindowSupported() || !m_layered)
        return;
    CDensityDlg dlg(this);
    dlg.SetMessageSink(&m_app.Messages());
    dlg.activePercent = static_cast<unsigned>(m_blendActive);
    dlg.inactivePercent = static_cast<unsigned>(m_blendInactive);
    if (!RunDialog(dlg))
        return;
    // The percentages are taken over only after the dialog is accepted, then applied at once to
    // the visible tool windows.
    m_blendActive = static_cast<int>(dlg.activePercent);
    m_blendInactive = static_cast<int>(dlg.inactivePercent);
    ApplyToolDlgTranslucency();
}

// ---- Working status ----

std::string CMainFrame::GetDlgStateText(int slot) const
{
    // Slots count from 0 but profile keys from 1, so slot 0 is stored as DlgState1. An empty text
    // marks an unused slot.
    return m_app.GetProfile().GetString(kMain, "DlgState" + std::to_string(slot + 1), "");
}

void CMainFrame::WriteDlgStateText(int slot, const std::string& text)
{
    m_app.GetProfile().WriteString(kMain, "DlgState" + std::to_string(slot + 1), text);
}

std::string CMainFrame::BuildDlgStateText(const std::string& name) const
{
    std::array<std::optional<ToolDlgPosition>, 8> windows;
    for (int i = 0; i < kToolDlgCount; ++i) {
        CFloatDlg* dlg = MadeToolDlg(i);
        if (dlg && dlg->IsCreated()) {
            const QRect r = dlg->WindowRect();
            windows[i] = ToolDlgPosition{r.left(), r.top()};
        }
    }
    // The qualifier is needed: inside the class the plain name finds this member and hides the
    // free function. Windows that are not created stay empty entries.
    return quon::BuildDlgStateText(name, windows);
}

void CMainFrame::RestoreWorkingStatus(const std::string& text)
{
    for (int i = 0; i < kToolDlgCount; ++i) {
        const std::optional<ToolDlgPosition> at = ParseDlgStatePosition(text, i);
        if (!at)
            continue;
        if (i == ToolDlgChSet)
            ShowChSetDlg(true, ChSetRowAnalog, 0, QPoint(at->left, at->top));
        else
            ShowToolDlg(i, true, QPoint(at->left, at->top));
    }
}

void CMainFrame::OnRestoreWorkingStatus(int slot)
{
    const std::string text = GetDlgStateText(slot);
    if (text.empty())
        return;
    // Closing everything first removes windows the stored text does not mention and makes the
    // others go through Create again, after their new positions are in the profile.
    CloseToolDlgs();
    RestoreWorkingStatus(text);
}

void CMainFrame::OnRegisterWorkingStatus(int slot)
{
    const std::string old = GetDlgStateText(slot);
    std::string name;
    if (!old.empty()) {
        if (!ConfirmOkCancel(28076, true, m_app.Messages()))
            return;
        name = DlgStateName(old);
    } else {
        name = FormatString(28079, std::to_string(slot + 1));
    }
    CInputBoxDlg box(this);
    box.caption = QString::fromStdString(LoadString(28077));
    box.prompt = QString::fromStdString(LoadString(28078));
    box.text = QString::fromStdString(name);
    if (!RunDialog(box))
        return;
    // An empty entry keeps the proposed name: the old one when overwriting, otherwise the numbered
    // default.
    if (!box.GetText().isEmpty())
        name = box.GetText().toStdString();
    // Positions are read only now, after the input box has closed, so the text describes the
    // windows as they stand when it is stored.
    WriteDlgStateText(slot, BuildDlgStateText(name));
    m_app.Messages().Show(FormatString(28080, name), MsgIcon::Information);
}

}  // namespace quon
