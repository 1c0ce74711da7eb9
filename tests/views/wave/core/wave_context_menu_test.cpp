// Which popup a right-click opens for every part and key combination, and the gauge-count keys' rules.
#include "views/wave/core/wave_context_menu.h"

#include "views/common/core/wave_cursors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quon {
namespace {

// A subKind of -1 means that no particular marker was hit, which in the upper marker band leads to
// the general popup. For cursors the index tells A (0) from B (1).
WaveHitRecord Hit(int subKind, int index = 0, int extra = 0)
{
    WaveHitRecord h;
    h.subKind = subKind;
    h.index = index;
    h.extra = extra;
    return h;
}

// The choice has two separate results: the path of nested popup names, from the outer menu
// inwards, and a flag asking for the channel menu. An empty path with the flag off means that
// nothing opens.
TEST(WaveContextMenuTest, ChoiceByPartSubKindAndKeys)
{
    // The last rows show the keys and the held left button overriding the part. Ctrl on a remark
    // row and the left button on a gauge ask for the channel menu with no path, while the left
    // button on a graph, Shift on the title, and Ctrl with Shift on a channel marker open nothing.
    const struct {
        const char* what;
        int part;
        WaveHitRecord hit;
        bool ctrl, shift, left;
        std::vector<std::string> path;
        bool channelMenu;
    } cases[] = {
        {"post trigger", kHitUpperMarker, Hit(kMarkerSecondTrigger), false, false, false, {"__UPPER_MARKER__", "__TRIG__"}, false},
        {"section end", kHitUpperMarker, Hit(kMarkerSectionEnd), false, false, false, {"__UPPER_MARKER__", "__SAVE__"}, false},
        {"jump marker", kHitUpperMarker, Hit(kMarkerJump), false, false, false, {"__UPPER_MARKER__", "__JUNP__"}, false},
        {"search point", kHitUpperMarker, Hit(kMarkerSearch), false, false, false, {"__UPPER_MARKER__", "__SEARCH__"}, false},
        {"cursor B flag", kHitUpperMarker, Hit(kMarkerTimeCursor, 1), false, false, false, {"__UPPER_MARKER__", "__BCSR__"}, false},
        {"event mark", kHitUpperMarker, Hit(kMarkerEvent, 3), false, false, false, {"__UPPER_MARKER__", "__EVNETMARK__"}, false},
        {"marker band, no marker", kHitUpperMarker, Hit(-1), false, false, false, {"__GENERAL__"}, false},
        {"volt flag A", kHitSideMarker, Hit(kMarkerVoltCursor, 0), false, false, false, {"__SIDE_MARKER__", "__ACSR__"}, false},
        {"reference marker", kHitSideMarker, Hit(kMarkerReference), false, false, false, {"__SIDE_MARKER__", "__ZEROPOS__"}, false},
        {"time line B", kHitCursorLine, Hit(0, 1, 0), false, false, false, {"__CSRLINE__", "__VERTICAL__", "__BCSR__"}, false},
        {"logo", kHitLogo, Hit(-1), false, false, false, {"__LOGO__", "__IDLE__"}, false},
        {"bar, volt", kHitScrollBar, Hit(0), false, false, false, {"__SCROLLBAR__", "__VOLT__"}, false},
        {"corner box", kHitCornerBox, Hit(-1), false, false, false, {"__PATH_NAME__"}, false},
        {"graph name", kHitGraphName, Hit(2), false, false, false, {"__GRAPH_NAME__"}, false},
        {"title", kHitTitle, Hit(-1), false, false, false, {"__TITLE__"}, false},
        {"left button held on a graph", kHitGraph, Hit(0), false, false, true, {}, false},
        {"left button held on a gauge", kHitGauge, Hit(0), false, false, true, {}, true},
        {"Ctrl on a remark row", kHitRemark, Hit(0), true, false, false, {}, true},
        {"Shift on the title", kHitTitle, Hit(-1), false, true, false, {}, false},
        {"Ctrl+Shift on a CH marker", kHitChMarker, Hit(0), true, true, false, {}, false},
    };
    for (const auto& c : cases) {
        const ContextPopupChoice choice = ChooseContextPopup(c.part, c.hit, c.ctrl, c.shift, c.left);
        EXPECT_EQ(choice.path, c.path) << c.what;
        EXPECT_EQ(choice.channelMenu, c.channelMenu) << c.what;
    }
}

// Counts outside the range are brought back into it, but not symmetrically. Growing from -1 or 0
// gives 2, whereas shrinking from them gives 16; shrinking from 1 gives 2. From 17 or 18 both
// directions give 16, so shrinking from 18 skips 17.
TEST(WaveContextMenuTest, GaugeCountKeysStayWithinTwoToSixteen)
{
    const struct {
        int from, grown, shrunk;
    } cases[] = {{-1, 2, 16}, {0, 2, 16}, {1, 2, 2}, {2, 3, 2}, {3, 4, 2}, {15, 16, 14}, {16, 16, 15}, {17, 16, 16}, {18, 16, 16}};
    for (const auto& c : cases) {
        EXPECT_EQ(GrowGaugeCount(c.from), c.grown) << c.from;
        EXPECT_EQ(ShrinkGaugeCount(c.from), c.shrunk) << c.from;
    }
}

}  // namespace
}  // namespace quon
