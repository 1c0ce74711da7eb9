/*
 * Shows the section of the time-axis view as four texts and lets the user move its ends.
 * UpdateContents reads the section from the view and fills the fields; no copy of the section is
 * kept here, so a step or a command starts from what the view holds at that moment. Spins arrive
 * in StepSpin and menu commands in RunCommand, and both finish in ApplySection, which writes to
 * the view and refreshes the fields. The menu and the command are linked by m_menuTarget:
 * BuildContextMenu stores the end that was clicked, and RunCommand reads it later.
 */
#include "tools/rng_csr_dlg.h"

#include "tools/cursor_field.h"
#include "tools/cursor_field_text.h"

#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/system_helpers.h"
#include "ports/tool_view_host.h"
#include "ports/wave_view_services.h"
#include "ports/xy_view_services.h"
#include "tools/core/cursor_texts.h"
#include "tools/cursor_spin.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyle>

#include <algorithm>
#include <cstdio>

namespace quon {
namespace {

constexpr const char* kRngSection = "RngCsrDlg";
constexpr int kRngTemplateId = 186;

// The records the view shows, from its first to its last: the section cannot leave them (the view puts an
// end it is given outside them at the range's other side), so the window's spins and commands stay inside
// them. Empty (last below first) while the recording holds no record.
struct ShownRecords {
    std::int64_t first = 0;
    std::int64_t last = -1;
};

// A recording without data gives the empty default, 0 to -1, whatever range the view reports. No
// position can lie in that range, so CommandPoint refuses every command on it.
ShownRecords RecordsShown(const IWaveView& view)
{
    const ViewRecordRange r = view.GetRecordRange();
    if (view.GetDocument()->Header(0).DataLength == 0 || r.last < r.first)
        return {};
    return {r.first, r.last};
}

// The record a "To ..." command moves an end of the section to, or -1 where it has none among the records
// shown: a hidden cursor or search point, a trigger past the records a recording cut short holds, a search
// point outside a narrowed display range. The menu greys what this refuses, and the command does nothing.
std::int64_t CommandPoint(const IWaveView& view, int id)
{
    const CWaveHeadInfo& head = view.GetDocument()->Header(0);
    const ShownRecords shown = RecordsShown(view);
    std::int64_t position = -1;
    switch (id) {
    case ID_RNG_TO_CURSOR_A:
    case ID_RNG_TO_CURSOR_B: {
        // The ids of the two cursor commands must stay consecutive, because their difference is
        // the cursor index: 0 for A, 1 for B.
        const int which = id - ID_RNG_TO_CURSOR_A;
        if (view.IsCursorShown(which))
            position = view.GetTimeCursor(which);
        break;
    }
    case ID_RNG_TO_START: position = shown.first; break;
    case ID_RNG_TO_END: position = shown.last; break;
    case ID_RNG_TO_TRIGGER:
    case ID_RNG_TO_POST_TRIGGER:
        // The post-trigger point is an offset from the trigger: a trigger at 500 with an offset of
        // 20 gives 520. The sum may lie past the last record, which the test at the end catches.
        position = head.GetTriggerPosition() + (id == ID_RNG_TO_POST_TRIGGER ? head.GetPostTriggerSampleOffset() : 0);
        break;
    case ID_RNG_TO_SEARCH:
        if (view.IsSearchPointShown())
            position = view.GetSearchPoint();
        break;
    default: break;
    }
    // One test covers every refusal, since a hidden cursor or an unknown id leaves -1, which is
    // below the first record. Both ends are inclusive: with records 100 to 900 shown, 900 is kept
    // and 901 gives -1.
    return position < shown.first || position > shown.last ? -1 : position;
}

}  // namespace

CRngCsrDlg::CRngCsrDlg(IFloatDlgHost& host, QWidget* parent)
    : CCursorDlg(host, kRngTemplateId, kRngSection, QStringLiteral("Section Cursor"), false, parent)
{
    QGridLayout* grid = Grid();
    const int fieldIds[3] = {IDC_FIELD_START, IDC_FIELD_END, IDC_FIELD_DIFF};
    const int spinIds[3] = {IDC_SPIN_START, IDC_SPIN_END, IDC_SPIN_BOTH};
    const int iconIds[2] = {IDC_ICON_START, IDC_ICON_END};
    const int iconResources[2] = {134, 135};
    // The three groups sit at grid columns 0, 3 and 6. Start and end are headed by an icon that
    // also takes right clicks, the distance by a plain label that does not.
    for (int i = 0; i < 3; ++i) {
        if (i < 2) {
            m_icons[i] = new QLabel(this);
            m_icons[i]->setObjectName(QString::number(iconIds[i]));
            m_icons[i]->setPixmap(LoadSmallIcon(iconResources[i]).pixmap(16, 16));
            m_icons[i]->installEventFilter(this);
            grid->addWidget(m_icons[i], 0, 3 * i, Qt::AlignLeft);
        } else {
            m_diffLabel = NewLabel(IDC_LABEL_DIFF, "Diff");
            grid->addWidget(m_diffLabel, 0, 3 * i, Qt::AlignLeft);
        }
        QPlainTextEdit* field = NewCell(fieldIds[i], spinIds[i], 130, 1, 3 * i, 2, &m_spins[i]);
        // Stops the edit from opening its own text menu; eventFilter opens the section menu on the
        // button press instead.
        field->setContextMenuPolicy(Qt::NoContextMenu);
        UseCursorFieldColors(field);
        field->installEventFilter(this);
        // A QPlainTextEdit gets its mouse presses on the viewport, so a filter on the edit alone
        // would miss clicks on the text.
        field->viewport()->installEventFilter(this);
        m_fields[i] = field;
    }
    m_count = NewLabel(IDC_COUNT, "---");
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_count, 2, 6, 1, 3);
    SetViewControls({m_fields[0], m_fields[1], m_fields[2], m_spins[0], m_spins[1], m_spins[2], m_icons[0], m_icons[1],
                     m_count, m_diffLabel});
    // The size is fixed last because the hint is computed from the widgets already in the layout.
    setFixedSize(sizeHint());
}

// Returns only a view that has a document, so callers use GetDocument() without testing it again.
// A host that is no IToolViewHost makes the cast null and simply yields no view.
IWaveView* CRngCsrDlg::CursorView() const
{
    IFloatDlgHost& host = const_cast<CRngCsrDlg*>(this)->Host();
    IWaveView* view = host.GetActiveWaveView();
    // A logging window shows the section of its reference time-axis window.
    if (!view)
        if (auto* views = dynamic_cast<IToolViewHost*>(&host))
            if (ILoggingView* logging = views->GetActiveLoggingView())
                view = logging->GetReferenceWaveView();
    return view && view->GetDocument() ? view : nullptr;
}

void CRngCsrDlg::UpdateContents()
{
    IWaveView* view = CursorView();
    if (!BeginRefresh(view))
        return;
    const CQuonDoc& doc = *view->GetDocument();
    const ViewRecordRange r = view->GetRecordRange();
    const int notation = view->GetTimeNotation();
    // The date and time text takes an unsigned index, so a negative one is held at 0 before the
    // cast; -1 would otherwise wrap to 4294967295.
    const auto position = [&](std::int64_t index) {
        return notation == PositionDateTime
                   ? doc.FormatDateTimeText(static_cast<std::uint32_t>(std::max<std::int64_t>(0, index)), 0)
                   : doc.FormatPositionText(index, notation, false, true, 0);
    };
    SetField(0, position(r.sectionStart));
    SetField(1, position(r.sectionEnd));
    // A distance has no calendar date, so under the date and time notation it is written as
    // relative time.
    SetField(2, doc.FormatPositionText(r.sectionEnd - r.sectionStart,
                                       notation == PositionDateTime ? PositionRelativeTime : notation, true, true, 0));
    // Both ends belong to the section, hence the added 1: a section from 100 to 199 has a distance
    // of 99 but holds 100 data.
    SetField(3, std::to_string(r.sectionEnd - r.sectionStart + 1) + " data");
}

void CRngCsrDlg::ClearCells()
{
    for (int i = 0; i < 4; ++i)
        SetField(i, std::string(kNoValueText));
}

// Fields 0 to 2 are edits and field 3 is the count label. The label is written only when its text
// differs, so repeated refreshes leave it alone.
void CRngCsrDlg::SetField(int field, const std::string& text)
{
    if (field != 3) {
        SetCellText(m_fields[field], text);
        return;
    }
    const QString shown = FieldTextToDisplay(text);
    if (m_count->text() != shown)
        m_count->setText(shown);
}

std::string CRngCsrDlg::FieldText(int field) const
{
    return field == 3 ? FieldTextFromDisplay(m_count->text()) : CellText(m_fields[field]);
}

// Negative ends are held at 0 because the casts would wrap them to huge indexes. The fields are
// then filled from the view again, so they show the section it accepted, not the one asked for.
void CRngCsrDlg::ApplySection(IWaveView& view, std::int64_t start, std::int64_t end)
{
    view.SetSectionCursor(static_cast<std::uint32_t>(std::max<std::int64_t>(0, start)),
                          static_cast<std::uint32_t>(std::max<std::int64_t>(0, end)), true, false);
    UpdateContents();
}

void CRngCsrDlg::StepSpin(int id, int delta)
{
    IWaveView* view = CursorView();
    if (!view)
        return;
    CQuonDoc& doc = *view->GetDocument();
    const ShownRecords shown = RecordsShown(*view);
    // The range is tested first because std::clamp is undefined when its lower bound is above its
    // upper one, as it is for an empty recording.
    const auto limit = [shown](std::int64_t v) {
        return shown.last >= shown.first ? std::clamp<std::int64_t>(v, shown.first, shown.last) : 0;
    };
    const ViewRecordRange r = view->GetRecordRange();
    std::int64_t start = r.sectionStart, end = r.sectionEnd;
    switch (id) {
    // The delta is subtracted, so a positive step moves towards earlier records: a start at 50
    // with a delta of 1 becomes 49.
    case IDC_SPIN_START: start = limit(start - delta); break;
    case IDC_SPIN_END: end = limit(end - delta); break;
    // Moves both ends by the same amount and, at a limit, shifts both back together so that the
    // length is kept. With records from 0, a section 5 to 105 and a delta of 10 give -5 and 95;
    // the shift of 5 makes that 0 to 100. Clamping each end alone would shrink the section to 0 to
    // 95.
    case IDC_SPIN_BOTH: {
        std::int64_t s = start - delta, e = end - delta;
        if (s < r.first || e < r.first) {
            const std::int64_t shift = r.first - std::min(s, e);
            s += shift;
            e += shift;
        }
        if (s > r.last || e > r.last) {
            const std::int64_t shift = std::max(s, e) - r.last;
            s -= shift;
            e -= shift;
        }
        start = s;
        end = e;
        break;
    }
    default: return;
    }
    ApplySection(*view, start, end);
    if (id == IDC_SPIN_BOTH) {
        // The document is told which end moved, 0 for the start and 1 for the end, so a move of
        // the pair needs both calls.
        doc.UpdateSectionDisplays(0);
        doc.UpdateSectionDisplays(1);
    } else {
        doc.UpdateSectionDisplays(id == IDC_SPIN_START ? 0 : 1);
    }
}

void CRngCsrDlg::RunCommand(int id)
{
    IWaveView* view = CursorView();
    if (!view)
        return;
    // The point is worked out again here, as the cursor, search point or range may have changed
    // since the menu was built and its entries were enabled.
    const std::int64_t position = CommandPoint(*view, id);
    if (position < 0)
        return;
    const ViewRecordRange r = view->GetRecordRange();
    if (m_menuTarget == 0)
        ApplySection(*view, position, r.sectionEnd);
    else
        ApplySection(*view, r.sectionStart, position);
}

QMenu* CRngCsrDlg::BuildContextMenu(int target)
{
    IWaveView* view = CursorView();
    if (!view)
        return nullptr;
    m_menuTarget = target;
    QMenu* menu = NewMenu();
    // Enabling an entry uses the same function that carries it out, so the menu and RunCommand
    // cannot disagree about what is possible.
    const auto add = [this, menu, view](int id, const char* text) {
        AddCommand(menu, id, text)->setEnabled(CommandPoint(*view, id) >= 0);
    };
    add(ID_RNG_TO_CURSOR_A, "To Cursor &A");
    add(ID_RNG_TO_CURSOR_B, "To Cursor &B");
    add(ID_RNG_TO_SEARCH, "To Sea&rch point");
    menu->addSeparator();
    add(ID_RNG_TO_START, "To &Start point");
    add(ID_RNG_TO_END, "To &End point");
    add(ID_RNG_TO_TRIGGER, "To &Trigger point");
    return menu;
}

bool CRngCsrDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // Only the start and end, with their icons, have a menu; a right click on the distance
        // leaves the target at -1 and goes on to the base class.
        int target = -1;
        for (int i = 0; i < 2; ++i)
            if (watched == m_fields[i] || watched == m_fields[i]->viewport() || watched == m_icons[i])
                target = i;
        if (target >= 0) {
            if (QMenu* menu = BuildContextMenu(target)) {
                m_lastMenu = menu;
                menu->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            }
            // The press is consumed even when no menu could be built for lack of a view, so the
            // edit does not act on it.
            return true;
        }
    }
    return CCursorDlg::eventFilter(watched, event);
}

}  // namespace quon
