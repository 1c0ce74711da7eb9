// The application's synthesis and slide steps against a host that opens real documents and records which
// windows open and close.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

#include "app/core/compose_slide.h"
#include "support/recording_builder.h"

namespace quon {
namespace {

namespace fs = std::filesystem;

// Plays both hosts at once: CComposeSlide asks it to open and close windows, and the documents it
// creates get it as their own host. Opening loads a real CQuonDoc, while closing is only written
// down.
class FakeHost final : public IComposeSlideHost, public IDocumentHost {
public:
    // The documents hold a reference to this host, so they are closed in the destructor body,
    // while its members are all still alive.
    ~FakeHost() override
    {
        for (auto& doc : docs)
            doc->OnCloseDocument();
    }
    // IComposeSlideHost
    IMessageSink& Messages() override { return messages; }
    // docs owns the document and the caller gets a borrowed pointer, which stays valid when docs
    // grows because only the unique_ptrs move. A file that cannot be opened yields null and is not
    // recorded.
    CQuonDoc* OpenDocumentFile(const std::string& path) override
    {
        auto doc = std::make_unique<CQuonDoc>(*this);
        if (!doc->OnOpenDocument(path))
            return nullptr;
        // FrameType is read through the pointer at the moment of opening, so the record keeps the
        // window kind in force then, or -1 if no setting is attached.
        opened.push_back({path, frameType ? *frameType : -1});
        docs.push_back(std::move(doc));
        // The open route registers plain recordings with the slide list.
        if (compose && !compose->IsComposing())
            compose->UpdateSlidePosition(docs.back().get(), path);
        return docs.back().get();
    }
    // Only the path is noted. The document stays in docs, so a test may still read it after its
    // frames were closed.
    void CloseDocumentFrames(CQuonDoc& doc) override { closed.push_back(doc.GetPathName()); }
    int GetActiveFrameType() const override { return activeKind; }
    std::string TempFolder() const override { return temp.string(); }
    // IDocumentHost
    bool AutoLoadSetting() const override { return false; }
    bool AutoSaveSetting() const override { return false; }

    struct Opened {
        std::string path;
        int kind;
    };
    struct Messages final : IMessageSink {
        // The text is recorded first, then whileShown runs, then the answer is given, so the hook
        // acts at the time a real box would still be open.
        MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override
        {
            texts.push_back(text);
            if (whileShown)
                whileShown();
            return MsgAnswer::Ok;
        }
        std::vector<std::string> texts;
        std::function<void()> whileShown;  // what happens while the message box is open
    } messages;
    std::vector<std::unique_ptr<CQuonDoc>> docs;
    std::vector<Opened> opened;
    std::vector<std::string> closed;
    int activeKind = -1;
    const int* frameType = nullptr;
    CComposeSlide* compose = nullptr;
    fs::path temp;
};

class ComposeSlideTest : public ::testing::Test {
protected:
    ComposeSlideTest()
    {
        std::random_device rd;
        // Two random numbers in the name keep test runs going on at the same time out of each
        // other's folder, which matters because the slide position counts the files in it.
        dir_ = fs::temp_directory_path() / ("quon-compose-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_ / "tmp");
        host_.temp = dir_ / "tmp";
        // The links are set in the constructor body, when host_, settings_ and compose_ all exist.
        host_.compose = &compose_;
        host_.frameType = &settings_.FrameType;
    }
    ~ComposeSlideTest() override
    {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Writes a recording of 20 records with two channels, r and -r. The files differ only in name,
    // so tests can tell sources apart by path alone.
    std::string Make(const std::string& name)
    {
        test::Recording6121 spec;
        for (int r = 0; r < 20; ++r)
            spec.records.push_back({static_cast<std::int16_t>(r), static_cast<std::int16_t>(-r)});
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(test::WriteFile(path, test::Make6121(spec).Build()));
        return path;
    }
    std::vector<std::string> SourcesOf(const CQuonDoc* doc)
    {
        // Only the first ComposeCount entries of ComposeFiles are in use, so the loop stops there
        // and not at the end of the array.
        std::vector<std::string> out;
        for (int i = 0; i < doc->ComposeCount; ++i)
            out.push_back(doc->ComposeFiles[static_cast<std::size_t>(i)].Path);
        return out;
    }

    // compose_ is built from references to host_ and settings_, so it must be declared after them.
    fs::path dir_;
    AppSettings settings_;
    FakeHost host_;
    CComposeSlide compose_{host_, settings_};
};

TEST_F(ComposeSlideTest, NextFileOpensInTheSameKindOfWindowAndClosesTheOld)
{
    Make("a.mem");
    const std::string b = Make("b.mem");
    const std::string c = Make("c.rms");
    CQuonDoc* docB = host_.OpenDocumentFile(b);
    ASSERT_TRUE(docB);
    // Only b was opened, yet the position is 2 of 3: the list comes from the folder, in name
    // order, and takes .mem and .rms files alike.
    EXPECT_EQ(compose_.Slide().PositionText(), "2/3");
    // The active window is now of kind 2, and the next file must be recorded with that kind.
    host_.activeKind = 2;
    ASSERT_TRUE(compose_.OnSlideCommand(ID_SLIDE_BAR_NEXT, false));
    EXPECT_EQ(host_.closed, std::vector<std::string>{b});
    ASSERT_EQ(host_.opened.size(), 2u);
    EXPECT_EQ(host_.opened[1].path, c);
    EXPECT_EQ(host_.opened[1].kind, 2);
    EXPECT_EQ(compose_.Slide().PositionText(), "3/3");
    EXPECT_FALSE(compose_.IsSlideCommandEnabled(ID_SLIDE_BAR_NEXT));
    // At the last file the command returns false and the position stays at 3/3.
    EXPECT_FALSE(compose_.OnSlideCommand(ID_SLIDE_BAR_NEXT, false));
    // Ctrl+"<<" goes to the first.
    ASSERT_TRUE(compose_.OnSlideCommand(ID_SLIDE_BAR_PREV, true));
    EXPECT_EQ(compose_.Slide().PositionText(), "1/3");
    // Ctrl+">>" goes to the last.
    ASSERT_TRUE(compose_.OnSlideCommand(ID_SLIDE_BAR_NEXT, true));
    EXPECT_EQ(compose_.Slide().PositionText(), "3/3");
    EXPECT_EQ(host_.opened.back().path, c);
}

TEST_F(ComposeSlideTest, JoinedDocumentAndItsSlideSteps)
{
    const std::string a = Make("a.mem"), b = Make("b.mem"), c = Make("c.mem"), d = Make("d.mem");
    CQuonDoc* joined = compose_.ComposeAndOpen({{a, 0}, {b, 0}});
    ASSERT_TRUE(joined);
    EXPECT_TRUE(joined->Synthesized);
    // The join is named after its first source, without the extension, and lies in the temporary
    // folder. It is not counted among the four files below.
    EXPECT_EQ(joined->JoinedFilePath, (dir_ / "tmp" / "a_LINK").string());
    EXPECT_EQ(SourcesOf(joined), (std::vector<std::string>{a, b}));
    EXPECT_EQ(compose_.Slide().PositionText(), "1/4");

    ASSERT_TRUE(compose_.OnSlideCommand(ID_SLIDE_NEXT_FILE, false));
    // Without fix mode a step moves on by the whole group: a and b give way to c and d.
    EXPECT_EQ(SourcesOf(host_.docs.back().get()), (std::vector<std::string>{c, d}));
    EXPECT_EQ(host_.docs.back()->JoinedFilePath, (dir_ / "tmp" / "c_LINK").string());

    // Fix mode keeps the first source.
    settings_.SlideMode = SlideModeFix;
    ASSERT_TRUE(compose_.ComposeAndOpen({{a, 0}, {b, 0}}));
    ASSERT_TRUE(compose_.OnSlideCommand(ID_SLIDE_NEXT_FILE, false));
    // Now a stays and only the second source moves on, from b to c.
    EXPECT_EQ(SourcesOf(host_.docs.back().get()), (std::vector<std::string>{a, c}));
    // This is the third join starting with a. The earlier ones still hold their names, so the
    // number has risen to 0002.
    EXPECT_EQ(host_.docs.back()->JoinedFilePath, (dir_ / "tmp" / "a_LINK_0002").string());
    EXPECT_TRUE(host_.messages.texts.empty());
}

TEST_F(ComposeSlideTest, ARefusedJoinLeavesNothingInTheTemporaryFolder)
{
    const std::string a = Make("a.mem");
    EXPECT_FALSE(compose_.ComposeAndOpen({{a, 0}, {a, 0}}));
    EXPECT_EQ(host_.messages.texts, std::vector<std::string>{"The same waveform file cannot be synthesized."});
    // A name is claimed in this folder for the join, so a refusal has to give it up again.
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

// The join's claimed name had two owners: the caller removed it again after the join's message box, by
// when another program could have claimed it and written its own join there.
TEST_F(ComposeSlideTest, ANameTakenWhileAFailedJoinsMessageShowsStaysTheOtherProgramsFile)
{
    const std::string a = Make("a.mem");
    const fs::path name = dir_ / "tmp" / "a_LINK";
    host_.messages.whileShown = [&name] {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the message box returns.
        std::ofstream(name, std::ios::binary) << "another program's join";
    };
    EXPECT_FALSE(compose_.ComposeAndOpen({{a, 0}, {a, 0}}));
    ASSERT_EQ(host_.messages.texts, std::vector<std::string>{"The same waveform file cannot be synthesized."});
    ASSERT_TRUE(fs::exists(name));
    // sizeof counts the closing null of the literal, hence the 1 taken off: 22 bytes. A truncated
    // or replaced file would have another size.
    EXPECT_EQ(fs::file_size(name), sizeof "another program's join" - 1);
}

TEST_F(ComposeSlideTest, RemovingASourceOfTwoReopensTheOtherPlainly)
{
    const std::string a = Make("a.mem"), b = Make("b.mem");
    CQuonDoc* joined = compose_.ComposeAndOpen({{a, 0}, {b, 0}});
    ASSERT_TRUE(joined);
    // Index 1 is b. One source is left, which needs no join, so a itself is opened.
    ASSERT_TRUE(compose_.RemoveComposeFile(joined, 1));
    EXPECT_EQ(host_.closed, std::vector<std::string>{joined->GetPathName()});
    CQuonDoc* plain = host_.docs.back().get();
    EXPECT_NE(plain, joined);
    EXPECT_FALSE(plain->Synthesized);
    EXPECT_EQ(plain->GetPathName(), a);
    // A plain document has no sources to remove, so the call is refused.
    EXPECT_FALSE(compose_.RemoveComposeFile(plain, 0));
}

TEST_F(ComposeSlideTest, AppendingPastEightChangesNothing)
{
    std::vector<ComposeFileEntry> seven;
    for (int i = 0; i < 7; ++i)
        seven.push_back({Make("s" + std::to_string(i) + ".mem"), 0});
    CQuonDoc* joined = compose_.ComposeAndOpen(seven);
    ASSERT_TRUE(joined);
    const std::size_t docs = host_.docs.size();
    // 7 + 2 = 9 is over the limit of eight. The whole request is refused; x is not added on its
    // own.
    EXPECT_FALSE(compose_.SynthesizeList(joined, {Make("x.mem"), Make("y.mem")}));
    EXPECT_EQ(host_.messages.texts,
              std::vector<std::string>{"The number that can be maximum synthesized is exceeded.\n\n"
                                       "It is possible to synthesize it up to eight files or less. "});
    EXPECT_EQ(host_.docs.size(), docs);
    EXPECT_EQ(joined->ComposeCount, 7);
    // 7 + 1 = 8 just fits, and the result is the full list with the old sources and the new one.
    const auto eight = compose_.SynthesizeList(joined, {Make("z.mem")});
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->size(), 8u);
}

}  // namespace
}  // namespace quon
