// The length of a joined recording: the join keeps only the records that every source has around the
// aligned triggers, so it is often shorter than its first source, whose first block the joined header
// also holds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/message_sink.h"
#include "formats/header_cells.h"
#include "formats/wave_head_info.h"
#include "support/recording_builder.h"

namespace quon::test {
namespace {

TEST(JoinedLength, AJoinedFileHasTheRecordsOfTheJoinNotThoseOfItsFirstSource)
{
    Recording6121 first;
    first.dataLength = 1000;
    Recording6121 second;
    second.dataLength = 1000;
    second.triggerPosition = 100;
    const std::vector<Recording6121> sources = {first, second};
    const Bytes file = MakeJoined6121(sources, 5, 900).Build();
    const auto head = std::make_unique<CWaveHeadInfo>();
    NullMessageSink quiet;
    head->Serialize(LoadArchive{file, "/tmp/A0001_LINK", &quiet});
    ASSERT_EQ(head->LoadStatus, 1);
    ASSERT_EQ(head->Joined, 1);
    ASSERT_EQ(GetCellInt(head->FirstBlock(), 6), 1000);
    EXPECT_EQ(head->DataLength, 900u);
}

}  // namespace
}  // namespace quon::test
