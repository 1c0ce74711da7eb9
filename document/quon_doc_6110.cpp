// Data format 8: the text writer of its rows. Runs as in format 2; every code less its channel's zero
// code; logic channels 0-15 in the word of unit 0 and 16-31 in that of unit 4.
#include <algorithm>

#include "document/csv_convert_info.h"
#include "document/export_record_rows.h"
#include "document/quon_doc.h"

namespace quon {

bool CQuonDoc::SerializeStore6110(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data)
{
    const bool pairs = head.MaxMinPairs != 0;
    ExportRecordRows rows;
    AddRunAnalogFields(rows, head, std::min(static_cast<int>(head.AnalogChannelCount), kFormat8AnalogMax), CodeReading::MinusZero);
    // Two logic words of sixteen channels each, at the runs of units 0 and 4. With pairs the maximum of a
    // bit is set in either word and the minimum only where the first word alone has it.
    for (int word = 0; word < 2; ++word) {
        const int runUnit = 4 * word;
        if (runUnit >= head.GetLogicUnitCount() || !head.IsLogicUnitSaved(runUnit, 1))
            continue;
        const int q = head.LogicDataPositions[static_cast<std::size_t>(runUnit)];
        for (int b = 0; b < 16; ++b) {
            const int unit = runUnit + b / 4;
            if (unit >= head.GetLogicUnitCount() || !LogicSelected(head, unit, b % 4))
                continue;
            if (q < 0) {
                rows.Unplaced = true;
                continue;
            }
            LogicField field = WordBitField(2 * static_cast<std::size_t>(q), head.GetLogicBitPosition(0, unit, b % 4));
            if (!pairs) {
                rows.Logic.push_back(field);
                continue;
            }
            field.Offset2 = field.Offset + 2;
            field.Combine = LogicCombine::Or;
            rows.Logic.push_back(field);
            field.Combine = LogicCombine::AndNot;
            rows.Logic.push_back(field);
        }
    }
    return WriteRecordRows(file, head, data, rows);
}

}  // namespace quon
