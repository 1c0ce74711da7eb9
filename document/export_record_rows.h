#pragma once
// The rows of a text conversion as places in the mapping: a value field is a big-endian word at a byte
// offset of the sample's record, a logic field a bit of a byte (or of two bytes combined). The writers of
// each data format fill them once; one row loop (quon_doc_store.cpp) writes every format.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/value_text_table.h"
#include "formats/wave_head_info.h"

namespace quon {

// How a value field's raw number is stored.
enum class FieldWidth : std::uint8_t {
    Word16,  // the big-endian word at Offset of the sample's record, read as the key's reading says
    Word32,  // the unsigned big-endian 32-bit value at Offset of the sample's record
    // An unsigned 32-bit value over a pair of records: the word at Offset of the even record of the pair
    // is the high half, that of the odd record the low half (0 when the odd record does not exist).
    Pair32,
    // A big-endian single at Offset + sample x TrailingRecordSize from the start of the data (values kept
    // in records of their own after all sample records).
    Float32,
};

// One value field: the byte place of its value and its texts.
struct AnalogField {
    std::size_t Offset = 0;
    ValueTextKey Key;
    CValueTextTable* Table = nullptr;
    FieldWidth Width = FieldWidth::Word16;
};

// How a logic field's byte is formed: the byte itself, or with the byte at Offset2 of the same record
// (a maximum/minimum pair of logic words): first OR second, or first AND NOT second.
enum class LogicCombine : std::uint8_t { Plain, Or, AndNot };

// One logic field: the byte holding the bit and the bit's shift.
struct LogicField {
    std::size_t Offset = 0;
    int Shift = 0;
    LogicCombine Combine = LogicCombine::Plain;
    std::size_t Offset2 = 0;
};

struct ExportRecordRows {
    std::vector<AnalogField> Analog;  // Word16 and Pair32 fields
    std::vector<LogicField> Logic;
    // Float32 fields, written after the logic fields.
    std::vector<AnalogField> Trailing;
    std::size_t TrailingRecordSize = 0;
    // Records of the recording: a Pair32 value of the last record of an odd count has no low half.
    std::uint64_t RecordCount = 0;
    // The time of a row: (index - trigger) x period with the step of the thinning interval, or index x
    // period - trigger time with the step of one period (see ExportRowPlan::Accumulate).
    bool AccumulatedTime = true;
    // Bytes from one sample's record to the next; for recordings that keep each channel as a run of its
    // own, the bytes one sample takes in a run, the offsets then lying in the runs.
    std::size_t RecordSize = 0;
    // A selected channel whose data the file does not place: no row can be written whole.
    bool Unplaced = false;
};

// The factors of a channel's values: physical = raw x ratio + offset, user scaling and inversion included.
ValueTextKey AnalogKey(const CWaveHeadInfo& head, int slot, CodeReading reading, std::uint16_t zero);
bool AnalogSelected(const CWaveHeadInfo& head, int slot);
bool LogicSelected(const CWaveHeadInfo& head, int unit, int bit);

// Recordings that keep each channel as a run of its own (data formats 2 and 8): the fields of the stored,
// selected analog slots below `count`, in slot order, k values each in pair order, codes read as
// `reading` (the zero code of the slot's record subtracted where the reading asks for it). A selected
// slot without a run marks the rows Unplaced. Sets the rows' record size to one sample's step in a run.
void AddRunAnalogFields(ExportRecordRows& rows, const CWaveHeadInfo& head, int count, CodeReading reading);

// The byte and shift of bit `position` (0 the least significant) of the big-endian word at `offset`.
inline LogicField WordBitField(std::size_t offset, int position)
{
    return position >= 8 ? LogicField{offset, position - 8} : LogicField{offset + 1, position};
}

}  // namespace quon
