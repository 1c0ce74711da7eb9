#pragma once
// "Input Box": one line of text under a prompt. It opens with the whole text selected, so typing
// replaces it.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace quon {

class CInputBoxDlg : public QDialog {
    Q_OBJECT
public:
    explicit CInputBoxDlg(QWidget* parent = nullptr);

    QString caption;
    QString prompt;
    QString text;

    QString GetText() const { return text; }
    QLineEdit* Edit() const { return m_edit; }
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_prompt;
    QLineEdit* m_edit;
};

}  // namespace quon
