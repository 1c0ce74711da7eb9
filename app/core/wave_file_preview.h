#pragma once
// The header preview of the waveform open dialog: a few texts of the first header block of the selected
// file, read from its first 1024 bytes.
#include <cstdint>
#include <span>
#include <string>

namespace quon {

inline constexpr std::size_t kPreviewBytes = 1024;
inline constexpr const char* kPreviewEmpty = "---";

struct WaveFilePreview {
    std::string caption;  // the file's name
    std::string title;
    // The eight values that show "---" while nothing is previewed.
    std::string machine = kPreviewEmpty;
    std::string function = kPreviewEmpty;
    std::string shot = kPreviewEmpty;
    std::string dataCount = kPreviewEmpty;
    std::string timePerDiv = kPreviewEmpty;
    std::string sampling = kPreviewEmpty;
    std::string triggerDate = kPreviewEmpty;
    std::string triggerTime = kPreviewEmpty;
    // Saved channels: analog 1-16, analog 17-32, logic units.
    std::string analog1;
    std::string analog2;
    std::string logic;

    friend bool operator==(const WaveFilePreview&, const WaveFilePreview&) = default;
};

// The preview of a file whose first bytes are `head` (fewer than 1024 bytes, an unknown first tag or a
// model other than "6121" give the cleared preview).
WaveFilePreview MakeWaveFilePreview(std::span<const std::uint8_t> head, const std::string& name);
// Reads the first 1024 bytes of `path`; a folder or a file that cannot be read gives the cleared preview.
WaveFilePreview ReadWaveFilePreview(const std::string& path, const std::string& name);

// Positions first..last (1-based) of a '0'/'1' text whose character is not '0': " 1,2,5".
std::string SavedChannelList(const std::string& flags, int first, int last);
// Every position of the text whose character is not '0', as unit letters: " B,C".
std::string SavedLogicList(const std::string& flags);

}  // namespace quon
