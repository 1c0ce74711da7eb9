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
    // Size of the whole file when Bytes hold only its header; 0: Bytes are the whole file. The data
    // positions a header states are checked against it.
    std::uint64_t FileSize = 0;
    // The application's hidden "HackMode" setting: format-14 GPS items keep the flags that make them
    // usable and convertible.
    bool HackMode = false;
};

}  // namespace quon
