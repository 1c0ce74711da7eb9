// Which sample reader a recording needs, where its samples begin, and whether a chunked recording mixes
// two time bases.
#include "formats/header_cells.h"
#include "formats/wave_head_info.h"

namespace quon {

// Turns the Format, Function and RealTime fields into a choice of sample reader, and uses Format
// again to find the first sample's position. Nothing here reads the file, so the answers count
// only once the loader has filled the fields and the block store. An unlisted format gets
// SampleLayout0 and offset 0.
int CWaveHeadInfo::GetSampleLayout() const
{
    switch (Format) {
    case DataFormat1:
    case DataFormat10:
        // Real-time recordings use their own reader whatever the function, so this test comes
        // first.
        if (RealTime)
            return SampleLayout4;
        return Function == FunctionMem ? SampleLayout0 : SampleLayout1;
    case DataFormat2:
        return Function == FunctionMem || Function == FunctionPow ? SampleLayout2 : SampleLayout3;
    case DataFormat8:
        return Function == FunctionMem ? SampleLayout5 : SampleLayout6;
    case DataFormat9:
        return Function == FunctionMem ? SampleLayout7 : SampleLayout8;
    case DataFormat13:
        return Function == FunctionMem ? SampleLayout9 : SampleLayout10;
    case DataFormat14:
        return SampleLayout9;
    case DataFormat11:
        return Function == FunctionMem || Function == FunctionXyc ? SampleLayout11 : SampleLayout12;
    default:
        return SampleLayout0;
    }
}

std::uint64_t CWaveHeadInfo::GetDataOffset() const
{
    switch (Format) {
    case DataFormat1:
    case DataFormat2:
    case DataFormat10:
    case DataFormat11:
    case DataFormat13:
    case DataFormat14: {
        // The count includes the first block, so multiplying gives the header's end. Zero or
        // negative counts give 0.
        const int blocks = Joined ? GetCellInt(JoinedBlock(), 3) : GetCellInt(FirstBlock(), 1);
        return blocks > 0 ? static_cast<std::uint64_t>(blocks) * kHeaderBlockSize : 0;
    }
    case DataFormat8:
        return kFormat8HeaderSize;
    case DataFormat9:
        return Blocks.SubChunkDataPositions[0] > 0 ? static_cast<std::uint64_t>(Blocks.SubChunkDataPositions[0]) : 0;
    default:
        return 0;
    }
}

bool CWaveHeadInfo::HasSecondTimebase() const
{
    if (Format != DataFormat9 || Function == FunctionRec)
        return false;
    // One odd code in either table is enough: 3 counts, 2 does not.
    for (int code : TimeBaseCode)
        if (code & 1)
            return true;
    for (int code : LogicTimeBaseCode)
        if (code & 1)
            return true;
    return false;
}

}  // namespace quon
