#pragma once
// The check made before a file becomes a document: one read of its first 512-byte block decides whether
// it is a recording this program opens, and gives the user the precise reason when it is not.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/message_sink.h"

namespace quon {

enum WaveFileKind : int {
    WaveFileRefused = 0,           // cannot be opened or read, or not a recording this program opens
    WaveFileRecording = 1,         // a recording the program opens
    WaveFileRealTimeWave = 2,      // a waveform file of the real-time recording application ("HLW")
    WaveFileRealTimeSettings = 3,  // a settings file of that application ("HLS")
};

// With `show`, the reason for a refusal goes to `messages`; a read failure is reported always. A file that
// cannot be opened or read is named with the system's reason.
WaveFileKind CheckFile(const std::string& path, bool show, IMessageSink& messages);

// How the leading bytes of a file were read for the check.
enum class LeadingRead { Read, OpenFailed, ReadFailed };
// The leading bytes of the file opened read-only (without waiting) as `fd`, for CheckFileBytes and beyond:
// up to `limit` bytes, fewer when the file ends first. Read stays Read when only bytes past the first
// block could not be read, since the check needs no more. After a failure errno says why (for an `fd`
// below 0, as the failed open left it).
LeadingRead ReadLeadingBytes(int fd, std::size_t limit, std::vector<std::uint8_t>& bytes);
// CheckFile on leading bytes already read from `path`; those beyond a shorter file's end count as zeros.
// `error` is the system's error number of a failed open or read, 0 when it is not known.
WaveFileKind CheckFileBytes(const std::string& path, LeadingRead read, std::span<const std::uint8_t> leading, bool show,
                            IMessageSink& messages, int error = 0);

// The recording-function text of a file, and through `mode` its recording-mode text; empty texts for a
// file that cannot be read or is not a recording (mode then stays as it was when the file cannot be read).
std::string GetWaveFileFunction(const std::string& path, std::string& mode);

}  // namespace quon
