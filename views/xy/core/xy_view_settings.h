#pragma once
// The look of the XY view, kept in profile section "Xy". Every new XY view starts from the last stored
// state; the view writes it back after each change and when it goes.
#include "common/color.h"
#include "common/log_font.h"
#include "views/common/core/wave_comments.h"
#include "views/common/core/wave_pens.h"
#include "views/common/core/wave_view_settings.h"

#include <array>

namespace quon {

class Profile;

inline constexpr const char* kXySection = "Xy";

// Gauge slots: the left Y gauge, the second Y gauge right of the graph, the X gauge below it.
inline constexpr int kXyGaugeY = 0;
inline constexpr int kXyGaugeY2 = 1;
inline constexpr int kXyGaugeX = 2;
inline constexpr int kXyGaugeSlots = 3;
// Gauge types.
inline constexpr int kXyGaugeNone = 0;
inline constexpr int kXyGaugeUpperLower = 1;
inline constexpr int kXyGaugeDetail = 2;
inline constexpr int kXyGaugeMultiple = 3;

struct XyGaugeSlot {
    bool shown = true;
    int type = kXyGaugeUpperLower;
    bool zeroPos = false;
    int mode = 0;         // the time-axis view's gauge mode, kept for the header only
    int multiNum = 2;     // 2-16
    int multiWidth = 30;  // 5-200, Y gauges
    int multiHeight = 30; // 5-200, X gauge
    int bandSize = 0;     // computed by the layout
    int spare = 0;        // kept for the header only
    int drawInfo = 15;
};

struct XyViewSettings : ViewLookSettings {
    XyViewSettings() { graphNameBorderColor1 = graphNameBorderColor2 = titleBorderColor1 = kWhite; }

    bool penChange = false;
    bool penChangeOffset = true;
    // Cursor lines of the X cursors (vertical lines) and the Y cursors.
    std::array<CursorLineSettings, 2> cursor{};
    std::array<XyGaugeSlot, kXyGaugeSlots> gauges{};
    int gageRegionHeight = 50;
    int gageSpareFlag = 0;  // kept for the header only
    CommentDefaults comment;  // defaults of new comments

    // Reads the section in the constructor's order; a missing entry gives its default.
    void Load(const Profile& profile, const SystemColors& system, int dpi);
    // Writes every key Load reads, so that the next view starts where this one ended.
    void Save(Profile& profile) const;
};

}  // namespace quon
