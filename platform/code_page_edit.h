#pragma once
// Edits whose text a recording keeps in its code page (comments, titles): a letter the code page cannot
// hold is refused as it is typed, pasted or dropped, as a number field refuses letters, and a tip under the
// edit names it, so that nothing typed is ever stored changed.
#include <QTextEdit>
#include <QValidator>

class QLineEdit;

namespace quon {

// The letters of `text` the code page cannot hold, each once, in their order ("" when it holds them all).
QString LettersOutsideCodePage(const QString& text);
// What the tip says about `letters`.
QString CodePageRefusalText(const QString& letters);

// For a line edit.
class CCodePageValidator final : public QValidator {
    Q_OBJECT
public:
    explicit CCodePageValidator(QLineEdit* edit);
    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* edit_;
};

// Sets a CCodePageValidator on `edit`.
void KeepToCodePage(QLineEdit* edit);

// A text edit that keeps to the code page.
class CCodePageTextEdit final : public QTextEdit {
    Q_OBJECT
public:
    explicit CCodePageTextEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // False, and the tip shown, when `text` holds a letter the code page cannot hold.
    bool Accepts(const QString& text);
};

}  // namespace quon
