// The slide bar and synthesis in the running main window: the position shown, ">>" replacing the window,
// and files dropped with Ctrl joined into one document.
#include "app/compose_slide_wiring.h"

#include "app/app_document.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/placeholder_child_frame.h"
#include "app/quon_app.h"
#include "app_fakes.h"
#include "platform/input_num_dlg.h"
#include "support/recording_builder.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quon {
namespace {

class ComposeSlideWiringTest : public testing::Test {
protected:
    std::unique_ptr<CQuonApp> MakeApp(Profile& profile)
    {
        AppParts parts = test::RealDocumentParts(profile, m_messages, m_print);
        parts.createMainFrame = [](CQuonApp& app) {
            auto frame = std::make_unique<CMainFrame>(app);
            WireComposeSlide(app, *frame);
            return frame;
        };
        return std::make_unique<CQuonApp>(std::move(parts));
    }
    std::string Make(const char* name)
    {
        test::Recording6121 spec;
        for (int r = 0; r < 10; ++r)
            spec.records.push_back({static_cast<std::int16_t>(r), 0});
        const std::string path = m_dir.filePath(name).toStdString();
        EXPECT_TRUE(test::WriteFile(path, test::Make6121(spec).Build()));
        return path;
    }
    static std::vector<CQuonDoc*> Documents(CMainFrame* frame)
    {
        std::vector<CQuonDoc*> docs;
        for (QMdiSubWindow* child : frame->GetMdiArea()->subWindowList())
            if (auto* f = qobject_cast<CPlaceholderChildFrame*>(child))
                docs.push_back(f->Document().GetQuonDoc());
        return docs;
    }

    QTemporaryDir m_dir;
    test::Log m_log;
    test::FakeMessages m_messages{m_log};
    test::FakePrtGraph m_print{m_log};
};

TEST_F(ComposeSlideWiringTest, NextFileReplacesTheWindow)
{
    Make("a.mem");
    const std::string b = Make("b.mem");
    const std::string c = Make("c.rms");
    MemoryProfile profile;
    auto app = MakeApp(profile);
    ASSERT_EQ(app->InitInstance({b}), CQuonApp::StartResult::Started);
    auto* frame = static_cast<CMainFrame*>(app->GetMainFrame());
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "2/3");

    frame->OnCommand(1578);
    QApplication::processEvents();
    auto docs = Documents(frame);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->GetPathName(), c);
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "3/3");
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->Action(1578)->isEnabled());
    EXPECT_TRUE(frame->Action(1085)->isEnabled());

    // "File Number..." opens the numbered file.
    frame->runDialog = [](QDialog& dialog) {
        auto* number = dynamic_cast<CInputNumDlg*>(&dialog);
        if (number)
            number->value = 1;
        return number != nullptr;
    };
    frame->OnCommand(33807);
    QApplication::processEvents();
    docs = Documents(frame);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->GetPathName(), m_dir.filePath("a.mem").toStdString());
    EXPECT_EQ(frame->SlidePositionEdit()->text(), "1/3");

    // Dropped with Shift, two recordings join into one new document.
    frame->OnDropFiles({QString::fromStdString(b), QString::fromStdString(c)}, Qt::ShiftModifier);
    QApplication::processEvents();
    docs = Documents(frame);
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_TRUE(docs[1]->Synthesized);
    EXPECT_EQ(docs[1]->ComposeCount, 2);
    EXPECT_EQ(docs[1]->ComposeFiles[0].Path, b);
    frame->close();
    app->ExitInstance();
}

}  // namespace
}  // namespace quon
