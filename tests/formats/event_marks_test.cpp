/*
 * Checks the list of event marks a header keeps: adding, finding, removing and copying.
 * AddEventMark returns the id it gave, or -1 when the list is full, and the lookups take either an
 * id or a list position, chosen by their last argument (true for position). Ids come from the
 * counter NextEventId unless the caller passes one, so the tests follow list and counter together
 * through each change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formats/wave_head_info.h"

namespace quon {
namespace {

TEST(EventMarks, AddingStopsAtTheCapWithoutWritingAnything)
{
    auto h = std::make_unique<CWaveHeadInfo>();
    for (int i = 0; i < kEventMarkMax; ++i)
        ASSERT_EQ(h->AddEventMark(static_cast<std::uint32_t>(i), 0, "m"), i);
    EXPECT_EQ(h->AddEventMark(5000, 0, "one too many"), -1);
    EXPECT_EQ(h->GetEventMarkCount(), 1000);
    // The refused call must not use up an id: the counter stays at 1000, the value after ids 0 to
    // 999.
    EXPECT_EQ(h->NextEventId, 1000);
    EXPECT_EQ(h->GetEventMark(999, true)->Position, 999u);
}

TEST(EventMarks, AutomaticIdsIgnoreExplicitOnes)
{
    auto h = std::make_unique<CWaveHeadInfo>();
    EXPECT_EQ(h->AddEventMark(10, 0, "a", 5), 5);
    EXPECT_EQ(h->AddEventMark(20, 0, "b", 6), 6);
    // The ids 5 and 6 given above did not move the counter, so the first automatic id is still 0.
    EXPECT_EQ(h->AddEventMark(30, 7, "c"), 0);
    EXPECT_EQ(h->AddEventMark(40, 0, "d", 0), 0);  // duplicates are not refused
    EXPECT_EQ(h->AddEventMark(50, 0, "e"), 1);

    // By id the first match from the head; by position the list order.
    EXPECT_EQ(h->GetEventMark(0, false)->Position, 30u);
    EXPECT_EQ(h->GetEventMark(2, true)->Value, 7);
    EXPECT_EQ(h->GetEventMark(6, false)->CommentText(), "b");
}

TEST(EventMarks, CommentIsCutToEightyBytesWithoutSplittingACharacter)
{
    auto h = std::make_unique<CWaveHeadInfo>();
    const std::string plain(100, 'x');
    h->AddEventMark(0, 0, plain);
    EXPECT_EQ(h->GetEventMark(0, true)->CommentText(), std::string(80, 'x'));

    // 79 single bytes, then a two-byte character that would straddle the limit.
    std::string mixed(79, 'a');
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape \xA0. Byte 0x82 would be the 80th and 0xA0 the 81st, so the whole character is
    // dropped and 79 bytes remain.
    mixed.append("\x82\xA0" "b");
    h->AddEventMark(0, 0, mixed);
    EXPECT_EQ(h->GetEventMark(1, true)->CommentText(), std::string(79, 'a'));
}

TEST(EventMarks, FindAndRemoveMissOnEmptyOrUnknown)
{
    auto h = std::make_unique<CWaveHeadInfo>();
    EXPECT_EQ(h->GetEventMark(0, true), nullptr);
    EXPECT_EQ(h->GetEventMark(-1, true), nullptr);
    h->AddEventMark(1, 0, "a", 1);
    h->AddEventMark(2, 0, "b", 2);
    EXPECT_FALSE(h->RemoveEventMark(3, false));
    // With two marks the valid positions are 0 and 1, so 2 misses here although a mark with id 2
    // exists.
    EXPECT_FALSE(h->RemoveEventMark(2, true));
    EXPECT_EQ(h->GetEventMarkCount(), 2);

    EXPECT_TRUE(h->RemoveEventMark(1, false));
    ASSERT_EQ(h->GetEventMarkCount(), 1);
    EXPECT_EQ(h->GetEventMark(0, true)->Id, 2);

    h->AddEventMark(3, 0, "c");
    h->RemoveAllEventMarks();
    EXPECT_EQ(h->GetEventMarkCount(), 0);
    EXPECT_EQ(h->AddEventMark(4, 0, "d"), 0);  // the counter starts again
}

TEST(EventMarks, CopyReplacesTheDestinationAndKeepsIdsAndCounter)
{
    auto source = std::make_unique<CWaveHeadInfo>();
    auto dest = std::make_unique<CWaveHeadInfo>();
    source->AddEventMark(100, 3, std::string(80, 'z'), 9);
    source->AddEventMark(200, 4, "second");
    source->AddEventMark(300, 5, "third");
    dest->AddEventMark(1, 0, "old");

    source->CopyEventMarksTo(*dest);
    ASSERT_EQ(dest->GetEventMarkCount(), 3);
    EXPECT_EQ(dest->GetEventMark(0, true)->Id, 9);
    EXPECT_EQ(dest->GetEventMark(0, true)->CommentText(), std::string(80, 'z'));
    EXPECT_EQ(dest->GetEventMark(1, true)->Id, 0);
    EXPECT_EQ(dest->GetEventMark(2, true)->Position, 300u);
    EXPECT_EQ(dest->GetEventMark(2, true)->Value, 5);
    // The source gave out automatic ids 0 and 1, so its counter is 2. It replaces the 1 the
    // destination had reached with its own mark.
    EXPECT_EQ(dest->NextEventId, 2);

    // Copying onto itself keeps the marks.
    source->CopyEventMarksTo(*source);
    EXPECT_EQ(source->GetEventMarkCount(), 3);
}

}  // namespace
}  // namespace quon
