/*
 * Keeps the text of a field within Windows-1252 by checking a change before it lands and refusing
 * it whole if one letter has no place there. Both kinds of edit rely on LettersOutsideCodePage: a
 * line edit through its validator, a text edit through its handlers for keys, input methods and
 * pasted data. A refusal passes the offending letters to ShowFieldRefusal, and the field keeps
 * what it had.
 */
#include "platform/code_page_edit.h"

#include "common/code_page_1252.h"
#include "platform/field_refusal.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QList>
#include <QString>

namespace quon {
namespace {

// U+FFFD stands for the bytes the code page leaves open in a stored text; it goes back as it always did.
bool CodePageHolds(char32_t letter)
{
    // Windows1252Byte answers '?' for a letter without a byte, so a real question mark has to be
    // let through by itself. The range test comes before the cast, which would cut U+1F600 down to
    // 0xF600 and look up the wrong letter.
    return letter == U'?' || letter == 0xFFFD ||
           (letter <= 0xFFFF && Windows1252Byte(static_cast<char16_t>(letter)) != '?');
}

}  // namespace

QString LettersOutsideCodePage(const QString& text)
{
    QList<char32_t> seen;
    QString letters;
    // Going by whole code points reports a letter beyond U+FFFF once, not as two surrogate halves.
    for (const char32_t letter : text.toUcs4()) {
        if (CodePageHolds(letter) || seen.contains(letter))
            continue;
        seen.push_back(letter);
        letters += QString::fromUcs4(&letter, 1);
    }
    return letters;
}

QString CodePageRefusalText(const QString& letters)
{
    return QStringLiteral("The recording cannot hold these letters: ") + letters;
}

CCodePageValidator::CCodePageValidator(QLineEdit* edit) : QValidator(edit), edit_(edit) {}

QValidator::State CCodePageValidator::validate(QString& input, int&) const
{
    const QString letters = LettersOutsideCodePage(input);
    if (letters.isEmpty())
        return Acceptable;
    // The tip is shown from within the validation because Invalid makes the line edit drop the
    // typed change without a word.
    ShowFieldRefusal(edit_, CodePageRefusalText(letters));
    return Invalid;
}

void KeepToCodePage(QLineEdit* edit)
{
    edit->setValidator(new CCodePageValidator(edit));
}

CCodePageTextEdit::CCodePageTextEdit(QWidget* parent) : QTextEdit(parent) {}

bool CCodePageTextEdit::Accepts(const QString& text)
{
    const QString letters = LettersOutsideCodePage(text);
    if (letters.isEmpty())
        return true;
    ShowFieldRefusal(this, CodePageRefusalText(letters));
    return false;
}

void CCodePageTextEdit::keyPressEvent(QKeyEvent* event)
{
    // Arrows and other keys without text skip the check. A refused key is accepted, so that it
    // does not travel on to the parent widget.
    if (!event->text().isEmpty() && !Accepts(event->text())) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void CCodePageTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // An event without a commit string only updates the text still being composed, which is not in
    // the document yet.
    if (event->commitString().isEmpty() || Accepts(event->commitString())) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    // The composition ends without its text.
    QInputMethodEvent refused(QString(), event->attributes());
    refused.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QTextEdit::inputMethodEvent(&refused);
}

void CCodePageTextEdit::insertFromMimeData(const QMimeData* source)
{
    // One letter that does not fit refuses the whole paste or drop, not just that letter.
    if (source && source->hasText() && !Accepts(source->text()))
        return;
    QTextEdit::insertFromMimeData(source);
}

}  // namespace quon
