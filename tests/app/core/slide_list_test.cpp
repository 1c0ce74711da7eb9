// The slide list: which files of a folder it lists, their order by name, type and date, the position
// text, and where steps go for plain and joined recordings.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "app/core/slide_list.h"

namespace quon {
namespace {

namespace fs = std::filesystem;

class RecordedMessages final : public IMessageSink {
public:
    MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override
    {
        texts.push_back(text);
        return MsgAnswer::Ok;
    }
    std::vector<std::string> texts;
};

class SlideListTest : public ::testing::Test {
protected:
    SlideListTest()
    {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("quon-slide-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    ~SlideListTest() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Files with modification times `seconds` apart in the order given (0: all the same time).
    void Make(const std::vector<std::string>& names, int seconds = 0)
    {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string p = Path(names[i]);
            std::ofstream(p) << "x";
            const struct timespec t[2] = {{1700000000 + static_cast<long>(i) * seconds, 0},
                                          {1700000000 + static_cast<long>(i) * seconds, 0}};
            ::utimensat(AT_FDCWD, p.c_str(), t, 0);
        }
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const SlideFile& f : list_.Files())
            out.push_back(f.Name);
        return out;
    }
    std::vector<std::string> Paths(const std::vector<std::string>& names) const
    {
        std::vector<std::string> out;
        for (const auto& n : names)
            out.push_back(Path(n));
        return out;
    }

    fs::path dir_;
    CSlideList list_;
    RecordedMessages messages_;
};

TEST_F(SlideListTest, ListsRecordingsAndStepsThroughThem)
{
    Make({"c.rms", "B.mem", "x.rec", "y.pow", "a.MEM", "notes.txt"});
    fs::create_directories(dir_ / "folder.mem");
    ASSERT_TRUE(list_.UpdateSlidePosition(Path("B.mem"), {}, SlideModeNormal, SlideSortNone, SlideSortAscending));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.MEM", "B.mem", "c.rms"}));
    EXPECT_EQ(list_.PositionText(), "2/3");
    EXPECT_TRUE(list_.CanStepBack());
    EXPECT_TRUE(list_.CanStepForward());

    auto next = list_.PlanStep(+1, false, SlideModeNormal, 0, messages_);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Paths, std::vector<std::string>{Path("c.rms")});
    // Ctrl held: a step of the whole count goes to the last file.
    auto last = list_.PlanStep(+list_.GetCount(), false, SlideModeNormal, 0, messages_);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Index, 2);

    list_.StepMade(*next);
    ASSERT_TRUE(list_.UpdateSlidePosition(Path("c.rms"), {}, SlideModeNormal, SlideSortNone, SlideSortAscending));
    EXPECT_EQ(list_.PositionText(), "3/3");
    EXPECT_FALSE(list_.CanStepForward());
    EXPECT_FALSE(list_.PlanStep(+1, false, SlideModeNormal, 0, messages_));
    auto first = list_.PlanStep(-list_.GetCount(), false, SlideModeNormal, 0, messages_);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Paths, std::vector<std::string>{Path("a.MEM")});
    auto numbered = list_.PlanStep(1, true, SlideModeNormal, 0, messages_);
    ASSERT_TRUE(numbered);
    EXPECT_EQ(numbered->Paths, std::vector<std::string>{Path("B.mem")});
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(SlideListTest, SortsStablyByTypeNameAndDate)
{
    struct Case {
        int kind;
        int direction;
        std::vector<std::string> order;
    };
    // Listed as a1, b1, c1, d1, e1 (name order); written in the order below, a second apart.
    const std::vector<std::string> written = {"d1.rms", "a1.mem", "e1.mem", "b1.rms", "c1.mem"};
    const std::vector<Case> cases = {
        {SlideSortNone, SlideSortAscending, {"a1.mem", "b1.rms", "c1.mem", "d1.rms", "e1.mem"}},
        {SlideSortType, SlideSortAscending, {"a1.mem", "c1.mem", "e1.mem", "b1.rms", "d1.rms"}},
        {SlideSortType, SlideSortDescending, {"b1.rms", "d1.rms", "a1.mem", "c1.mem", "e1.mem"}},
        {SlideSortName, SlideSortDescending, {"e1.mem", "d1.rms", "c1.mem", "b1.rms", "a1.mem"}},
        {SlideSortDate, SlideSortAscending, {"d1.rms", "a1.mem", "e1.mem", "b1.rms", "c1.mem"}},
        {SlideSortDate, SlideSortDescending, {"c1.mem", "b1.rms", "e1.mem", "a1.mem", "d1.rms"}},
    };
    Make(written, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " direction " << c.direction);
        ASSERT_TRUE(list_.ListSlideFiles(dir_.string() + "/", c.kind, c.direction));
        EXPECT_EQ(Names(), c.order);
    }
    // Files of the same date keep their listing order, newest first or not.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Make({"b.mem", "a.mem", "c.mem"});
    ASSERT_TRUE(list_.ListSlideFiles(dir_.string(), SlideSortDate, SlideSortDescending));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.mem", "b.mem", "c.mem"}));
}

TEST_F(SlideListTest, MissingOrEmptyFolder)
{
    std::vector<bool> busy;
    list_.onListing = [&busy](bool on) { busy.push_back(on); };
    EXPECT_FALSE(list_.ListSlideFiles(Path("none"), SlideSortNone, SlideSortAscending));
    EXPECT_TRUE(busy.empty());
    Make({"x.rec"});
    EXPECT_FALSE(list_.ListSlideFiles(dir_.string(), SlideSortNone, SlideSortAscending));
    // The wait cursor goes again also when the folder gave nothing.
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(list_.PositionText(), "---");
    EXPECT_FALSE(list_.PlanStep(+1, false, SlideModeNormal, 0, messages_));
}

TEST_F(SlideListTest, JoinedRecordingStepsAGroup)
{
    Make({"a.mem", "b.mem", "c.mem", "d.mem"});
    const std::vector<std::string> ab = Paths({"a.mem", "b.mem"});
    const std::string joined = "/tmp/a_LINK";

    // Normal mode: both sources move on by two.
    ASSERT_TRUE(list_.UpdateSlidePosition(joined, ab, SlideModeNormal, SlideSortNone, SlideSortAscending));
    EXPECT_EQ(list_.PositionText(), "1/4");
    auto next = list_.PlanStep(+1, false, SlideModeNormal, 2, messages_);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Paths, Paths({"c.mem", "d.mem"}));
    ASSERT_TRUE(list_.UpdateSlidePosition(joined, next->Paths, SlideModeNormal, SlideSortNone, SlideSortAscending));
    EXPECT_FALSE(list_.PlanStep(+1, false, SlideModeNormal, 2, messages_));
    auto back = list_.PlanStep(-1, false, SlideModeNormal, 0, messages_);  // the document is gone
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Paths, ab);

    // Fix mode: the first source stays, the second moves over the others.
    ASSERT_TRUE(list_.UpdateSlidePosition(joined, ab, SlideModeFix, SlideSortNone, SlideSortAscending));
    EXPECT_EQ(list_.PositionText(), "2/4");
    auto fixed = list_.PlanStep(+1, false, SlideModeFix, 2, messages_);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->Paths, Paths({"a.mem", "c.mem"}));
    ASSERT_TRUE(list_.UpdateSlidePosition(joined, Paths({"a.mem", "d.mem"}), SlideModeFix, SlideSortNone, SlideSortAscending));
    EXPECT_FALSE(list_.PlanStep(+1, false, SlideModeFix, 2, messages_));
    auto fixedBack = list_.PlanStep(-1, false, SlideModeFix, 2, messages_);
    ASSERT_TRUE(fixedBack);
    EXPECT_EQ(fixedBack->Paths, Paths({"a.mem", "c.mem"}));
    EXPECT_TRUE(messages_.texts.empty());

    // Three sources in fix mode among four files: the two after the first move by two, as far as the list goes.
    ASSERT_TRUE(list_.UpdateSlidePosition(joined, Paths({"a.mem", "b.mem", "c.mem"}), SlideModeFix, SlideSortNone,
                                          SlideSortAscending));
    auto three = list_.PlanStep(+1, false, SlideModeFix, 3, messages_);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->Paths, Paths({"a.mem", "c.mem", "d.mem"}));
}

}  // namespace
}  // namespace quon
