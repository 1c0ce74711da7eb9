#pragma once
// "About TAVIK Quonview for 6121": an icon that steps through its list once a timer period, the version
// text and a second text line.
#include <QDialog>

#include <vector>

class QLabel;
class QTimer;

namespace quon {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxIcons = 16;

    explicit CAboutDlg(QWidget* parent = nullptr);

    // Icon resource ids; a list longer than 16 is cut to 16.
    void SetIcons(const std::vector<int>& ids);
    void SetTextIds(int versionId, int secondId);
    void SetTimer(int id, int periodMs);

    int IconCount() const { return static_cast<int>(m_iconIds.size()); }
    int CurrentIcon() const { return m_current; }
    int TimerPeriod() const { return m_periodMs; }
    QLabel* IconLabel() const { return m_icon; }
    QLabel* VersionLabel() const { return m_version; }
    // The least width at which a title bar shows the whole caption.
    int TitleWidth() const;
    QLabel* SecondLabel() const { return m_second; }
    // One timer tick: the next icon, after the last the first.
    void NextIcon();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowIcon();

    std::vector<int> m_iconIds;
    std::vector<QPixmap> m_pixmaps;
    int m_current = 0;
    int m_versionId = 0;
    int m_secondId = 0;
    int m_timerId = 1000;
    int m_periodMs = 1000;
    QLabel* m_icon;
    QLabel* m_version;
    QLabel* m_second;
    QTimer* m_timer;
};

}  // namespace quon
