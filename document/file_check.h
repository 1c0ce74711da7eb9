#pragma once
// The check made before a file becomes a document: one read of its first 512-byte block decides whether
// it is a recording this program opens, and gives the user the precise reason when it is not.
#include <string>

#include "common/message_sink.h"

namespace quon {

enum WaveFileKind : int {
    WaveFileRefused = 0,           // cannot be opened or read, or not a recording this program opens
    WaveFileRecording = 1,         // a recording the program opens
    WaveFileRealTimeWave = 2,      // a waveform file of the real-time recording application ("HLW")
    WaveFileRealTimeSettings = 3,  // a settings file of that application ("HLS")
};

// With `show`, the reason for a refusal goes to `messages`; a read failure is reported always.
WaveFileKind CheckFile(const std::string& path, bool show, IMessageSink& messages);

// The recording-function text of a file, and through `mode` its recording-mode text; empty texts for a
// file that cannot be read or is not a recording (mode then stays as it was when the file cannot be read).
std::string GetWaveFileFunction(const std::string& path, std::string& mode);

}  // namespace quon
