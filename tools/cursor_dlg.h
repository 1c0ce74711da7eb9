#pragma once
// What the four cursor windows share: a grid of value cells each with its spin, the value format and unit
// switches kept in the profile, the context menu's items, the copy, and the empty state shown once until the
// next refresh. Each window supplies its own rows: the view it follows and what each cursor reads there.
#include "platform/command_ids.h"
#include "tools/float_dlg.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QContextMenuEvent;
class QGridLayout;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace quon {

class CCursorSpin;
class IWaveView;

// What one cursor of a value row reads: whether it has a value now, the value and its unit.
struct CursorReading {
    bool available = false;
    double value = 0.0;
    std::string unit;
};

class CCursorDlg : public CFloatDlg {
    Q_OBJECT
public:
    // The value form (0 exponential, 1 fixed, 2 with a prefix) and whether cells add the unit.
    int GetValueFormat() const { return m_valueFormat; }
    bool GetShowUnit() const { return m_showUnit != 0; }
    // Text put on the clipboard by the last copy command.
    const QString& LastCopiedText() const { return m_lastCopied; }

    // Once until the next refresh: every cell "---" and the window's own empty state.
    void ClearContents() override;
    // A context-menu command; nothing without the view the window follows.
    void OnCommand(int id) { RunCommand(id); }
    // A spin's proposal, as its arrows give it (upper -1, lower +1).
    void OnSpinDelta(int id, int delta) { StepSpin(id, delta); }

protected:
    // With `valueSettings` the window keeps its value form and unit switch in its profile section.
    CCursorDlg(IFloatDlgHost& host, int templateId, const char* section, const QString& title, bool valueSettings,
               QWidget* parent);

    // A new window reads its value settings and starts out of the empty state; a closing one stores them.
    void OnCreateWindow() override;
    void OnCloseWindow() override;

    QGridLayout* Grid() const { return m_grid; }
    // A label named by its control id.
    QLabel* NewLabel(int id, const char* text);
    // A spin named by its id at (row, column) of the grid; its proposals reach OnSpinDelta.
    CCursorSpin* NewSpin(int id, int row, int column);
    // A read-only value cell `width` wide at (row, column) spanning `span` columns, with its spin right of it.
    QPlainTextEdit* NewCell(int id, int spinId, int width, int row, int column, int span = 1,
                            CCursorSpin** spin = nullptr);

    // The active pane of the active time-axis window, when it has a document.
    IWaveView* ActiveWaveView() const;
    // The same while the window exists.
    IWaveView* CreatedWaveView() const { return IsCreated() ? ActiveWaveView() : nullptr; }
    // The controls greyed while the window has no view.
    void SetViewControls(std::vector<QWidget*> controls) { m_viewControls = std::move(controls); }
    // Greys or enables the view controls; a window whose controls follow more than the view overrides it.
    virtual void EnableControls(bool enable);
    // The window's part of the empty state (the cells it owns, lists, labels).
    virtual void ClearCells() = 0;
    virtual void RunCommand(int id) = 0;
    virtual void StepSpin(int id, int delta) = 0;

    // The start of every refresh: false while the window does not exist; without a view the window greys
    // and empties and false comes back; with one its caption names the document and the empty state ends.
    bool BeginRefresh(const void* view);
    void ResetEmptyState() { m_cleared = false; }

    // Shows `text` ("\r\n" line ends) in the cell when it differs; true when it changed.
    static bool SetCellText(QPlainTextEdit* cell, const std::string& text);
    static std::string CellText(const QPlainTextEdit* cell);
    // The A, B and B-A cells of a value row in the window's value form; with the unit switch on each cell
    // adds its unit on a second line (the difference only when both units are the same).
    void ShowReadings(const std::array<QPlainTextEdit*, 3>& cells, const CursorReading& a, const CursorReading& b);

    // The three format commands from `firstFormatId` on and the unit command; true when `id` was one.
    bool ApplyValueCommand(int id, int firstFormatId, int unitId);

    // A menu item sending `id` to OnCommand.
    QAction* AddCommand(QMenu* menu, int id, const char* text);
    QAction* AddToggle(QMenu* menu, int id, const char* text, bool checked);
    // "Exponential", "Floating-point", "Auxiliary Unit", checked at the current form while `active`.
    void AddFormatToggles(QMenu* menu, int firstFormatId, bool active);
    // The end of the volt and XY windows' menus: the format items, "Show Unit", and every item greyed
    // unless `active`.
    void EndValueMenu(QMenu* menu, int firstFormatId, int unitId, bool active);
    QMenu* NewMenu();
    // The window's context menu for a right click at `global` (or the menu key); none by default.
    virtual QMenu* WindowMenu(QPoint global);
    // Opens the window's menu where the right click was, or at the window's corner for the menu key.
    void contextMenuEvent(QContextMenuEvent* event) override;

    void CopyText(const QString& text);

    // A B-A step that moves both cursors: the leading one by `delta`, the other after it at their distance.
    static void StepBoth(int delta, const std::function<std::int64_t(int)>& position,
                         const std::function<void(int, std::int64_t)>& move);

    int m_valueFormat = 0;
    int m_showUnit = 0;

private:
    QGridLayout* m_grid = nullptr;
    std::vector<QWidget*> m_viewControls;
    bool m_valueSettings;
    bool m_cleared = false;
    QString m_lastCopied;
};

}  // namespace quon
