#pragma once
// What a header load reads: the whole recording as bytes (the document's read-only mapping), its path
// for messages and for the header's FilePath, and where the loader's messages go.
#include <cstdint>
#include <span>
#include <string>

#include "common/message_sink.h"

namespace quon {

struct LoadArchive {
    std::span<const std::uint8_t> Bytes;  // never written
    std::string Path;
    IMessageSink* Messages = nullptr;     // null: messages are dropped
};

}  // namespace quon
