#include "common/allocate_buffer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

// gcc says so by __SANITIZE_THREAD__, clang by __has_feature.
#if defined(__has_feature)
#define QUON_CLANG_TSAN __has_feature(thread_sanitizer)
#else
#define QUON_CLANG_TSAN 0
#endif

// AddressSanitizer's allocator stops the program on an impossible size unless told to fail the allocation as
// the C++ library does; this program's tests want the failure.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace quon {
namespace {

class RecordingSink final : public IMessageSink {
public:
    MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override
    {
        texts.push_back(text);
        return MsgAnswer::Ok;
    }
    std::vector<std::string> texts;
};

TEST(AllocateBuffer, GivesTheBytesOrSaysMemoryError)
{
    RecordingSink sink;
    auto b = AllocateBuffer(260000, sink);
    ASSERT_TRUE(b);
    b[259999] = 1;
    EXPECT_TRUE(sink.texts.empty());

#if defined(__SANITIZE_THREAD__) || QUON_CLANG_TSAN
    GTEST_SKIP() << "ThreadSanitizer's allocator stops the program on an impossible size";
#else
    auto none = AllocateBuffer(std::numeric_limits<std::size_t>::max() / 2, sink);
    EXPECT_FALSE(none);
    EXPECT_EQ(sink.texts, std::vector<std::string>{"Memory error"});
#endif
}

}  // namespace
}  // namespace quon
