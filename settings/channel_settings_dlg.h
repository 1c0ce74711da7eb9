#pragma once
// "Channel settings": each channel's user scaling, unit and comment, in tab pages of eight lines. OK and
// Apply change the document's header model in memory and keep every time-axis and XY view on the same
// signal; writing the header into the recording stays the document's own command.
#include "settings/core/channel_settings.h"
#include "settings/core/comment_manager.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class QWidget;

namespace quon {

class CCommentEdit;
class CNumSpinCtrl;
class CQuonDoc;
class Profile;

class CChannelSettingsDlg : public QDialog {
    Q_OBJECT
public:
    // `programFolder` holds the phrase files "Comment.txt" and "Unit.txt"; it ends in "/".
    CChannelSettingsDlg(CQuonDoc& doc, Profile& profile, const std::string& programFolder,
                        QWidget* parent = nullptr);
    ~CChannelSettingsDlg() override;

    // Spin order of a line: EU/V, Offset, Volt P1, Volt P2, Scale P1, Scale P2.
    enum SpinField { SpinRatio = 0, SpinOffset, SpinVoltP1, SpinVoltP2, SpinScaleP1, SpinScaleP2, SpinCount };

    QTabBar* Tabs() const { return m_tabs; }
    QLabel* Label(int line) const { return m_lines[static_cast<std::size_t>(line)].label; }
    QComboBox* Combo(int line) const { return m_lines[static_cast<std::size_t>(line)].combo; }
    CCommentEdit* CommentEdit(int line) const { return m_lines[static_cast<std::size_t>(line)].comment; }
    CCommentEdit* UnitEdit(int line) const { return m_lines[static_cast<std::size_t>(line)].unit; }
    CNumSpinCtrl* Spin(int line, int field) const
    {
        return m_lines[static_cast<std::size_t>(line)].spins[static_cast<std::size_t>(field)];
    }
    QPushButton* ResetButton(int line) const { return m_lines[static_cast<std::size_t>(line)].reset; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* ApplyButton() const { return m_apply; }
    CCommentManager& Comments() { return m_comments; }
    CCommentManager& Units() { return m_units; }

    void accept() override;
    void OnApply();

private:
    struct Line {
        QLabel* label = nullptr;
        QComboBox* combo = nullptr;
        CCommentEdit* unit = nullptr;
        std::array<CNumSpinCtrl*, SpinCount> spins{};
        std::array<QWidget*, 4> pointTexts{};  // "P1", "P2" and the two ">"
        CCommentEdit* comment = nullptr;
        QPushButton* reset = nullptr;
        ChannelSettingLine flags;
    };

    void BuildLine(int i);
    const ChannelSettingTab* CurrentTab() const;
    ChannelSettingRow* RowOfLine(int line);
    void ShowLines();
    void FitTextFields();
    void EnableLine(int line);
    void StoreLines();
    void ReadSpins(int line, ChannelSettingRow& row);
    // The first spin of line `line` (of every line when -1) whose text is not a number, or null.
    CNumSpinCtrl* SpinWithoutNumber(int line = -1) const;
    // True when every spin's text is a number; otherwise "Enter a numeric value." and that spin gets the
    // focus with its text selected.
    bool SpinsHoldNumbers();
    void ShowSpins(int line, const ChannelSettingRow& row);
    void OnTabChanged(int index);
    void StepTab(int delta);
    void OnLineChanged(int line);
    void OnCoupledEdit(int line, bool ratioSide);
    void OnReset(int line);
    // False, with nothing applied, when a spin's text is not a number.
    bool Apply();

    CQuonDoc& m_doc;
    ChannelSettingsModel m_model;
    std::vector<ChannelSettingTab> m_tabTable;
    CCommentManager m_comments;
    CCommentManager m_units;
    QTabBar* m_tabs = nullptr;
    std::array<Line, kChSetLines> m_lines{};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
    int m_shownTab = -1;
    bool m_filling = false;
    int m_commentRoom = 0;
    int m_unitRoom = 0;
};

// What the document's "C&H Settings..." command runs: the dialog, modally, over the active window.
std::function<void(CQuonDoc&)> MakeChannelSettingsRunner(Profile& profile, std::string programFolder);

}  // namespace quon
