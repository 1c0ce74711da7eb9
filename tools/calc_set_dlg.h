#pragma once
// "Calculation Settings": which items the calculation window computes, which channels it calculates and
// each channel's slope, filter, level and rise/fall percentage; saving, loading and resetting whole
// settings blocks. "Load calculation settings" lists the saved blocks to load or delete one.
#include "platform/command_ids.h"
#include "tools/core/calc_settings.h"

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace quon {

class CCursorSpin;
class CQuonDoc;
class IMessageSink;
class Profile;

// What both dialogs need of the program around them.
struct CalcSetDlgContext {
    // The active time-axis view's document; null without one (both lists then stay empty).
    const CQuonDoc* doc = nullptr;
    // Its points per division; 0 when unknown.
    int pointsPerDiv = 0;
    // The folder that holds "CalcSet".
    std::string dataFolder;
    IMessageSink* messages = nullptr;
    // "AreaIntegral" of "CalcDlg" is kept here.
    Profile* profile = nullptr;
    // Runs a nested modal dialog; true on OK.
    std::function<bool(QDialog&)> runDialog;
    // Makes a loaded file the one new views load.
    std::function<void(const std::string& path)> setAutoLoadFile;
};

class CCalcSetLoadDlg final : public QDialog {
    Q_OBJECT
public:
    CCalcSetLoadDlg(std::string dataFolder, QWidget* parent = nullptr);

    // Lists the saved settings; false (after "Saved settings cannot be found.") when there are none, and
    // the dialog is not to be shown.
    bool Fill(IMessageSink& messages);
    // The chosen file; empty when nothing is chosen.
    const std::string& GetPath() const { return m_path; }

    QListWidget* List() const { return m_list; }
    QPushButton* LoadButton() const { return m_load; }
    QPushButton* DeleteButton() const { return m_delete; }

private:
    void ListFolder();
    void OnSelectionChanged();
    void OnDelete();

    std::string m_dataFolder;
    std::string m_path;
    QListWidget* m_list;
    QPushButton* m_load;
    QPushButton* m_delete;
};

class CCalcSetDlg final : public QDialog {
    Q_OBJECT
public:

    // Starts on a copy of `settings`; OK leaves the edited copy in GetSettings.
    CCalcSetDlg(const CalcSettings& settings, CalcSetDlgContext context, QWidget* parent = nullptr);
    ~CCalcSetDlg() override;

    const CalcSettings& GetSettings() const { return m_settings; }

    // The context menu for a point in global coordinates with the keys given; null where none shows.
    QMenu* BuildContextMenu(QPoint globalPos, Qt::KeyboardModifiers keys);

    QListWidget* ItemList() const { return m_items; }
    QListWidget* ChannelList() const { return m_channels; }
    QComboBox* SlopeCombo() const { return m_slope; }
    QComboBox* FilterCombo() const { return m_filter; }
    QLineEdit* LevelEdit() const { return m_level; }
    QLineEdit* PercentEdit() const { return m_percent; }
    QLabel* UnitLabel() const { return m_unit; }
    QLabel* ChannelLabel() const { return m_channelLabel; }
    QPushButton* LoadButton() const { return m_loadButton; }
    QPushButton* SaveButton() const { return m_saveButton; }
    QPushButton* ResetButton() const { return m_resetButton; }
    QPushButton* OkButton() const { return m_ok; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool Pairs() const;
    void LoadControls();
    void ShowChannelSettings();
    bool ApplyControls();
    void TakeChecks();
    void OnChannelRowChanged(int row);
    void OnReset();
    void OnSave();
    void OnLoad();
    void OnCommand(int id);
    int RowKind(int row) const;
    void SetLevelControlsVisible(bool visible);

    CalcSettings m_settings;
    CalcSetDlgContext m_context;
    int m_analogRows = 0;
    int m_analogPulseRows = 0;
    int m_shownRow = -1;
    int m_shownChannel = 0;
    int m_shownKind = 0;
    bool m_leftHeld = false;
    bool m_reverting = false;

    QListWidget* m_items;
    QListWidget* m_channels;
    QLabel* m_channelLabel;
    QComboBox* m_slope;
    QComboBox* m_filter;
    QLabel* m_levelLabel;
    QLineEdit* m_level;
    QLabel* m_unit;
    QLabel* m_percentLabel;
    QLineEdit* m_percent;
    CCursorSpin* m_percentSpin;
    QPushButton* m_loadButton;
    QPushButton* m_saveButton;
    QPushButton* m_resetButton;
    QPushButton* m_ok;
};

}  // namespace quon
