#pragma once
// A raw byte buffer for the few places that need one of a size known only at run time.
#include "common/message_sink.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quon {

// `n` bytes, or nothing after telling the user "Memory error" when they cannot be had.
std::unique_ptr<std::uint8_t[]> AllocateBuffer(std::size_t n, IMessageSink& messages);

}  // namespace quon
