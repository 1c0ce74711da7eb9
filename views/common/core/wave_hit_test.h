#pragma once
// Which part of the time-axis view lies under a point. Plain arithmetic over the rectangles that the
// layout and the last drawing of the overlays left behind; nothing is laid out or drawn again here.
#include "common/rect.h"
#include "views/common/core/wave_cursors.h"
#include "views/common/core/wave_layout.h"

#include <array>
#include <span>
#include <vector>

namespace quon {

// Part codes of the hit test (ViewHitPart). kHitGroupTab is never produced: the view has no group tab.
enum ViewHitPart : int {
    kHitNone = -1,
    kHitGraph = 0,
    kHitChMarker = 1,
    kHitUpperMarker = 2,
    kHitSideMarker = 3,
    kHitTimeAxis = 4,
    kHitGauge = 5,
    kHitLogo = 6,
    kHitWaveStatus = 7,
    kHitCursorLine = 8,
    kHitRemark = 9,
    kHitTitle = 10,
    kHitComment = 11,
    kHitScrollBar = 12,
    kHitGroupTab = 13,
    kHitCornerBox = 14,
    kHitGraphName = 15,
};

// What HitTestPart fills; every output starts at -1.
struct WaveHitRecord {
    int x = 0;  // the point, client coordinates
    int y = 0;
    int type = -1;
    int subKind = -1;
    int index = -1;
    int extra = -1;
    int zone = -1;
};

// A comment as the hit test sees it: its rectangle and the waveform group it belongs to (-1: every group).
struct HitComment {
    Rect rect;
    int group = -1;
};

// Everything the hit test looks at.
struct WaveHitInput {
    const WaveLayout* layout = nullptr;
    const WaveMarkerState* markers = nullptr;
    int imageOriginX = 1;
    int imageOriginY = 1;
    int operationMode = 16;
    int currentGroup = 0;
    std::vector<HitComment> comments;
    bool graphNamesShown = false;
    std::array<Rect, 16> graphNameRects{};
    std::array<Rect, 2> statusBars{};
    // CH markers: the analog records in drawing order (shown ones only), then the rectangles by record.
    bool chMarker = false;
    bool chMarkerAnalog = false;
    bool chMarkerPulse = false;
    bool chMarkerLogic = false;
    std::vector<int> analogDrawOrder;
    std::vector<int> shownPulse;  // shown pulse records, in record order
    std::span<const Rect> analogMarkerRects;
    std::span<const Rect> pulseMarkerRects;
    std::span<const Rect> logicMarkerRects;
    Rect timeAxisTextRect;
    int gaugeType = 0;
    int gaugeMultiNum = 1;
    int gaugeMultiWidth = 0;
    bool remark = false;
    bool scrollBarVisible = false;
};

bool PointInRect(const Rect& r, int x, int y);

// Fills the record for the point in it and returns the part type, or the band's code when the point lies
// in the CH-marker column or a marker band but on no marker (the record's type then stays -1).
int HitTestPart(const WaveHitInput& in, WaveHitRecord* hit);

}  // namespace quon
