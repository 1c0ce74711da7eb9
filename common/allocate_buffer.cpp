/*
 * Gets uninitialised bytes from the non-throwing new, so a failed allocation becomes a message and
 * a null result, not an exception.
 */
#include "common/allocate_buffer.h"

#include <new>

namespace quon {

std::unique_ptr<std::uint8_t[]> AllocateBuffer(std::size_t n, IMessageSink& messages)
{
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[n]);
    if (!buffer)
        messages.Show("Memory error", MsgIcon::None, MsgButtons::Ok);
    return buffer;
}

}  // namespace quon
