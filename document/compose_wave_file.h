#pragma once
// Synthesis: up to eight recordings of the same model, time base and function joined into one new
// recording whose records hold every source's samples side by side, aligned at their trigger points.
//
// The joined file: a 512-byte "HPW" block (cells 1 "1", 2 "0", 3 the header block count, 4 "6121",
// 5 the number of sources, 6 the first source's function text, 7 its time-per-division text, 8 the number
// of records, 9 the trigger record, 10 the record size), a "HPWFN" block naming the sources (cell "0" at
// 12 + 60 j, the path cut to 47 characters at 24 + 60 j), every source's complete header, then the records.
// A record holds each source's analog values in source order, then one logic area where every saved logic
// unit of every source has its own 4-bit group, numbered over all sources in order (even numbers in the
// high nibble of byte number / 2, odd ones in the low nibble) - the order the joined-file loader reads.
//
// Plain C++; messages go to the sink.
#include <cstdint>
#include <span>
#include <string>

#include "common/message_sink.h"
#include "document/quon_doc.h"

namespace quon {

// Writes the joined file of `entries` (1 to 8) to `outputPath`: a free name, or the empty file that
// CreateComposeWaveTempFileName claimed for it. The sources are only read (through read-only mappings); the
// file takes the name only once it is complete, never through a link, and an existing file with contents is
// never overwritten. The claim is this function's alone: every refusal and failure removes it before its
// message shows (while a message box is open another program may claim the free name, which must then stay
// its own), leaves no file behind and gives false; on success the caller owns the joined file.
bool ComposeWaveFiles(const std::string& outputPath, std::span<const ComposeFileEntry> entries, IMessageSink& messages);

// The record of a source at which the join aligns it: its trigger position (cell 17 of its first block)
// plus the entry's offset. Positions beyond any real recording are held within +-2^53 so that the
// alignment's sums cannot overflow.
std::int64_t ComposeAlignmentPosition(std::span<const std::uint8_t> firstBlock, std::int32_t offset);

// The first free name "<folder>/<name>_LINK", "<folder>/<name>_LINK_0001" ... "_9999" from `firstNumber` on
// (10000 or more counts as 0), claimed by an empty file of the user's alone made there; the caller writes
// it with ComposeWaveFiles, which removes the claim when the join fails. A folder that refuses a name as too
// long, whatever it states of its longest name, gets the title cut shorter. `folder` empty: the platform's temporary folder `tempFolder`
// (empty when the platform has none). Empty text after a message when the folder is missing or no name can
// be claimed.
std::string CreateComposeWaveTempFileName(int firstNumber, const std::string& name, const std::string& folder,
                                          const std::string& tempFolder, IMessageSink& messages);

}  // namespace quon
