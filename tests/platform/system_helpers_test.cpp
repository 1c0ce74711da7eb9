/*
 * Checks the desktop helpers against real Qt objects: message confirmation, frame lookup,
 * clipboard, opacity, screen sizes, column widths, font records and starting programs. Most tests
 * call one helper and read its effect back from the widget, profile or record it changed. The two
 * ShellOpen tests go through the disk instead: ToolScript writes an executable script into a
 * temporary folder, ShellOpen starts it, and OutputOf waits for the file that script leaves there.
 * The temporary folder has to live until that output has been read.
 */
#include "platform/system_helpers.h"

#include "common/end_signal_mask.h"
#include "common/profile.h"
#include "platform/screen_font.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMainWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <vector>

namespace quon {
namespace {

// Stands in for the user: each question gets the answer given at construction. The kept texts let
// a test tell "answered" from "not asked at all", which the return value alone can't show.
class AnsweringSink final : public IMessageSink {
public:
    explicit AnsweringSink(MsgAnswer answer) : m_answer(answer) {}
    MsgAnswer Show(const std::string& text, MsgIcon icon, MsgButtons buttons) override
    {
        texts.push_back(text);
        lastButtons = buttons;
        return m_answer;
    }
    std::vector<std::string> texts;
    MsgButtons lastButtons = MsgButtons::Ok;

private:
    MsgAnswer m_answer;
};

TEST(SystemHelpers, ConfirmOkCancel)
{
    AnsweringSink cancel(MsgAnswer::Cancel);
    // With the flag false the sink isn't consulted and the result is true, even though this sink
    // would have answered Cancel.
    EXPECT_TRUE(ConfirmOkCancelText("Interrupt processing?", false, cancel));
    EXPECT_TRUE(cancel.texts.empty());
    EXPECT_FALSE(ConfirmOkCancelText("Interrupt processing?", true, cancel));
    EXPECT_EQ(cancel.texts, std::vector<std::string>{"Interrupt processing?"});
    EXPECT_EQ(cancel.lastButtons, MsgButtons::OkCancel);

    AnsweringSink ok(MsgAnswer::Ok);
    // The number 27000 is looked up as a text, so the sink receives "Please wait..." and not the
    // number.
    EXPECT_TRUE(ConfirmOkCancel(27000, true, ok));
    EXPECT_EQ(ok.texts, std::vector<std::string>{"Please wait..."});
}

TEST(SystemHelpers, ParentFrameIsTheNearestFrameAboveTheWidget)
{
    QMainWindow main;
    // The heap widgets need no delete: each has a parent, and main, at the top of the chain,
    // destroys them when it leaves scope.
    auto* child = new QMainWindow(&main);  // a child frame inside the main frame
    auto* panel = new QWidget(child);
    auto* button = new QWidget(panel);
    child->setCentralWidget(panel);
    EXPECT_EQ(GetParentFrameOf(button), child);
    EXPECT_EQ(GetParentFrameOf(panel), child);
    EXPECT_EQ(GetParentFrameOf(child), &main);  // never the widget itself
    EXPECT_EQ(GetParentFrameOf(&main), nullptr);
    EXPECT_EQ(GetParentFrameOf(nullptr), nullptr);
    QWidget loose;
    EXPECT_EQ(GetParentFrameOf(&loose), nullptr);
}

TEST(SystemHelpers, ClipboardText)
{
    // The empty string is a case of its own: copying nothing must still succeed and replace the
    // text left by the first round.
    for (const char* text : {"CH1\t1.25 V", ""}) {
        EXPECT_TRUE(CopyTextToClipboard(text));
        EXPECT_EQ(QApplication::clipboard()->text(), text);
    }
}

TEST(SystemHelpers, TranslucencyIsWindowOpacity)
{
    QWidget w;
    w.show();
    // The offscreen platform has no compositor to blend with: translucency is not offered there, but the
    // opacity is still set as asked.
    EXPECT_FALSE(IsLayeredWindowSupported());
    SetWindowTranslucency(&w, true, 80);
    // 80 percent of 255 is 204 exactly; 50 percent is 127.5 and is cut to 127. One alpha step is
    // about 0.004, so the tolerance of 0.001 would notice a result rounded to 128.
    EXPECT_NEAR(w.windowOpacity(), 204 / 255.0, 1e-3);
    SetWindowTranslucency(&w, true, 50);
    EXPECT_NEAR(w.windowOpacity(), 127 / 255.0, 1e-3);
    SetWindowTranslucency(&w, false, 50);
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
}

TEST(SystemHelpers, ScreenSizes)
{
    int w = -1, h = -1;
    GetMaxMonitorSize(w, h);
    const QSize primary = QApplication::primaryScreen()->geometry().size();
    EXPECT_GE(w, primary.width());
    EXPECT_GE(h, primary.height());
    // The rectangle holds inclusive corners, so a 1920 x 1080 screen ends at 1919, 1079.
    EXPECT_EQ(PrimaryScreenRect(), (Rect{0, 0, primary.width() - 1, primary.height() - 1}));
}

TEST(SystemHelpers, ColumnWidthsOfAList)
{
    QTableWidget table(1, 3);
    table.horizontalHeader()->resizeSection(0, 50);
    table.horizontalHeader()->resizeSection(1, 70);
    table.horizontalHeader()->resizeSection(2, 90);
    MemoryProfile p;
    // The last argument limits the columns written: the third width, 90, stays out. Each width is
    // followed by a space, the last one too.
    WriteProfileColumnWidths(p, "List", "Widths", table.horizontalHeader(), 2);
    EXPECT_EQ(p.GetString("List", "Widths", ""), "50 70 ");
}

TEST(SystemHelpers, ChosenFontGoesBackIntoTheRecord)
{
    LogFont record;
    record.charSet = 128;
    record.quality = 2;
    QFont chosen("DejaVu Sans");
    chosen.setPixelSize(15);
    chosen.setWeight(QFont::Bold);
    chosen.setItalic(true);
    StoreFontInLogFont(chosen, record);
    EXPECT_EQ(record.height, -15);
    EXPECT_EQ(record.weight, 700);
    EXPECT_EQ(record.italic, 1);
    EXPECT_EQ(record.underline, 0);
    EXPECT_EQ(record.Face(), "DejaVu Sans");
    EXPECT_EQ(record.charSet, 128);  // not the dialog's business
    EXPECT_EQ(record.quality, 2);

    QFont points("DejaVu Sans");
    points.setPointSize(12);
    StoreFontInLogFont(points, record);
    // A font set in points has no pixel size, so its height comes from the screen resolution: 12
    // points at 96 dpi are 12 * 96 / 72 = 16 pixels, stored as -16.
    EXPECT_EQ(record.height, -static_cast<int>(std::lround(12.0 * GetScreenDpi() / 72.0)));
}

// A shell script `tool.sh` in `dir` that runs `body`, and what it writes into `output` there once it has.
QString ToolScript(const QTemporaryDir& dir, const char* body)
{
    const QString script = dir.filePath("tool.sh");
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\n");
    f.write(body);
    // Closing flushes the buffered text to disk, so the script is complete before anything runs
    // it.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

QByteArray OutputOf(const QTemporaryDir& dir, const char* output)
{
    QFile out(dir.filePath(output));
    // The size is tested as well as the existence because a shell creates the redirected file
    // before the command has written to it.
    if (!QTest::qWaitFor([&] { return out.exists() && out.size() > 0; }, 5000) || !out.open(QIODevice::ReadOnly))
        return {};
    return out.readAll();
}

TEST(SystemHelpers, ShellOpenStartsAProgramWithItsParametersInItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = ToolScript(dir, "echo \"$1 $2\" > out.txt\n");
    ASSERT_FALSE(script.isEmpty());

    ASSERT_TRUE(ShellOpen(script, "\"A0001.MEM\" second", dir.path()));
    EXPECT_EQ(OutputOf(dir, "out.txt"), "A0001.MEM second\n");
}

// The program blocks the end signals in every thread but the one that takes them; a program it starts got
// them blocked too, and a logout's SIGTERM or a Ctrl+C never reached it.
TEST(SystemHelpers, AProgramStartedWhileTheEndSignalsAreHeldGetsThemUnblocked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The mask the program got, read by the program it becomes (a shell blocks signals while it waits).
    const QString script = ToolScript(dir, "exec grep SigBlk /proc/self/status > blocked.txt\n");
    ASSERT_FALSE(script.isEmpty());
    {
        // The guard's scope covers the start alone; the signals are released before the wait for
        // the output.
        const EndSignalsHeld held;
        ASSERT_TRUE(ShellOpen(script, {}, dir.path()));
    }
    const QByteArray line = OutputOf(dir, "blocked.txt");
    ASSERT_FALSE(line.isEmpty());
    // The line holds a hexadecimal mask after its colon, with signal n at bit n - 1: SIGTERM, 15,
    // would show as 0x4000.
    const unsigned long long blocked = line.mid(line.indexOf(':') + 1).trimmed().toULongLong(nullptr, 16);
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        EXPECT_FALSE(blocked & (1ull << (number - 1))) << number << " in " << line.toStdString();
}

}  // namespace
}  // namespace quon
