/*
 * Packs a request into a length-prefixed message and unpacks it again from bytes that may arrive
 * in pieces. The decoder gathers the pieces in one buffer and parses that buffer from its start
 * after each of them, staying in NeedMore until the announced length is there. Complete and
 * Malformed are final: later bytes are ignored.
 */
#include "app/core/instance_request.h"

#include <algorithm>

namespace quon {

std::vector<std::uint8_t> EncodeInstanceRequest(const InstanceRequest& request)
{
    // The length counts the command byte but not its own four bytes: path "/a" gives 0, 0, 0, 3,
    // then the command and two path bytes.
    const std::uint32_t size = 1 + static_cast<std::uint32_t>(request.path.size());
    std::vector<std::uint8_t> out;
    out.reserve(4 + size);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(size >> shift));
    out.push_back(request.path.empty() ? kRequestRaise : COPYDATA_OPEN_FILE);
    out.insert(out.end(), request.path.begin(), request.path.end());
    return out;
}

InstanceRequestDecoder::State InstanceRequestDecoder::Feed(std::span<const std::uint8_t> bytes)
{
    if (m_state != State::NeedMore)
        return m_state;
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    m_state = Parse();
    return m_state;
}

InstanceRequestDecoder::State InstanceRequestDecoder::Parse()
{
    if (m_buffer.size() < 4)
        return State::NeedMore;
    const std::uint32_t size = (std::uint32_t{m_buffer[0]} << 24) | (std::uint32_t{m_buffer[1]} << 16) |
                               (std::uint32_t{m_buffer[2]} << 8) | std::uint32_t{m_buffer[3]};
    // Tested before the body is there, so an oversized request is refused without waiting for its
    // bytes.
    if (size == 0 || size > kMaxRequestSize)
        return State::Malformed;
    if (m_buffer.size() < 4 + std::size_t{size})
        return State::NeedMore;
    // One request per connection: anything after it is a fault of the sender.
    if (m_buffer.size() > 4 + std::size_t{size})
        return State::Malformed;
    const std::uint8_t command = m_buffer[4];
    const auto first = m_buffer.begin() + 5;
    const auto last = m_buffer.end();
    if (command == kRequestRaise) {
        if (first != last)
            return State::Malformed;
        m_request = {};
        return State::Complete;
    }
    // A zero byte inside the path would end it early wherever it is used as a C string.
    if (command != COPYDATA_OPEN_FILE || first == last || std::find(first, last, 0) != last)
        return State::Malformed;
    m_request.path.assign(first, last);
    return State::Complete;
}

}  // namespace quon
