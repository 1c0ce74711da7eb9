// A recording that changes or is lost under a print of it. A print preview left open, the logging
// window's (Alt+V) or the detail print's (Ctrl+Shift+V): its Next Page drew the other file's values and
// traces under this recording's header and name; a page drawn after the change shows nothing of it, as the
// windows show nothing, and the user is told once the preview closes. And the metafiles of a detail print
// of more pages than the dialog offers, whose first page is measured before the user is asked: a loss then
// is told once the print's command is over.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "document/quon_doc.h"
#include "print/core/print_settings.h"
#include "print/detail_print_dlg.h"
#include "print/print_preview_wnd.h"
#include "print/prt_graph.h"
#include "print_job_watch.h"
#include "support/app_fixture.h"
#include "support/lost_recording.h"
#include "support/modal_dialog.h"
#include "support/recording_builder.h"
#include "views/logging/logging_child_frame.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace quon::test {
namespace {

enum class ChangedPreview { Logging, Detail };

// Pixels a drawing inks.
bool Inked(QRgb pixel) { return qGray(pixel) < 250; }

class PreviewOfAChangedRecording : public AppTest,
                                   public testing::WithParamInterface<std::tuple<ChangedPreview, ChangedBy>> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        path = Path("R0001.MEM");
        ASSERT_TRUE(WriteFile(path, Make6121(RampsOverSeveralPages()).Build()));
        ASSERT_TRUE(DateBack(path));
        ASSERT_TRUE(Start());
        frame->show();
        app->Settings().FrameType = FrameWave;
        ASSERT_TRUE(app->OpenDocumentFile(path));
        QCoreApplication::processEvents();
        PrintAllIntoPdf(printEngine, dir.filePath("out.pdf"));
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, key, modifiers);
    }
    bool RecordingOpen() const
    {
        for (QMdiSubWindow* window : frame->GetMdiArea()->subWindowList())
            if (IOpenDocument* open = DocumentOfWindow(window); open && open->GetPathName() == path)
                return true;
        return false;
    }

    std::string path;
};

TEST_P(PreviewOfAChangedRecording, NextPageDrawsNothingOfItAndTheUserIsToldOnceItCloses)
{
    const ChangedPreview kind = std::get<0>(GetParam());
    const ChangedBy by = std::get<1>(GetParam());
    IOpenDocument* open = DocumentOfWindow(frame->GetMdiArea()->currentSubWindow());
    const CQuonDoc* doc = open ? open->GetQuonDoc() : nullptr;
    ASSERT_TRUE(doc);
    if (kind == ChangedPreview::Logging) {
        Press(Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(qobject_cast<CLoggingChildFrame*>(frame->GetMdiArea()->currentSubWindow()));
    }
    QImage whole, changed;
    int pages = 0;
    bool changeMade = false;
    const bool shown = WithModalDialog<CPrintPreviewWnd>(
        [&] {
            if (kind == ChangedPreview::Logging)
                Press(Qt::Key_V, Qt::AltModifier);
            else
                Press(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        },
        [&](CPrintPreviewWnd& preview) {
            pages = preview.PageCount();
            ASSERT_GE(pages, 2);
            auto* next = preview.findChild<QPushButton*>("next");
            auto* previous = preview.findChild<QPushButton*>("previous");
            ASSERT_TRUE(next && previous);
            // The last page, where a cut lands, while the recording is whole; then the one before it.
            while (preview.CurrentPage() < pages)
                next->click();
            whole = preview.PageImage().copy();
            previous->click();
            changeMade = ChangeRecording(by, path, doc->GetDataOffset(0));
            ASSERT_TRUE(changeMade);
            next->click();
            ASSERT_EQ(preview.CurrentPage(), pages);
            changed = preview.PageImage().copy();
            // Nothing is told while the preview is open.
            EXPECT_EQ(messages.texts, std::vector<std::string>{});
            preview.findChild<QPushButton*>("close")->click();
        });
    ASSERT_TRUE(shown);
    ASSERT_TRUE(changeMade);
    ASSERT_FALSE(whole.isNull());
    ASSERT_EQ(changed.size(), whole.size());

    // What the page shows now was all on it before: frames, titles, times; no value or trace of the
    // other samples, nor zeros where the file was cut.
    int newInk = 0, inkBefore = 0, inkAfter = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const bool before = Inked(whole.pixel(x, y));
            const bool after = Inked(changed.pixel(x, y));
            inkBefore += before;
            inkAfter += after;
            newInk += after && !before;
        }
    EXPECT_EQ(newInk, 0);
    EXPECT_LT(inkAfter, inkBefore);

    ASSERT_TRUE(QTest::qWaitFor([this] { return !RecordingOpen(); }, 10000));
    EXPECT_EQ(messages.texts, std::vector<std::string>{std::string(kRecordingLostText) + "\n\n" + path});
}

INSTANTIATE_TEST_SUITE_P(Previews, PreviewOfAChangedRecording,
                         testing::Combine(testing::Values(ChangedPreview::Logging, ChangedPreview::Detail),
                                          testing::Values(ChangedBy::WrittenOverAtItsSize, ChangedBy::CutInLastPage)),
                         [](const auto& info) {
                             std::string name = std::string(std::get<0>(info.param) == ChangedPreview::Logging
                                                                ? "logging preview "
                                                                : "detail preview ") +
                                                ChangedByName(std::get<1>(info.param));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Detail Print > All > "Meta files..." of a recording of more pages than the dialog's page numbers reach
// measures its first page before it asks whether to save them all, letting events through meanwhile. The
// recording is cut while that page is measured: the loss is told once the command is over (not from within
// the page), nothing is asked about a lost recording, no file is saved and its window closes.
using MetafilesOfALostRecording = AppTest;

TEST_F(MetafilesOfALostRecording, ALossWhileTheQuestionMeasuresTheFirstPageIsToldAfterThePrint)
{
    // Records of zeros, cheap to print, whose number alone matters; their logic bits shown, whose traces
    // read enough on a page for its drawing to let events through.
    constexpr long long kRecords = 2000000;
    Recording6121 spec;
    spec.channels = {0};
    spec.records = {{0}};
    spec.logic = {0};
    spec.logicDisplay = std::string(24, '1');
    spec.logicDisplayCode = 1;
    spec.dataLength = kRecords;
    RecordingBuilder recording = Make6121(spec);
    const std::size_t recordSize = recording.Build().size() - static_cast<std::size_t>(recording.BlockCount()) * kBlockSize;
    recording.Data(Bytes(static_cast<std::size_t>(kRecords - 1) * recordSize, 0));
    const std::string path = Path("HUGE.MEM");
    ASSERT_TRUE(WriteFile(path, recording.Build()));
    bool named = false;
    ASSERT_TRUE(Start({}, [&](AppParts& parts) {
        parts.runFileDialog = [&](QFileDialog& dialog) {
            dialog.setDirectory(dir.path());
            dialog.selectFile(QStringLiteral("wave.emf"));
            named = true;
            return int(QDialog::Accepted);
        };
    }));
    frame->show();
    app->Settings().FrameType = FrameWave;
    ASSERT_TRUE(app->OpenDocumentFile(path));
    QCoreApplication::processEvents();
    IOpenDocument* open = DocumentOfWindow(frame->GetMdiArea()->currentSubWindow());
    const CQuonDoc* doc = open ? open->GetQuonDoc() : nullptr;
    ASSERT_TRUE(doc);
    PrintAllIntoPdf(printEngine, dir.filePath("out.pdf"));

    // Should the question come, Cancel saves nothing.
    messages.answers = {MsgAnswer::Cancel};
    bool commandRunning = false;
    messages.context = [&commandRunning] { return std::string(commandRunning ? "under way" : "idle"); };
    // The cut comes at the first turn of events once the file is named and no window is modal: within the
    // measuring of the first page.
    bool cut = false;
    std::size_t toldBeforeTheCut = 0;
    QObject probes;
    std::function<void()> probe = [&] {
        QMetaObject::invokeMethod(&probes, [&] {
            if (!named || QApplication::activeModalWidget()) {
                probe();
                return;
            }
            toldBeforeTheCut = messages.texts.size();
            cut = LoseRecording(LostBy::CutInData, path, doc->GetDataOffset(0), std::filesystem::file_size(path), nullptr);
            // The guard's wake, as a read of the cut part gives it. A page of a long recording lets events
            // through again and again while it is drawn; this short one does once, here, for a while.
            app->CheckLostRecordings();
            QTest::qWait(100);
        }, Qt::QueuedConnection);
    };
    probe();
    commandRunning = true;
    SaveDetailMetaFiles(frame);
    commandRunning = false;
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(cut);
    EXPECT_EQ(toldBeforeTheCut, 0u);

    const auto windowOpen = [&] {
        for (QMdiSubWindow* window : frame->GetMdiArea()->subWindowList())
            if (IOpenDocument* o = DocumentOfWindow(window); o && o->GetPathName() == path)
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !windowOpen(); }, 10000));
    EXPECT_EQ(messages.texts, std::vector<std::string>{std::string(kRecordingLostText) + "\n\n" + path});
    EXPECT_EQ(messages.contexts, std::vector<std::string>{"idle"});
    EXPECT_EQ(QDir(dir.path()).entryList({"wave*"}, QDir::Files | QDir::Hidden), QStringList());
}

}  // namespace
}  // namespace quon::test
