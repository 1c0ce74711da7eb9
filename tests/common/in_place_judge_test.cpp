// The judgement of what a cut of a write in place can leave in the file, on contents in memory: every state
// a kill or a power cut leaves is taken as the write's, and a byte no cut leaves makes the file one written
// since.
#include "common/in_place_judge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quon::in_place_judge_test {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Bytes unlike each other from piece to piece, so that a piece put in the wrong place shows.
std::string Content(std::size_t size, unsigned seed)
{
    std::string s(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& c : s) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

// [begin, end) of `from` over `into`, which grows to `end` where it is shorter.
std::string With(std::string into, const std::string& from, std::size_t begin, std::size_t end)
{
    if (into.size() < end)
        into.resize(end);
    into.replace(begin, end - begin, from, begin, end - begin);
    return into;
}

InPlaceFit Judge(const std::vector<std::uint8_t>& journalBytes, const std::string& old, const std::string& file)
{
    InPlaceJournal journal;
    EXPECT_TRUE(ReadInPlaceJournal(journalBytes.size(), InPlaceReadOf(journalBytes), journal));
    return JudgeInPlaceFile(journal, file.size(), InPlaceReadOf(Bytes(file)), InPlaceReadOf(Bytes(old)),
                            InPlaceReadOf(journalBytes));
}

struct Case {
    const char* what;
    std::string file;
    bool fits;
    bool old = false;
    bool oldBelow = false;
};

void Check(const std::string& old, const std::string& fresh, const std::vector<Case>& cases)
{
    const std::vector<std::uint8_t> journal = MakeInPlaceJournal("f", Bytes(old), Bytes(fresh));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InPlaceFit fit = Judge(journal, old, c.file);
        EXPECT_EQ(fit.fits, c.fits);
        EXPECT_EQ(fit.old, c.old);
        EXPECT_EQ(fit.oldBelow, c.oldBelow);
    }
}

// The old content ends inside a piece (1300 = 2 * 512 + 276), the new one goes on past it.
TEST(InPlaceJudgeTest, ALongerNewContent)
{
    const std::string old = Content(1300, 1);
    const std::string fresh = Content(2100, 2);
    std::string changed = fresh;
    changed[700] ^= 1;
    Check(old, fresh,
          {
              {"the old content", old, true, true, true},
              {"the new content", fresh, true},
              {"the new content's first old-size bytes", fresh.substr(0, 1300), true},
              {"a piece new, the rest old", With(old, fresh, 512, 1024), true},
              {"a 1 KiB block torn, its first piece new, its second old", With(old, fresh, 0, 512), true},
              {"the size at a piece's end between, every piece new", fresh.substr(0, 1536), true},
              {"put back, not yet cut", With(fresh, old, 0, 1300), true, false, true},
              {"put back, the size at a piece's end between", With(fresh, old, 0, 1300).substr(0, 1536), true, false, true},
              {"a byte neither old nor new", changed, false},
              {"new bytes cut off inside a piece", fresh.substr(0, 1400), false},
              {"zeros after the old end", old + std::string(800, '\0'), false},
              {"longer than the new content", fresh + "x", false},
              {"shorter than the old content", old.substr(0, 1299), false},
          });
}

// The new content ends inside a piece of the old one; its bytes after the new end stay old until the file
// is cut.
TEST(InPlaceJudgeTest, AShorterNewContent)
{
    const std::string old = Content(2100, 3);
    const std::string fresh = Content(1300, 4);
    const std::string written = With(old, fresh, 0, 1300);
    std::string changedOld = written;
    changedOld[1400] ^= 1;
    Check(old, fresh,
          {
              {"the new content", fresh, true},
              {"the old content's first new-size bytes", old.substr(0, 1300), true},
              {"written, not yet cut", written, true},
              {"written, the size at a piece's end between", written.substr(0, 1536), true},
              {"written, the size cut inside an old piece", written.substr(0, 1800), true},
              {"a piece old, the rest new, not yet cut", With(written, old, 512, 1024), true},
              {"an old byte after the new end changed", changedOld, false},
          });
}

// The new content the old one's start: every byte is old whatever the cut, yet a file short of the old
// size is not the old content.
TEST(InPlaceJudgeTest, ANewContentThatIsTheOldOnesStart)
{
    const std::string old = Content(8192, 5);
    Check(old, old.substr(0, 4096),
          {
              {"the new content", old.substr(0, 4096), true},
              {"between", old.substr(0, 6144), true},
              {"the old content", old, true, true, true},
          });
    Check(old, "", {{"empty", "", true}, {"the old content", old, true, true, true}});
}

// A journal is read only whole, of this form, and says what it was made with.
TEST(InPlaceJudgeTest, AJournalReadsOnlyWholeAndOfThisForm)
{
    const std::string old = Content(1300, 6);
    const std::string fresh = Content(2100, 7);
    const std::vector<std::uint8_t> made = MakeInPlaceJournal("team.csv", Bytes(old), Bytes(fresh));
    InPlaceJournal journal;
    ASSERT_TRUE(ReadInPlaceJournal(made.size(), InPlaceReadOf(made), journal));
    EXPECT_FALSE(journal.done);
    EXPECT_EQ(journal.name, "team.csv");
    EXPECT_EQ(journal.oldSize, 1300u);
    EXPECT_EQ(journal.newSize, 2100u);
    // A 128th of the new content's size besides the head.
    EXPECT_EQ(made.size(), journal.hashesAt + 4 * 5 + 8);

    std::vector<std::uint8_t> done = made;
    std::copy(InPlaceDoneMark().begin(), InPlaceDoneMark().end(), done.begin());
    ASSERT_TRUE(ReadInPlaceJournal(done.size(), InPlaceReadOf(done), journal));
    EXPECT_TRUE(journal.done);

    struct Damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> earlier = made;
    earlier[7] = '2';
    std::vector<std::uint8_t> flipped = made;
    flipped[journal.hashesAt + 3] ^= 1;
    std::vector<std::uint8_t> resealed = flipped;
    SealInPlaceJournal(resealed);
    const Damage damages[] = {
        {"an earlier form's mark", earlier},
        {"a hash changed", flipped},
        {"cut short", std::vector<std::uint8_t>(made.begin(), made.end() - 4)},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        EXPECT_FALSE(ReadInPlaceJournal(d.bytes.size(), InPlaceReadOf(d.bytes), journal));
    }
    // Sealed again, it reads, and the piece whose hash changed is no longer the new one.
    EXPECT_TRUE(Judge(made, old, fresh).fits);
    EXPECT_FALSE(Judge(resealed, old, fresh).fits);
}

}  // namespace
}  // namespace quon::in_place_judge_test
