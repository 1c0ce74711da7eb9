#pragma once
// The three condition pages of the search window: DATE/TIME (a jump to a time), MAX/MIN (method, channel,
// filter) and LEVEL (one condition per channel with its list). Each page is a child widget of the window
// and asks the window, through ISrchPageHost, for the active view and to update its buttons.
#include "tools/core/srch_settings.h"
#include "tools/core/srch_time.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quon {

class CCursorSpin;

class CColorListCtrl;
class CQuonDoc;
class IWaveView;

class ISrchPageHost {
public:
    virtual ~ISrchPageHost() = default;
    virtual IWaveView* ActiveWaveView() const = 0;
    virtual bool HasActiveXyView() const = 0;
    virtual int CurrentTab() const = 0;
    virtual void UpdateButtons() = 0;
};

// A focused control the page gives back when the window asks.
class CSrchPageBase : public QWidget {
    Q_OBJECT
public:
    explicit CSrchPageBase(ISrchPageHost& host, QWidget* parent) : QWidget(parent), m_host(host) {}
    void RememberFocus();
    void RestoreFocus();

protected:
    ISrchPageHost& m_host;

private:
    QWidget* m_lastFocus = nullptr;
};

class CSrchMaxPage final : public CSrchPageBase {
    Q_OBJECT
public:
    CSrchMaxPage(ISrchPageHost& host, QWidget* parent);

    // At window creation: the stored positions.
    void Init(const SrchDlgSettings& settings);
    void StoreTo(SrchDlgSettings& settings) const;

    int GetMethod() const;
    SrchChannelId GetChannelId() const;
    std::uint32_t GetFilterSamples() const;
    // Keeps the current channel once the page is initialised; a position past the list selects the first.
    void FillChannelList(int selection);
    void EnableControls();

    QComboBox* MethodCombo() const { return m_method; }
    QComboBox* ChannelCombo() const { return m_channel; }
    QComboBox* FilterCombo() const { return m_filter; }

private:
    void ApplyFilterRule();

    QComboBox* m_method = nullptr;
    QComboBox* m_channel = nullptr;
    QComboBox* m_filter = nullptr;
    QLabel* m_methodLabel = nullptr;
    QLabel* m_channelLabel = nullptr;
    QLabel* m_filterLabel = nullptr;
    bool m_initialised = false;
};

class CSrchLevelPage final : public CSrchPageBase {
    Q_OBJECT
public:
    CSrchLevelPage(ISrchPageHost& host, QWidget* parent);

    // At window creation: the conditions, the OR/AND choice and the column widths from the profile.
    void Init(const Profile& profile, const SrchDlgSettings& settings);
    // At window destruction.
    void Save(Profile& profile, SrchDlgSettings& settings);

    SrchCondition* GetAnalogCondition(int n);
    SrchCondition* GetPulseCondition(int n);
    SrchCondition* GetLogicCondition(int n);
    bool IsAnd() const;

    void RebuildList(IWaveView* view);
    void UpdateRowColors();
    void UpdateRowLabels();
    int CountEnabledRows() const;
    void EnableControls();

    CColorListCtrl* List() const { return m_list; }
    QComboBox* MethodCombo() const { return m_method; }
    QComboBox* FilterCombo() const { return m_filter; }
    QLineEdit* LevelEdit() const { return m_level; }
    QLineEdit* UpperEdit() const { return m_upper; }
    QLineEdit* LowerEdit() const { return m_lower; }

private:
    SrchCondition* RowCondition(int row);
    int PointsPerDiv() const;
    void WriteRowCells(int row);
    QString RowLabel(const CQuonDoc& doc, int kind, int channel, bool withComment) const;
    void ShowEditGroup();
    void OnRowSelected(int row);
    void OnRowDeselected(int row);
    void OnCheckChanged(int row);
    void OnMethodChanged();
    void OnPatternChanged();
    void OnFilterChanged();
    void OnValueEdited();
    // The three edits as numbers; the first bad one gets its last value back, the focus and a selection.
    bool ValidateEdits();
    void OnReset();

    SrchLevelConditions m_conditions;
    std::array<int, kSrchLevelColumns> m_colWidths{};
    std::array<double, 3> m_accepted{};  // level, upper, lower as last accepted
    CColorListCtrl* m_list = nullptr;
    QRadioButton* m_or = nullptr;
    QRadioButton* m_and = nullptr;
    QPushButton* m_reset = nullptr;
    QGroupBox* m_group = nullptr;
    QLabel* m_methodLabel = nullptr;
    QComboBox* m_method = nullptr;
    QLabel* m_patternLabel = nullptr;
    QComboBox* m_pattern = nullptr;
    QLabel* m_filterLabel = nullptr;
    QComboBox* m_filter = nullptr;
    QLabel* m_levelLabel = nullptr;
    QLineEdit* m_level = nullptr;
    QLabel* m_upperLabel = nullptr;
    QLineEdit* m_upper = nullptr;
    QLabel* m_lowerLabel = nullptr;
    QLineEdit* m_lower = nullptr;
    QLabel* m_typeLabel = nullptr;
    bool m_filling = false;
};

class CSrchTimePage final : public CSrchPageBase {
    Q_OBJECT
public:
    CSrchTimePage(ISrchPageHost& host, QWidget* parent);

    void Init(const SrchDlgSettings& settings);
    void StoreTo(SrchDlgSettings& settings) const;

    double GetTargetTime() const { return m_target; }
    // The target as a sample of the active waveform view's document; -1 without one.
    std::int64_t GetTriggerRelativeIndex() const;
    // Limited to the document's last sample.
    std::int64_t GetTargetIndex() const;
    void Refresh();
    void EnableControls();
    void RefreshRangeLabels();

    QLineEdit* DateEdit(int field) const { return m_date[static_cast<std::size_t>(field)]; }  // 0 year .. 5 seconds
    QComboBox* SignCombo() const { return m_sign; }
    QLineEdit* TriggerEdit(int field) const { return m_trig[static_cast<std::size_t>(field)]; }  // 0 h, 1 min, 2 s
    QLineEdit* PointEdit() const { return m_point; }
    QLabel* DateRangeLabel() const { return m_dateRange; }
    QLabel* TriggerRangeLabel() const { return m_trigRange; }

private:
    const CQuonDoc* Document() const;
    void ShowForms();
    void ApplyDate();
    void ApplyTrigger();
    // Every field in turn; with `applyingDate` false a date row that shows no date is let pass.
    bool ValidateFields(bool applyingDate);
    void ApplySamplingLayout();
    void OnReset();
    // Steps the point edit by the spin's proposal within the recording, counted from the trigger.
    void OnPointSpin(int delta);

    double m_target = 0.0;
    std::array<QLineEdit*, 6> m_date{};
    std::array<QString, 6> m_dateAccepted;
    QComboBox* m_sign = nullptr;
    std::array<QLineEdit*, 3> m_trig{};
    std::array<QString, 3> m_trigAccepted;
    QLineEdit* m_point = nullptr;
    CCursorSpin* m_pointSpin = nullptr;
    QLabel* m_pointLabel = nullptr;
    QLabel* m_dateLabel = nullptr;
    QLabel* m_trigLabel = nullptr;
    QLabel* m_dateRange = nullptr;
    QLabel* m_trigRange = nullptr;
    QPushButton* m_reset = nullptr;
    int m_eventTrace = 0;
    int m_eventTime = 1;
};

}  // namespace quon
