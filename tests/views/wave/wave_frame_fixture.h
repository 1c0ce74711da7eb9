/*
 * Opens a synthetic recording in a time-axis window of a real frame, so that tests drive the view
 * through its own commands and events. Open builds the recording, writes it to a temporary
 * directory, loads it into a CQuonDoc and puts a frame on an MDI area. The other helpers use the
 * frame and view this leaves behind, so it has to run first. WaveFrameHost stands in for the
 * application: requests to join or split documents and to open tool windows are noted in lists
 * that a test can read.
 */
#pragma once
// A time-axis window over a small recording in a real frame, shared by the tests that drive the view's
// cursors, zoom and mouse.
#include "views/wave/wave_child_frame.h"

#include "document/quon_doc.h"
#include "ports/tool_dlg_opener.h"
#include "support/recording_builder.h"
#include "support/recording_messages.h"
#include "views/common/wave_tool_bar.h"
#include "views/wave/wave_splitter_wnd.h"
#include "views/wave/wave_view.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace quon::test {

class WaveFrameHost final : public IFrameHost, public IDocumentHost, public IToolDlgOpener {
public:
    Profile& GetProfile() override { return profile; }
    int GetFrameType() const override { return frameType; }
    void SetFrameType(int type) override { frameType = type; }
    bool IsSlideOpening() const override { return false; }
    CScrollSync& GetScrollSync() override { return sync; }
    bool ComposeDocuments(CQuonDoc* target, CQuonDoc* source) override
    {
        // The request is only noted and answered with false, so both documents stay as they were.
        composed.emplace_back(target, source);
        return false;
    }
    bool RemoveComposeFile(CQuonDoc* doc, int index) override
    {
        removed.emplace_back(doc, index);
        return false;
    }
    IMessageSink& Messages() override { return messages; }
    IToolDlgSet* GetToolDlgs() override { return toolDlgs; }
    void OpenToolDlg(int index) override { opened.emplace_back(index, -1, -1); }
    void OpenChSetDlg(int rowKind, int channel) override { opened.emplace_back(-1, rowKind, channel); }

    MemoryProfile profile;
    int frameType = -1;
    CScrollSync sync;
    RecordingMessages messages;
    // The joins and splits the views asked for.
    std::vector<std::pair<CQuonDoc*, CQuonDoc*>> composed;
    std::vector<std::pair<CQuonDoc*, int>> removed;
    // The tool windows the views opened: (tool window, -1, -1) or (-1, row kind, channel).
    std::vector<std::tuple<int, int, int>> opened;
    // What the documents' broadcasts reach; none by default.
    IToolDlgSet* toolDlgs = nullptr;
};

// The first value of a record is a ramp that repeats after 200 samples: sample 0 gives -4000,
// sample 199 gives 199 * 40 - 4000 = 3960, and sample 200 is back at -4000. The second value is
// constant.
inline Recording6121 WaveFrameRecording(int samples, long long trigger = 0)
{
    Recording6121 rec;
    rec.triggerPosition = trigger;
    rec.samplesPerDiv = 100;
    rec.timePerDiv = "10ms";
    rec.countsPerDiv = 3200;
    for (int i = 0; i < samples; ++i) {
        rec.records.push_back({static_cast<std::int16_t>((i % 200) * 40 - 4000), -6000});
        rec.logic.push_back(0);
    }
    return rec;
}

// A recording of `samples` records opened in a time-axis window of a real frame, with its first pane.
class WaveFrameTest : public testing::Test {
protected:
    void Open(int samples, long long trigger = 0) { OpenSpec(WaveFrameRecording(samples, trigger)); }
    // Returns void because the ASSERT macros need it; a failed one leaves only this function.
    void OpenSpec(const Recording6121& spec)
    {
        const std::string path = dir.filePath("A0001.MEM").toStdString();
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        doc = std::make_unique<CQuonDoc>(host);
        ASSERT_TRUE(doc->OnOpenDocument(path));
        area.resize(1200, 900);
        area.show();
        frame = new CWaveChildFrame(host, *doc, nullptr, &host.messages);
        area.addSubWindow(frame);
        frame->resize(900, 700);
        frame->InitialUpdateFrame();
        frame->ActivateFrame();
        area.setActiveSubWindow(frame);
        Settle();
        view = frame->GetPaneView(0);
    }
    void TearDown() override
    {
        // The frame was built on *doc, so it goes before the document. If it is already gone, the
        // QPointer is null and the delete does nothing.
        delete frame.data();
        doc.reset();
    }
    // qWaitFor keeps the event loop running while it waits, so a pane can finish its image
    // meanwhile.
    void Settle()
    {
        QCoreApplication::processEvents();  // queued layout and update passes mark the images stale first
        for (int i = 0; i < frame->GetPaneCount(); ++i)
            ASSERT_TRUE(QTest::qWaitFor([&] { return frame->GetPaneView(i)->IsImageValid(); })) << "pane " << i;
    }
    // Return goes to whichever widget has the focus after the command. `view` is not set again
    // here; a test that needs a certain pane fetches it afterwards.
    void Split()
    {
        frame->Action(ID_SPLIT_WINDOW)->trigger();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Settle();
    }
    // Asks for the command's state first, as a menu would: an unknown or disabled command gives
    // false and is not run.
    bool Run(int id)
    {
        CWaveView::CommandState s;
        if (!view->OnUpdateCursorZoomCommand(id, s) || !s.enabled)
            return false;
        return view->OnCursorZoomCommand(id);
    }
    CWaveView::CommandState StateOf(int id)
    {
        CWaveView::CommandState s;
        EXPECT_TRUE(view->OnUpdateCursorZoomCommand(id, s)) << id;
        return s;
    }

    QTemporaryDir dir;
    WaveFrameHost host;
    std::unique_ptr<CQuonDoc> doc;
    QMdiArea area;
    QPointer<CWaveChildFrame> frame;
    // Pane 0 as found by OpenSpec; null before that.
    CWaveView* view = nullptr;
};

}  // namespace quon::test
