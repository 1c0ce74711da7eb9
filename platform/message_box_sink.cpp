#include "platform/message_box_sink.h"

#include "resources/string_table.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTextBoundaryFinder>

namespace quon {

namespace {

constexpr QChar kZeroWidthSpace(0x200B);

// A stretch of text longer than this that the layout may not break (a long file name in a path) gets
// break opportunities: the box lays such a stretch out on a single line, grows to its limit and cuts the
// rest at its edge.
constexpr int kLongRun = 30;

// `run` with a break opportunity between any two of its characters, never inside one (an accent, a
// surrogate pair).
QString BreakAnywhere(const QString& run)
{
    QString out;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run);
    qsizetype from = 0;
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
        out += run.mid(from, at - from);
        if (at < run.size())
            out += kZeroWidthSpace;
        from = at;
    }
    return out;
}

QString WithBreaks(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    qsizetype from = 0;
    for (qsizetype at = lines.toNextBoundary(); at > 0; at = lines.toNextBoundary()) {
        const QString run = text.mid(from, at - from);
        out += run.size() > kLongRun ? BreakAnywhere(run) : run;
        from = at;
    }
    return out + text.mid(from);
}

QString PlainLines(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// What is copied out of the box is the message as it was, without the breaks put in for the layout. Only
// a copy of the label's own selection is touched: whatever another program copies meanwhile is its own,
// rich text, owner and all. The platform's word on who owns the clipboard cannot tell (the offscreen and
// some other platforms never say that the program owns it), the selection can.
void DropBreaks(const QLabel* label, QClipboard::Mode mode)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    QString copied = clipboard->text(mode);
    if (!label || !copied.contains(kZeroWidthSpace) || !label->hasSelectedText() ||
        PlainLines(copied) != PlainLines(label->selectedText()))
        return;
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
    const QPointer<QLabel> label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QObject::connect(clipboard, &QClipboard::dataChanged, &box, [label] { DropBreaks(label, QClipboard::Clipboard); });
    QObject::connect(clipboard, &QClipboard::selectionChanged, &box, [label] { DropBreaks(label, QClipboard::Selection); });
    switch (box.exec()) {
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return MsgAnswer::Ok;
    }
}

}  // namespace quon
