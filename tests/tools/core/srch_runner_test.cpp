#include "tools/core/srch_runner.h"

#include "document/quon_doc.h"
#include "support/recording_builder.h"
#include "support/recording_document_host.h"
#include "support/scratch_dir.h"
#include "tools/core/srch_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quon::test {
namespace {

// Progress that records its range and answers Cancel when told to.
class Progress final : public IProgressSink {
public:
    void SetStatusText(const std::string& text) override { status = text; }
    void SetDetailText(const std::string&) override {}
    void SetRange(int lower, int upper) override { range = {lower, upper}; }
    void SetPos(int) override {}
    void StepIt() override {}
    bool FetchCancel() override { return cancel; }
    bool cancel = false;
    std::string status;
    std::pair<int, int> range;
};

class SrchRunnerTest : public ::testing::Test {
protected:
    ~SrchRunnerTest() override
    {
        doc_.reset();
    }
    void Open(const std::vector<std::int16_t>& ch0)
    {
        Recording6121 spec;
        for (std::int16_t v : ch0)
            spec.records.push_back({v, v});
        const std::string path = dir_.Path("run.mem");
        ASSERT_TRUE(WriteFile(path, Make6121(spec).Build()));
        doc_ = std::make_unique<CQuonDoc>(host_);
        ASSERT_TRUE(doc_->OnOpenDocument(path));
    }
    CSrchRunner Runner(SrchJobSetup setup)
    {
        return CSrchRunner([this] { return std::make_unique<CSrchThread>(doc_.get()); }, std::move(setup), progress_);
    }
    static SrchJobSetup Peaks()
    {
        return [](CSrchThread& t, std::uint32_t s, std::uint32_t e) {
            t.SetPeakSearch(MakeSrchChannelId(SrchChannelAnalog, 0), s, e, 0);
            return true;
        };
    }

    ScratchDir dir_;
    RecordingDocumentHost host_;
    std::unique_ptr<CQuonDoc> doc_;
    Progress progress_;
};

const std::vector<std::int16_t> kPeaks = {0, 1, 5, 2, 7, 3, 7, 1, 0, 4, 2, 0};  // peaks at 2, 4, 6, 9

TEST_F(SrchRunnerTest, ForwardGoesOnFromThePositionInsideTheRange)
{
    Open(kPeaks);
    CSrchRunner runner = Runner(Peaks());
    EXPECT_EQ(runner.Forward({0, 11, 0}, true), 2u);
    EXPECT_EQ(runner.Forward({0, 11, 4}, true), 6u);
    // A position outside the range (a section after it) starts at the range start.
    EXPECT_EQ(runner.Forward({3, 11, 1}, true), 4u);
    EXPECT_EQ(runner.Forward({0, 11, 9}, true), std::nullopt);
    EXPECT_EQ(runner.Forward({5, 5, 0}, true), std::nullopt);  // empty range
    EXPECT_EQ(progress_.status, "searching...");
}

TEST_F(SrchRunnerTest, BackwardKeepsTheLastHitBeforeThePosition)
{
    Open(kPeaks);
    CSrchRunner runner = Runner(Peaks());
    EXPECT_EQ(runner.Backward({0, 11, 9}), 6u);
    EXPECT_EQ(runner.Backward({0, 11, 5}), 4u);
    EXPECT_EQ(runner.Backward({0, 11, 2}), std::nullopt);
    EXPECT_EQ(runner.Backward({0, 11, 0}), std::nullopt);  // no search point: nothing before it
}

// An AND whose only enabled condition names a channel the file lacks fires at the start of every run; a
// backward search built of runs from the last hit must still end.
TEST_F(SrchRunnerTest, BackwardEndsWhenARunFiresAtItsOwnStart)
{
    Open(kPeaks);
    SrchLevelConditions conditions;
    conditions.analog[200].Enabled = 1;
    CSrchRunner runner = Runner([&](CSrchThread& t, std::uint32_t s, std::uint32_t e) {
        t.SetLevelSearch(s, e, true);
        for (SrchCondition& c : conditions.analog)
            t.AddAnalogCondition(&c);
        return true;
    });
    EXPECT_EQ(runner.Backward({0, 11, 6}), 0u);
}

// A Cancel finds nothing whether the search sees it at a poll while it reads or only after it ended: on a
// busy machine the long search too may end before its first poll.
TEST_F(SrchRunnerTest, CancelOfAForwardSearchFindsNothing)
{
    struct Case {
        std::size_t samples;
        std::chrono::milliseconds poll;
    };
    for (const Case c : {Case{2000000, std::chrono::milliseconds(0)}, Case{12, std::chrono::milliseconds(60000)}}) {
        SCOPED_TRACE(c.samples);
        Open(std::vector<std::int16_t>(c.samples, 3));
        CSrchRunner runner = Runner([](CSrchThread& t, std::uint32_t s, std::uint32_t e) {
            t.SetMaxSearch(MakeSrchChannelId(SrchChannelAnalog, 0), s, e);
            return true;
        });
        runner.pollInterval = c.poll;
        progress_.cancel = true;
        const std::uint32_t last = static_cast<std::uint32_t>(c.samples - 1);
        EXPECT_EQ(runner.Forward({0, last, 0}, false), std::nullopt);
        EXPECT_EQ(progress_.range, (std::pair<int, int>{0, static_cast<int>(last / 1000)}));
    }
}

TEST_F(SrchRunnerTest, AFailedSetUpFindsNothing)
{
    Open(kPeaks);
    CSrchRunner runner = Runner([](CSrchThread&, std::uint32_t, std::uint32_t) { return false; });
    EXPECT_EQ(runner.Forward({0, 11, 0}, false), std::nullopt);
    EXPECT_EQ(runner.Backward({0, 11, 9}), std::nullopt);
}

}  // namespace
}  // namespace quon::test
