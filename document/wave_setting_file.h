#pragma once
// The program's view-settings files ("HPS", one beside each recording) and template files ("HPT"): one
// little-endian image of typed blocks, built from and read into a header model (the channels' display
// records) and the view state beside it. The views copy their state into these before a write and take it
// back after a read; this code only moves values between them and the file image.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/message_sink.h"
#include "formats/wave_head_info.h"

namespace quon {

inline constexpr std::size_t kSettingFileMaxSize = 1048576;
inline constexpr int kSettingBlockHeaderSize = 10;

// Block types of the image.
enum SettingBlockType : std::uint8_t {
    SettingBlockEndMark = 0,  // ends the parse like the end block
    SettingBlockBase = 1,
    SettingBlockFoundation = 2,
    SettingBlockMachine = 4,
    SettingBlockWaveView = 5,
    SettingBlockSearch = 6,
    SettingBlockSkipped = 7,
    SettingBlockComment = 8,
    SettingBlockMeasure = 10,
    SettingBlockEnd = 255,
};

// The header of one block: the payload of `Length` - 10 bytes follows it.
struct SettingFileBlock {
    std::uint8_t Type = 0;
    std::uint8_t Version = 0;
    std::int32_t Length = kSettingBlockHeaderSize;
    std::int32_t Index = 0;
};

// Payload size of a block type in a layout version; -1 for a version the type does not have.
int SettingPayloadSize(int type, int version);

// ---- Whole files ----
// Builds the image and puts it in place of `path`. The image goes to a temporary file beside the target
// that is flushed and then takes its name, so a failure never leaves a damaged file where a good one was.
// A file that cannot be created or named reports 20100 with the path and the reason, one that cannot be
// written (a full disk) 20120 with them; `failure`, when given, gets the errno.
bool WriteWaveSettingFile(const CWaveHeadInfo& head, const HeadViewState& view, const std::string& path,
                          bool isTemplate, IMessageSink& messages, int* failure = nullptr);
// Reads the file and applies its blocks; true even when parsing stopped at a faulty block (the blocks
// before it stay applied). False for an unreadable (with 20100) or empty file.
bool ReadWaveSettingFile(CWaveHeadInfo& head, HeadViewState& view, const std::string& path, bool isTemplate,
                         IMessageSink& messages);
// Whether a view-settings file was made for the recording of `head` (true when there is no file).
bool CheckWaveSettingFile(const CWaveHeadInfo& head, const std::string& path, IMessageSink& messages);

// ---- Images ----
// The image's size, or -1 when it does not fit in `buffer`.
int PrepareFileBuffer(const CWaveHeadInfo& head, const HeadViewState& view, std::span<std::uint8_t> buffer,
                      bool isTemplate);
// Bytes consumed, or -1 for a wrong magic or a malformed or unknown block.
int ExtractFileBuffer(CWaveHeadInfo& head, HeadViewState& view, std::span<const std::uint8_t> image, bool isTemplate);
// Offset of the payload of the first block of `type` in a view-settings image; 0 when absent, -1 when
// the image is cut short.
int SearchFileBlock(std::span<const std::uint8_t> image, int type);

// ---- Blocks: builders give the payload size, or -1 when `dest` is too small ----
int PrepareFileBaseBuffer(const CWaveHeadInfo& head, std::span<std::uint8_t> dest, bool isTemplate);
int PrepareFileFoundationBuffer(const CWaveHeadInfo& head, const HeadViewState& view, std::span<std::uint8_t> dest);
int PrepareFileMachineBuffer(const CWaveHeadInfo& head, std::span<std::uint8_t> dest);
int PrepareFileWaveViewBuffer(const CWaveHeadInfo& head, const HeadViewState& view, std::span<std::uint8_t> dest);
int PrepareFileSearchBuffer(const HeadViewState& view, std::span<std::uint8_t> dest);
int PrepareFileMeasureBuffer(const HeadViewState& view, std::span<std::uint8_t> dest);

// Readers: false when the payload is shorter than its version's size (Base: also a revision byte other
// than 1 or, with `compare`, a value that differs from the header's).
bool ExtractFileBaseBuffer(const CWaveHeadInfo& head, std::span<const std::uint8_t> payload, int version,
                           bool compare);
bool ExtractFileFoundationBuffer(CWaveHeadInfo& head, HeadViewState& view, std::span<const std::uint8_t> payload,
                                 int version);
bool ExtractFileMachineBuffer(CWaveHeadInfo& head, std::span<const std::uint8_t> payload, int version);
bool ExtractFileWaveViewBuffer(CWaveHeadInfo& head, HeadViewState& view, std::span<const std::uint8_t> payload,
                               int version, bool isTemplate);
bool ExtractFileSearchBuffer(HeadViewState& view, std::span<const std::uint8_t> payload, int version);
bool ExtractFileMeasureBuffer(HeadViewState& view, std::span<const std::uint8_t> payload, int version);

}  // namespace quon
