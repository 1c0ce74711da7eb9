#pragma once
// "Select CH": which channels the logging table shows. The recorded analog, pulse and logic channels are
// listed in that order in a multi-column check list; the checks come from three caller-owned flag arrays
// and go back into them only on OK.
#include <QDialog>

#include <cstdint>

class QListWidget;

namespace quon {

class CQuonDoc;

class CChSelectDlg : public QDialog {
    Q_OBJECT
public:
    explicit CChSelectDlg(QWidget* parent = nullptr);

    // Keeps the four pointers; 0 (keeping nothing) when any is missing, else 1. Arrays of 272, 16 and 128.
    int SetData(CQuonDoc* doc, std::uint8_t* analog, std::uint8_t* pulse, std::uint8_t* logic);
    // The dialog's top-left corner on the screen.
    void SetPosition(int x, int y);

    QListWidget* List() const { return list_; }
    int FirstPulseRow() const { return firstPulseRow_; }
    int FirstLogicRow() const { return firstLogicRow_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    // The flag of a row in the array of its block; null for an index outside the array.
    std::uint8_t* FlagOf(int row) const;

    CQuonDoc* doc_ = nullptr;
    int firstPulseRow_ = 0;
    int firstLogicRow_ = 0;
    std::uint8_t* analog_ = nullptr;
    std::uint8_t* pulse_ = nullptr;
    std::uint8_t* logic_ = nullptr;
    bool positionGiven_ = false;
    int x_ = 0;
    int y_ = 0;
    bool initialized_ = false;
    QListWidget* list_ = nullptr;
};

}  // namespace quon
