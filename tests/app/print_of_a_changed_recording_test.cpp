// A recording that changes or is lost under a print of it. A print preview left open, the logging
// window's (Alt+V) or the detail print's (Ctrl+Shift+V): its Next Page drew the other file's values and
// traces under this recording's header and name; a page drawn after the change shows nothing of it, as the
// windows show nothing, and the user is told once the preview closes.
#include "app/main_frame.h"
#include "app/quon_app.h"
#include "document/quon_doc.h"
#include "print/core/print_settings.h"
#include "print/print_preview_wnd.h"
#include "print/prt_graph.h"
#include "support/app_fixture.h"
#include "support/lost_recording.h"
#include "support/modal_dialog.h"
#include "support/recording_builder.h"
#include "views/logging/logging_child_frame.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cctype>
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
        // Two channels of ramps over several pages of either preview, with a last page of the file that
        // holds samples.
        Recording6121 spec;
        spec.channels = {0, 1};
        spec.ranges = {"1V", "1V"};
        spec.countsPerDiv = 1000;
        for (int k = 0; k < 333; ++k) {
            spec.records.push_back({static_cast<std::int16_t>(k * 7 % 900 - 450), static_cast<std::int16_t>(300 - k)});
            spec.logic.push_back(static_cast<std::uint8_t>(k & 0xF0));
        }
        path = Path("R0001.MEM");
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        ASSERT_TRUE(DateBack(path));
        ASSERT_TRUE(Start());
        frame->show();
        app->Settings().FrameType = FrameWave;
        ASSERT_TRUE(app->OpenDocumentFile(path));
        QCoreApplication::processEvents();
        PrintSettings& s = *printEngine.Core().Store().GetPrintSettings();
        s.prtTemplate = 0;
        s.portrait = false;
        s.prtSection = PrintSectionAll;
        QPrinter& printer = printEngine.Printer();
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("out.pdf"));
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
    const auto [kind, by] = GetParam();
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

}  // namespace
}  // namespace quon::test
