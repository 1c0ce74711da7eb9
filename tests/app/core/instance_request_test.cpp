/*
 * Exercises the byte format of a request between program instances: a four-byte length, a command
 * byte and, for opening, the path. The encoder's output is compared byte by byte and then fed to
 * the decoder, which keeps its state between calls until the request is complete or malformed.
 * Malformed is final, so each bad request gets a new decoder.
 */
#include "app/core/instance_request.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quon {
namespace {

using Bytes = std::vector<std::uint8_t>;
using State = InstanceRequestDecoder::State;

// The length is given apart from the payload so that it can disagree with it. It is written with
// the highest byte first.
Bytes Frame(std::uint32_t size, const Bytes& payload)
{
    Bytes b(4 + payload.size());
    b[0] = std::uint8_t(size >> 24);
    b[1] = std::uint8_t(size >> 16);
    b[2] = std::uint8_t(size >> 8);
    b[3] = std::uint8_t(size);
    std::copy(payload.begin(), payload.end(), b.begin() + 4);
    return b;
}

TEST(InstanceRequest, EncodedLayout)
{
    EXPECT_EQ(EncodeInstanceRequest({}), (Bytes{0, 0, 0, 1, 0}));
    EXPECT_EQ(EncodeInstanceRequest({"/a b"}), (Bytes{0, 0, 0, 5, 1, '/', 'a', ' ', 'b'}));
}

TEST(InstanceRequest, LongPathArrivesWholeInPieces)
{
    // 300 characters plus the command byte make a length of 301, which needs two of the length
    // bytes (1 and 45).
    const std::string path = "/" + std::string(299, 'x');
    const Bytes bytes = EncodeInstanceRequest({path});
    InstanceRequestDecoder d;
    // One byte at a time: a socket may deliver any split.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        ASSERT_EQ(d.Feed(std::span(&bytes[i], 1)), State::NeedMore) << i;
    ASSERT_EQ(d.Feed(std::span(&bytes.back(), 1)), State::Complete);
    EXPECT_EQ(d.Request().path, path);
    EXPECT_EQ(d.Request().path.size(), 300u);
}

TEST(InstanceRequest, MalformedRequestsAreRefused)
{
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"zero length", Frame(0, {})},
        {"oversized length", Frame(kMaxRequestSize + 1, {1, '/'})},
        {"unknown command", Frame(2, {7, '/'})},
        {"raise with bytes after it", Frame(2, {0, '/'})},
        {"open without a path", Frame(1, {1})},
        {"path with a zero byte", Frame(4, {1, '/', 0, 'a'})},
        {"bytes after the request", [] {
             // The first request is whole and valid; the one byte behind it spoils it.
             Bytes b = Frame(2, {1, '/'});
             b.push_back('x');
             return b;
         }()},
    };
    for (const auto& c : cases) {
        InstanceRequestDecoder d;
        EXPECT_EQ(d.Feed(c.bytes), State::Malformed) << c.what;
        // Nothing fed afterwards turns it into a request.
        EXPECT_EQ(d.Feed(EncodeInstanceRequest({})), State::Malformed) << c.what;
    }
}

}  // namespace
}  // namespace quon
