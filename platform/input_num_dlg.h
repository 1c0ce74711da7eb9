#pragma once
// "Input Number": asks for one integer within a range. The caller sets value, minimum, maximum and
// caption, runs the dialog and reads value after OK.
#include <QDialog>
#include <QString>

namespace quon {

class IMessageSink;
class IntSpinEdit;

class CInputNumDlg : public QDialog {
    Q_OBJECT
public:
    explicit CInputNumDlg(QWidget* parent = nullptr);
    ~CInputNumDlg() override;

    int value = 0;
    int maximum = 100;
    int minimum = 0;
    QString caption;

    // Where the out-of-range message goes; message boxes over this dialog when not set.
    void SetMessageSink(IMessageSink* sink) { m_messages = sink; }
    IntSpinEdit* Edit() const { return m_edit; }

    // The value is stored before the range check, so a refused value stays in `value` after Cancel.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    IntSpinEdit* m_edit;
    IMessageSink* m_messages = nullptr;
};

}  // namespace quon
