#pragma once
// The "Search" tool window: the DATE/TIME, MAX/MIN and LEVEL pages under a tab bar, Back and Next, the
// search range, and Reset of the search point. MAX/MIN and LEVEL searches run on a CSrchThread behind
// the progress window; a hit becomes the active time-axis view's search point and is scrolled into view.
#include "document/tool_dlg_services.h"
#include "platform/progress_dlg.h"
#include "tools/core/srch_settings.h"
#include "tools/float_dlg.h"
#include "tools/srch_pages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace quon {

class IToolViewHost;
class CQuonDoc;
class CSrchThread;
class IWaveView;

class CSrchDlg final : public CFloatDlg, public ISrchDlg, public ISrchPageHost {
    Q_OBJECT
public:
    enum Tab { TabTime = 0, TabMax = 1, TabLevel = 2 };

    explicit CSrchDlg(IFloatDlgHost& host);
    ~CSrchDlg() override;

    // ISrchDlg
    void UpdateContents(bool force) override;
    void UpdateRowLabels() override;
    void UpdateLevelRowColors() override;

    void ClearContents() override;
    void RestoreFocus() override;

    void UpdateButtons() override;
    // The search of Next (forward) or Back (backward).
    void DoSearch(bool backward);

    // ISrchPageHost
    IWaveView* ActiveWaveView() const override;
    bool HasActiveXyView() const override;
    int CurrentTab() const override;

    void SelectTab(int tab);
    bool IsCleared() const { return m_cleared; }

    CSrchTimePage* TimePage() const { return m_timePage; }
    CSrchMaxPage* MaxPage() const { return m_maxPage; }
    CSrchLevelPage* LevelPage() const { return m_levelPage; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* BackButton() const { return m_back; }
    QPushButton* ResetButton() const { return m_reset; }
    QRadioButton* AllRadio() const { return m_all; }
    QRadioButton* SelectionRadio() const { return m_selection; }
    QTabBar* TabBar() const { return m_tabs; }
    CProgressDlg& Progress() { return m_progress; }
    // Given to every search thread this window starts: called on the thread before each block of samples
    // it reads. Tests hold a search with it.
    std::function<void(std::uint32_t index)> SearchBlockHook;

protected:
    void OnCreateWindow() override;
    void OnCloseWindow() override;
    bool event(QEvent* event) override;

private:
    void ShowPage(int tab);
    void OnReset();
    std::optional<std::uint32_t> SearchForward();
    std::optional<std::uint32_t> SearchBackward();
    std::unique_ptr<CSrchThread> MakeThread(const CQuonDoc* doc, const IWaveView& view) const;
    bool SetupMaxSearch(CSrchThread& thread, std::uint32_t start, std::uint32_t end);
    bool SetupLevelSearch(CSrchThread& thread, std::uint32_t start, std::uint32_t end);
    // The search range (All or Selection) and position of the active view; nothing without one.
    struct Range {
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        std::uint32_t position = 0;
    };
    std::optional<Range> SearchRange() const;
    bool IsPeakMethod() const;

    IToolViewHost* m_views = nullptr;
    CProgressDlg m_progress;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    CSrchTimePage* m_timePage = nullptr;
    CSrchMaxPage* m_maxPage = nullptr;
    CSrchLevelPage* m_levelPage = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_reset = nullptr;
    QGroupBox* m_rangeGroup = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_selection = nullptr;
    SrchDlgSettings m_settings;
    const void* m_sourceView = nullptr;
    bool m_cleared = false;
    int m_savedTab = 0;
    bool m_searching = false;
};

}  // namespace quon
