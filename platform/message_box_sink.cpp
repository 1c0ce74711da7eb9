#include "platform/message_box_sink.h"

#include "resources/string_table.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTextBoundaryFinder>

namespace quon {

namespace {

constexpr QChar kZeroWidthSpace(0x200B);

// A word longer than this (a path, a long file name) gets a break opportunity between its characters:
// the box lays a word without one out on a single line, grows to its limit and cuts the rest at its edge.
constexpr int kLongWord = 30;

QString WithBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QString word = text.mid(i, end - i);
        if (word.size() <= kLongWord) {
            out += word;
        } else {
            // Between whole characters only, so that no accent or surrogate pair is torn apart.
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
            qsizetype from = 0;
            for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
                out += word.mid(from, at - from);
                if (at < word.size())
                    out += kZeroWidthSpace;
                from = at;
            }
        }
        while (end < text.size() && text[end].isSpace())
            out += text[end++];
        i = end;
    }
    return out;
}

// What is copied out of the box is the message as it was, without the breaks put in for the layout.
void DropBreaks(QClipboard::Mode mode)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    QString copied = clipboard->text(mode);
    if (copied.contains(kZeroWidthSpace))
        clipboard->setText(copied.remove(kZeroWidthSpace), mode);
}

}  // namespace

MsgAnswer MessageBoxSink::Show(const std::string& text, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
    case MsgIcon::None: break;
    case MsgIcon::Information: qicon = QMessageBox::Information; break;
    case MsgIcon::Warning: qicon = QMessageBox::Warning; break;
    case MsgIcon::Error: qicon = QMessageBox::Critical; break;
    case MsgIcon::Question: qicon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons qbuttons = QMessageBox::Ok;
    switch (buttons) {
    case MsgButtons::Ok: break;
    case MsgButtons::OkCancel: qbuttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: qbuttons = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: qbuttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    // Titled with the program's name, as its main window is.
    constexpr int kProgramTitle = 90;
    QMessageBox box(qicon, QString::fromStdString(LoadString(kProgramTitle)), WithBreaks(QString::fromStdString(text)),
                    qbuttons, m_parent);
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, &box, [] { DropBreaks(QClipboard::Clipboard); });
    QObject::connect(clipboard, &QClipboard::selectionChanged, &box, [] { DropBreaks(QClipboard::Selection); });
    switch (box.exec()) {
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return MsgAnswer::Ok;
    }
}

}  // namespace quon
