#pragma once
// What each data format has of the document's whole-recording work: the text writer of its rows, its
// binary extract and the progress detail its conversion shows. One row per format.
#include <cstdint>

#include "document/binary_extract.h"

namespace quon {

class CQuonDoc;
class CReplaceFile;
class CWaveHeadInfo;

struct SampleFormatEntry {
    int Format = 0;
    bool RealTime = false;
    // The rows of a text conversion; null: the header is written alone.
    bool (CQuonDoc::*Writer)(CReplaceFile&, const CWaveHeadInfo&, const std::uint8_t*) = nullptr;
    // The binary extract; null: the destination stays empty.
    ExtractOutcome (*Extract)(ExtractJob&) = nullptr;
    // The progress window's second line names the source too ("%s -> %s").
    bool DetailedProgress = false;
};

// The row of a header's data format (and real-time kind); null for a format without text conversion.
const SampleFormatEntry* FindSampleFormat(const CWaveHeadInfo& head);

}  // namespace quon
