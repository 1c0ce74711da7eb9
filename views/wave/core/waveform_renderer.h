#pragma once
// Draws the waveforms of the shown channels of one waveform group into the graphs: logic channels first,
// then pulse channels in record order, then analog channels in draw order (largest key first, so the
// smallest key lies on top). Analog and pulse samples are reduced for all channels in one pass over the
// records before any is drawn; each channel is then joined column by column.
#include "common/rect.h"
#include "document/column_reducer.h"
#include "views/wave/core/wave_columns.h"
#include "views/common/core/wave_group.h"
#include "views/common/core/wave_magnification.h"
#include "views/common/core/wave_pens.h"
#include "views/common/core/wave_raster.h"

#include <array>
#include <functional>

namespace quon {

class CWaveEnvelope;

struct WaveformFrame {
    SampleArea area;
    bool pairFlag = false;
    int recordSetRatio = 1;
    int logicUnits = 0;
    ColumnPlanInput columns;  // graph left/right and the clip columns are filled from the graphs and clip
    int graphCount = 1;
    std::array<Rect, kGraphCountLimit> graphs{};
    std::array<int, kGraphCountLimit> originY{};
    std::array<int, kGraphCountLimit> halfHeight{};
    int voltDivisions = 10;
    int pixelsPerVoltDiv = 0;
    int extraPixel = 1;  // 1 on screen, 0 on paper and in metafiles
};

struct WaveformCallbacks {
    std::function<bool()> checkEscape;  // once per pixel column; true stops the drawing
    std::function<void()> stepProgress;
};

// The join of one column to the previous one (rows in any order).
void DrawColumnJoin(CWaveRaster& raster, int x, int rowA, int rowB, int previousX, int previousRowA,
                    int previousRowB, ColorRef color);
// The line of the expanded mode from the pen position, kept inside the band b1..b2.
void DrawClippedSegment(CWaveRaster& raster, int x2, int y2, int x1, int y1, int b1, int b2);

class CWaveformRenderer {
public:
    // Steps of the progress range: one per shown analog and pulse record, one for the logic channels.
    static int ProgressSteps(const WaveGroup& group, const WaveformFrame& frame);
    // Draws everything; false when Esc stopped it.
    static bool DrawAll(CWaveRaster& raster, const WaveGroup& group, const WaveGroup& group0, const WaveformFrame& frame,
                        const WavePens& pens, const CWaveEnvelope* envelope, const WaveformCallbacks& callbacks);
    // The logic channels alone (first or second family by the frame's area); false when stopped.
    static bool DrawLogic(CWaveRaster& raster, const WaveGroup& group, const WaveGroup& group0,
                          const WaveformFrame& frame, const ColumnPlan& plan, const WaveformCallbacks& callbacks);
};

}  // namespace quon
