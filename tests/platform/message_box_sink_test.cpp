#include "platform/message_box_sink.h"

#include "support/modal_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace quon {
namespace {

// A failure about a recording named as long as a folder allows, deep in folders: one word of some 400
// characters, and a name of 255 alone.
std::string LongPathMessage()
{
    return "Failed to open the file.\n\n/media/user/CARD/" + std::string(120, 'd') + "/" + std::string(251, 'r') +
           ".MEM\n\nFile name too long";
}

// The same about a name of 200 accented letters, each a letter and its combining accent.
std::string AccentedNameMessage()
{
    std::string name;
    for (int i = 0; i < 200; ++i)
        name += "e\xCC\x81";
    return "Failed to open the file.\n\n/media/user/CARD/" + name + ".MEM\n\nFile name too long";
}

// A path without spaces was laid out as one word: the box grew to its limit and the label cut the path at
// its edge. The box keeps within the screen and its label lays the whole text out within its own width
// and height, never parting a letter from its accent; what is copied out of it is the message itself.
TEST(MessageBoxSink, LongPathWrapsWithinTheBoxAndTheScreen)
{
    for (const std::string& text : {LongPathMessage(), AccentedNameMessage()}) {
        SCOPED_TRACE(text);
        MessageBoxSink sink;
        bool checked = false;
        const bool came = test::WithModalDialog<QMessageBox>(
            [&] { sink.Show(text, MsgIcon::Warning, MsgButtons::Ok); },
            [&](QMessageBox& box) {
                QCoreApplication::processEvents();
                const QRect screen = box.screen()->availableGeometry();
                EXPECT_LE(box.frameGeometry().width(), screen.width());
                EXPECT_LE(box.frameGeometry().height(), screen.height());
                auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                ASSERT_TRUE(label);
                const QRect room = label->contentsRect();
                const QRect needed = label->fontMetrics().boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft, label->text());
                EXPECT_LE(needed.width(), room.width());
                EXPECT_LE(needed.height(), room.height());
                EXPECT_FALSE(label->text().contains(QStringLiteral("\u200B\u0301")));
                EXPECT_EQ(label->text().remove(QChar(0x200B)).toStdString(), text);
                // Copied as a user does: the whole text selected, Ctrl+C.
                label->setSelection(0, static_cast<int>(label->text().size()));
                QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
                EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text().toStdString() == text; }));
                checked = true;
            });
        EXPECT_TRUE(came);
        EXPECT_TRUE(checked);
    }
}

// Every change of the clipboard while a box was open was rewritten as plain text without its zero-width
// spaces, also another program's copy: its rich text was lost and the program took the clipboard over. Only a
// copy out of the box is touched; a part of the message copied keeps to the message too.
TEST(MessageBoxSink, OnlyACopyOutOfTheBoxLosesTheBreaks)
{
    const std::string text = LongPathMessage();
    const QString foreign = QStringLiteral("Zero\u200Bwidth");
    const QString html = QStringLiteral("<b>Zero\u200Bwidth</b>");
    MessageBoxSink sink;
    bool checked = false;
    const bool came = test::WithModalDialog<QMessageBox>(
        [&] { sink.Show(text, MsgIcon::Warning, MsgButtons::Ok); },
        [&](QMessageBox& box) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            auto* copy = new QMimeData;
            copy->setText(foreign);
            copy->setHtml(html);
            clipboard->setMimeData(copy);
            QCoreApplication::processEvents();
            EXPECT_EQ(clipboard->text(), foreign);
            ASSERT_TRUE(clipboard->mimeData());
            EXPECT_EQ(clipboard->mimeData()->html(), html);

            auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_TRUE(label);
            const QString shown = label->text();
            const qsizetype from = shown.indexOf(QLatin1Char('/'));
            ASSERT_GT(from, 0);
            label->setSelection(static_cast<int>(from), 60);
            const QString part = label->selectedText();
            ASSERT_TRUE(part.contains(QChar(0x200B)));
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return clipboard->text() == QString(part).remove(QChar(0x200B)); }));
            checked = true;
        });
    EXPECT_TRUE(came);
    EXPECT_TRUE(checked);
    QGuiApplication::clipboard()->clear();
}

}  // namespace
}  // namespace quon
