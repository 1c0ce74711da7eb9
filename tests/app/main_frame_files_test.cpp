/*
 * Checks how the main frame chooses between opening files singly, synthesizing them and leaving
 * them alone. Files reach it as drops, through OnDropFiles or real drag events, and as handed-over
 * paths, through OnCopyData or the app's instance request. JoinedChild replaces the frame's
 * synthesis hooks with recorders, so a test reads the outcome from composed and closedFrames,
 * while single opens are read from the fixture's log. Start must come before JoinedChild, as the
 * hooks are set on the frame.
 */
#include "frame_fixture.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace quon::test {
namespace {

class MainFrameFiles : public FrameTest {
protected:
    // A synthesis that records what it is asked for, and a document of `sources` files in the active child.
    QMdiSubWindow* JoinedChild(int sources)
    {
        QMdiSubWindow* child = AddChild(FrameWave);
        // Both values are captured by copy because the hook runs after JoinedChild has returned.
        // Another window gets an empty list, so asking about the wrong child shows up as missing
        // sources. With sources at 3, the child gives src0, src1 and src2 at offsets 0, 100 and
        // 200.
        frame->composeFilesOf = [child, sources](QMdiSubWindow* of) {
            std::vector<ComposeFileEntry> files;
            if (of == child)
                for (int i = 0; i < sources; ++i)
                    files.push_back({"/data/src" + std::to_string(i) + ".MEM", 100 * i});
            return files;
        };
        frame->composeAndOpen = [this](const std::vector<ComposeFileEntry>& files) {
            composed.push_back(files);
            return true;
        };
        frame->closeDocumentFrames = [this](QMdiSubWindow* of) { closedFrames.push_back(of); };
        return child;
    }

    std::string File(const std::string& name)
    {
        const QString path = dir.filePath(QString::fromStdString(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path.toStdString();
    }

    QTemporaryDir dir;
    std::vector<std::vector<ComposeFileEntry>> composed;
    std::vector<QMdiSubWindow*> closedFrames;
};

TEST_F(MainFrameFiles, ShiftDropOfOneFileAppendsToTheJoinedDocument)
{
    ASSERT_TRUE(Start());
    QMdiSubWindow* child = JoinedChild(3);
    frame->OnDropFiles({"/data/new.MEM"}, Qt::ShiftModifier);
    ASSERT_EQ(composed.size(), 1u);
    ASSERT_EQ(composed[0].size(), 4u);
    EXPECT_EQ(composed[0][2].Path, "/data/src2.MEM");
    EXPECT_EQ(composed[0][2].Offset, 200);
    EXPECT_EQ(composed[0][3].Path, "/data/new.MEM");
    EXPECT_EQ(composed[0][3].Offset, 0);
    EXPECT_EQ(closedFrames, (std::vector<QMdiSubWindow*>{child}));
}

TEST_F(MainFrameFiles, CtrlDropBeyondEightFilesChangesNothing)
{
    ASSERT_TRUE(Start());
    JoinedChild(7);
    // Seven sources and two files make nine, and the whole drop is refused rather than cut to the
    // one file that would fit.
    frame->OnDropFiles({"/data/a.MEM", "/data/b.MEM"}, Qt::ControlModifier);
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"最大ファイル数を越えています"}));
    EXPECT_TRUE(composed.empty());
    EXPECT_TRUE(closedFrames.empty());
    // Seven and one make eight: that fits.
    frame->OnDropFiles({"/data/a.MEM"}, Qt::ControlModifier);
    ASSERT_EQ(composed.size(), 1u);
    EXPECT_EQ(composed[0].size(), 8u);
}

TEST_F(MainFrameFiles, DropsWithoutAppendingSynthesizeOrOpenTheFilesAlone)
{
    ASSERT_TRUE(Start());
    const std::string a = File("a.MEM"), b = File("b.MEM");
    // Plain drop: every file opens by itself, in drop order.
    log.clear();
    frame->OnDropFiles({QString::fromStdString(a), QString::fromStdString(b)}, {});
    EXPECT_EQ(log, (Log{"open 0 " + a, "open 0 " + b}));

    JoinedChild(3);
    // Two files with Shift are synthesized by themselves, whatever is active.
    frame->OnDropFiles({QString::fromStdString(a), QString::fromStdString(b)}, Qt::ShiftModifier);
    // Two entries, not five: the three sources of the active document are left out and its window
    // stays open.
    ASSERT_EQ(composed.size(), 1u);
    EXPECT_EQ(composed[0].size(), 2u);
    EXPECT_TRUE(closedFrames.empty());

    // One file with Shift and no window: opened as a plain drop.
    frame->GetMdiArea()->closeAllSubWindows();
    // A window deleted through deleteLater lives on until its DeferredDelete event is delivered,
    // so that is forced here before the drop that needs an empty frame.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    log.clear();
    frame->OnDropFiles({QString::fromStdString(a)}, Qt::ShiftModifier);
    EXPECT_EQ(log, (Log{"open 0 " + a}));
    EXPECT_EQ(composed.size(), 1u);

    // A drop event from the desktop goes the same way.
    log.clear();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(b))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &drop);
    EXPECT_EQ(log, (Log{"open 0 " + b}));
}

TEST_F(MainFrameFiles, HandOverOpensRecordingsAndRealTimeWaveformsOnly)
{
    ASSERT_TRUE(Start());
    const std::string path = File("r.MEM");
    const auto bytes = [](const std::string& s) {
        return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    // Value 1 leads to a check of the path, and the file opens when the check gives 1 or 2; with 3
    // or 0 it stops there. Values 2 and 0 do not reach the check, so their logs stay empty.
    const struct {
        std::uint32_t value;
        int kind;
        Log expected;
    } cases[] = {
        {1, 1, {"check " + path, "open 0 " + path}},
        {1, 2, {"check " + path, "open 0 " + path}},
        {1, 3, {"check " + path}},
        {1, 0, {"check " + path}},
        {2, 1, {}},
        {0, 1, {}},
    };
    for (const auto& c : cases) {
        log.clear();
        checkResult = c.kind;
        frame->OnCopyData(c.value, bytes(path));
        EXPECT_EQ(log, c.expected) << c.value << " " << c.kind;
    }
    // Data that is no plain path is not looked at.
    checkResult = 1;
    log.clear();
    // The zero byte is added as a counted string, since a plain literal would end at it and leave
    // the path valid.
    const std::string withZero = path + std::string(1, '\0') + "x";
    const std::string badUtf8 = path + "\xff";
    const std::string tooLong(CMainFrame::kMaxHandOverPath + 1, 'a');
    for (const std::string* s : {&withZero, &badUtf8, &tooLong})
        frame->OnCopyData(1, bytes(*s));
    frame->OnCopyData(1, {});
    // Not even a "check" entry may appear, so the zero byte, the byte 0xff that UTF-8 never uses,
    // the excess length and the empty span are turned down before the check.
    EXPECT_TRUE(log.empty());
}

TEST_F(MainFrameFiles, LongHandedOverPathArrivesIntact)
{
    ASSERT_TRUE(Start());
    // About 500 characters, in folders of legal name length.
    QString folder = dir.path();
    // From a start below 430, steps of 61 characters end between 430 and 490. The file name then
    // gets 65 down to 5 letters, so that slash, name and ".MEM" bring the path to exactly 500.
    while (folder.size() < 430)
        folder += "/" + QString(60, QChar('d'));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/" + QString(500 - folder.size() - 5, QChar('f')) + ".MEM";
    ASSERT_EQ(file.size(), 500);
    QFile(file).open(QIODevice::WriteOnly);
    log.clear();
    app->OnInstanceRequest({file.toStdString()});
    EXPECT_EQ(log, (Log{"check " + file.toStdString(), "open 0 " + file.toStdString()}));
}

}  // namespace
}  // namespace quon::test
