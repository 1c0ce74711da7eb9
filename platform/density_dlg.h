#pragma once
// "Density Settings for Dialogs": the opacity in percent (10 to 100) of the floating tool windows while
// active and while not.
#include <QDialog>

namespace quon {

class IMessageSink;
class IntSpinEdit;

class CDensityDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinPercent = 10;
    static constexpr int kMaxPercent = 100;

    explicit CDensityDlg(QWidget* parent = nullptr);

    unsigned activePercent = 100;
    unsigned inactivePercent = 100;

    void SetMessageSink(IMessageSink* sink) { m_messages = sink; }
    IntSpinEdit* ActiveEdit() const { return m_active; }
    IntSpinEdit* InactiveEdit() const { return m_inactive; }
    // A percentage outside 10 to 100 is refused with a message and the dialog stays open; nothing is
    // stored until both are valid.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    IntSpinEdit* m_active;
    IntSpinEdit* m_inactive;
    IMessageSink* m_messages = nullptr;
};

}  // namespace quon
