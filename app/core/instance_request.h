#pragma once
// What a second start of the program sends to the running one: a 4-byte big-endian length, then that many
// bytes: a command byte and, for an open request, the file's path (UTF-8, no terminator). The running
// instance answers with one byte once it has handled the request.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quon {

inline constexpr std::uint8_t kRequestRaise = 0;
// The command byte of a hand-over with a file, the data value the receiver knows it by.
inline constexpr std::uint8_t COPYDATA_OPEN_FILE = 1;
// Longer requests are not read: no path the system accepts comes near this.
inline constexpr std::uint32_t kMaxRequestSize = 64 * 1024;

inline constexpr std::uint8_t kAnswerHandled = 1;

struct InstanceRequest {
    // Empty: only bring the running window to the front.
    std::string path;
    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
};

std::vector<std::uint8_t> EncodeInstanceRequest(const InstanceRequest& request);

// Reads one request from bytes as they arrive.
class InstanceRequestDecoder {
public:
    enum class State { NeedMore, Complete, Malformed };

    State Feed(std::span<const std::uint8_t> bytes);
    State GetState() const { return m_state; }
    // The request once the state is Complete.
    const InstanceRequest& Request() const { return m_request; }

private:
    State Parse();

    std::vector<std::uint8_t> m_buffer;
    InstanceRequest m_request;
    State m_state = State::NeedMore;
};

}  // namespace quon
