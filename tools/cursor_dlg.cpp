/*
 * Runs the shared refresh, input and menu work of cursor windows, while derived classes supply the
 * cells and the commands. A refresh starts with BeginRefresh, which sets title and enabling from
 * the view and either empties the window or lets the caller fill its cells through SetCellText or
 * ShowReadings. Spin and menu signals carry a control or command id into OnSpinDelta and
 * OnCommand, which forward to the derived StepSpin and RunCommand. The value format and unit
 * switch are shared state: loaded on creation, changed by ApplyValueCommand, read when cells and
 * menus are built, and stored on close.
 */
#include "tools/cursor_dlg.h"

#include "tools/cursor_field.h"
#include "tools/cursor_field_text.h"

#include "common/profile.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"
#include "ports/wave_view_services.h"
#include "tools/core/cursor_texts.h"
#include "tools/cursor_spin.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

#include <cstdlib>

namespace quon {

CCursorDlg::CCursorDlg(IFloatDlgHost& host, int templateId, const char* section, const QString& title,
                       bool valueSettings, QWidget* parent)
    : CFloatDlg(host, templateId, section, title, parent), m_valueSettings(valueSettings)
{
    // Constructing the grid with the dialog as parent also installs it as the dialog's layout, so
    // widgets added later are placed without further setup.
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(4, 4, 4, 4);
    m_grid->setHorizontalSpacing(2);
}

QLabel* CCursorDlg::NewLabel(int id, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setObjectName(QString::number(id));
    return label;
}

CCursorSpin* CCursorDlg::NewSpin(int id, int row, int column)
{
    auto* spin = new CCursorSpin(id, this);
    connect(spin, &CCursorSpin::deltaPos, this, [this](int spinId, int delta) { OnSpinDelta(spinId, delta); });
    m_grid->addWidget(spin, row, column);
    return spin;
}

QPlainTextEdit* CCursorDlg::NewCell(int id, int spinId, int width, int row, int column, int span, CCursorSpin** spin)
{
    QPlainTextEdit* cell = NewCursorField(this, id, width);
    m_grid->addWidget(cell, row, column, 1, span);
    // The spin goes just past the cell's last column: a cell at column 1 spanning 2 covers columns
    // 1 and 2, and its spin lands in column 3.
    CCursorSpin* made = NewSpin(spinId, row, column + span);
    if (spin)
        *spin = made;
    return cell;
}

IWaveView* CCursorDlg::ActiveWaveView() const
{
    // The view is asked for on each call and not kept, and a pane without a document counts as no
    // view, so callers can use the document of a non-null result.
    IWaveView* view = const_cast<CCursorDlg*>(this)->Host().GetActiveWaveView();
    return view && view->GetDocument() ? view : nullptr;
}

void CCursorDlg::EnableControls(bool enable)
{
    for (QWidget* control : m_viewControls)
        control->setEnabled(enable);
}

void CCursorDlg::ClearContents()
{
    if (m_cleared)
        return;
    // Set before ClearCells so that a nested call returns at once.
    m_cleared = true;
    ClearCells();
    CFloatDlg::ClearContents();
}

bool CCursorDlg::BeginRefresh(const void* view)
{
    if (!IsCreated())
        return false;
    const bool hasView = view != nullptr;
    UpdateTitle(hasView);
    EnableControls(hasView);
    if (!hasView) {
        ClearContents();
        return false;
    }
    // Re-arms ClearContents, so the next loss of the view empties the window again.
    m_cleared = false;
    return true;
}

bool CCursorDlg::SetCellText(QPlainTextEdit* cell, const std::string& text)
{
    const QString shown = FieldTextToDisplay(text);
    // setPlainText resets the selection, text cursor and undo history, so an unchanged cell is
    // left alone.
    if (cell->toPlainText() == shown)
        return false;
    cell->setPlainText(shown);
    return true;
}

std::string CCursorDlg::CellText(const QPlainTextEdit* cell) { return FieldTextFromDisplay(cell->toPlainText()); }

void CCursorDlg::ShowReadings(const std::array<QPlainTextEdit*, 3>& cells, const CursorReading& a,
                              const CursorReading& b)
{
    const std::string none(kNoValueText);
    // The unit is the recording's text, in its code page; the cells hold the program's own letters.
    const auto withUnit = [this](std::string text, const std::string& unit) {
        return m_showUnit ? text + "\r\n" + DecodeText(unit).toStdString() : text;
    };
    const CursorReading* readings[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        const CursorReading& r = *readings[i];
        SetCellText(cells[i], withUnit(r.available ? VoltCsrValueText(r.value, m_valueFormat) : none, r.unit));
    }
    // Signed, B minus A: readings of 1.5 and 4.0 give 2.5, and swapped they give -2.5. Both
    // readings must be available.
    std::string difference = a.available && b.available ? VoltCsrValueText(b.value - a.value, m_valueFormat) : none;
    // A difference of two units has none.
    if (a.unit == b.unit)
        difference = withUnit(difference, a.unit);
    SetCellText(cells[2], difference);
}

void CCursorDlg::OnCreateWindow()
{
    if (m_valueSettings) {
        const Profile& profile = Host().GetToolDlgProfile();
        m_valueFormat = profile.GetInt(GetSection(), "ValFormat", 0);
        m_showUnit = profile.GetInt(GetSection(), "ShowUnit", 0);
    }
    // Lets a first refresh without a view still fill the cells with their empty state.
    m_cleared = false;
}

void CCursorDlg::OnCloseWindow()
{
    if (!m_valueSettings)
        return;
    Profile& profile = Host().GetToolDlgProfile();
    profile.WriteInt(GetSection(), "ValFormat", m_valueFormat);
    profile.WriteInt(GetSection(), "ShowUnit", m_showUnit);
}

bool CCursorDlg::ApplyValueCommand(int id, int firstFormatId, int unitId)
{
    // Only the members change here; the cells keep their old text until the caller refreshes them.
    if (id >= firstFormatId && id < firstFormatId + 3)
        m_valueFormat = id - firstFormatId;
    else if (id == unitId)
        m_showUnit = !m_showUnit;
    else
        return false;
    return true;
}

QMenu* CCursorDlg::NewMenu()
{
    auto* menu = new QMenu(this);
    // popup() returns while the menu is still open, so the menu has to delete itself on closing;
    // otherwise closed menus would pile up as children of the dialog.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

QAction* CCursorDlg::AddCommand(QMenu* menu, int id, const char* text)
{
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    return action;
}

QAction* CCursorDlg::AddToggle(QMenu* menu, int id, const char* text, bool checked)
{
    QAction* action = AddCommand(menu, id, text);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

void CCursorDlg::AddFormatToggles(QMenu* menu, int firstFormatId, bool active)
{
    const char* formats[3] = {"&Exponential", "&Floating-point", "&Auxiliary Unit"};
    for (int i = 0; i < 3; ++i)
        AddToggle(menu, firstFormatId + i, formats[i], active && m_valueFormat == i);
}

// Call this after the window's own items are added. The loop sets every non-separator action in
// the menu, so an item with its own enabled state must get it afterwards.
void CCursorDlg::EndValueMenu(QMenu* menu, int firstFormatId, int unitId, bool active)
{
    menu->addSeparator();
    AddFormatToggles(menu, firstFormatId, active);
    menu->addSeparator();
    AddToggle(menu, unitId, "Show &Unit", active && m_showUnit != 0);
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            action->setEnabled(active);
}

QMenu* CCursorDlg::WindowMenu(QPoint) { return nullptr; }

void CCursorDlg::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint global = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    if (QMenu* menu = WindowMenu(global))
        menu->popup(global);
    else
        event->ignore();
}

void CCursorDlg::CopyText(const QString& text)
{
    m_lastCopied = text;
    CopyTextToClipboard(text);
}

void CCursorDlg::StepBoth(int delta, const std::function<std::int64_t(int)>& position,
                          const std::function<void(int, std::int64_t)>& move)
{
    const std::int64_t a = position(0), b = position(1);
    const std::int64_t distance = std::llabs(a - b);
    const int lead = LeadingCursor(a, b, delta);
    move(lead, position(lead) - delta);
    // Read back because the move may not have landed where asked. With A at 10, B at 30, delta -1
    // and B leading, B is sent to 31 and A to 31 - 20 = 11; if B stays at 30, A is sent to 10 and
    // the distance holds.
    const std::int64_t held = position(lead);
    move(1 - lead, delta < 0 ? held - distance : held + distance);
}

}  // namespace quon
