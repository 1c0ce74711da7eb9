#pragma once
// Which popup a right-click on the time-axis view opens, and the small rules of the commands behind the
// popups that do not need a window: the colour palette of the channel colour menu, the colour schemes and
// the gauge-count keys.
#include "common/color.h"
#include "views/common/core/wave_hit_test.h"

#include <array>
#include <string>
#include <vector>

namespace quon {

// What the last context menu was opened on. The channel is kind 0 analog, 1 logic, 2 pulse (-1 none) and
// a record position of the current group.
struct WaveContextState {
    int part = kHitNone;
    int x = 0;
    int y = 0;
    int channelKind = -1;
    int channelPosition = -1;
    int selectedGauge = 0;
    int eventMark = -1;  // list position of the event mark clicked on
};

// The popup to open: a path of popup names from a popup of menu 62 down to the sub-popup shown, or a
// channel menu. Empty path and no channel menu: nothing opens.
struct ContextPopupChoice {
    std::vector<std::string> path;
    bool channelMenu = false;
    bool Opens() const { return channelMenu || !path.empty(); }
};

// The popups of menu 62 by their index (part + 1 for the parts), as the menu table names them.
inline constexpr const char* kGeneralPopup = "__GENERAL__";
inline constexpr const char* kGeneralSecretPopup = "__GENERAL_SECRET__";
inline constexpr const char* kWaveformSecretPopup = "__WAVEFORM_SECRET__";
inline constexpr const char* kTimeDivSecretPopup = "__TIMEDIV_SECRET__";
const char* PartPopupName(int part);

// The choice for a click on `part` (hit as the hit test filled it) with the keys held. `leftButton` counts
// as a modifier: a click while it is down opens only the Shift popups and the channel menus.
ContextPopupChoice ChooseContextPopup(int part, const WaveHitRecord& hit, bool ctrl, bool shift, bool leftButton);

// The 20 colours of the channel colour menu, commands 33519.. in this order.
const std::array<ColorRef, 20>& ChannelColorPalette();

// The colour scheme n (1 black background, 2 white background): its colours' defaults and keys.
struct ColorScheme {
    ColorRef background = 0;
    ColorRef gridEmp = 0;
    ColorRef gridAux = 0;
    ColorRef gridDot = 0;
};
ColorScheme DefaultColorScheme(int n);

// "GageMultiNum" after the growing (Alt+G) and shrinking (Alt+Shift+G) keys.
int GrowGaugeCount(int n);
int ShrinkGaugeCount(int n);

}  // namespace quon
