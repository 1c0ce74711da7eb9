/*
 * Chooses a popup from the clicked part and the keys held, and supplies the colour and gauge-count
 * rules of the menu commands. ChooseContextPopup tests Ctrl+Shift first, then a single modifier or
 * the left button, then the plain click, and returns at the end of each stage, so the order of the
 * tests decides which one wins. The plain click takes its popup name from PartPopupName.
 */
#include "views/wave/core/wave_context_menu.h"

#include "views/common/core/wave_cursors.h"
#include "views/common/core/wave_pens.h"

namespace quon {

const char* PartPopupName(int part)
{
    static constexpr const char* kNames[] = {
        "__GENERAL__", "__WAVEFORM__", "__CH_MARKER__", "__UPPER_MARKER__", "__SIDE_MARKER__", "__TIMEDIV__",
        "__GAGE__",    "__LOGO__",     "__WAVESTATUS__", "__CSRLINE__",    "__REMARK__",      "__TITLE__",
        "__COMMENT__", "__SCROLLBAR__", "_TAB_",        "__PATH_NAME__",  "__GRAPH_NAME__"};
    // Part -1 maps to the general popup and part 15 to the last name, so the table has to keep the
    // order of the part numbers.
    const int index = part + 1;
    return index >= 0 && index < static_cast<int>(std::size(kNames)) ? kNames[index] : nullptr;
}

ContextPopupChoice ChooseContextPopup(int part, const WaveHitRecord& hit, bool ctrl, bool shift, bool leftButton)
{
    ContextPopupChoice c;
    if (ctrl && shift) {
        if (part == kHitNone)
            c.path = {kGeneralSecretPopup};
        // Returning here keeps Ctrl+Shift from opening a channel menu or a Shift popup.
        return c;
    }
    if (ctrl || shift || leftButton) {
        if (part == kHitGraph && shift)
            c.path = {kWaveformSecretPopup};
        else if (part == kHitTimeAxis && shift)
            c.path = {kTimeDivSecretPopup};
        else if (part == kHitChMarker || part == kHitGauge || part == kHitRemark)
            c.channelMenu = true;
        return c;
    }
    const char* name = PartPopupName(part);
    // A std::string must not be built from a null pointer, so a part without a name leaves here
    // with nothing to open.
    if (!name)
        return c;
    const std::string top = name;
    const auto cursor = [&hit] { return hit.index == 1 ? "__BCSR__" : "__ACSR__"; };
    switch (part) {
    case kHitUpperMarker:
        switch (hit.subKind) {
        case kMarkerTrigger:
        case kMarkerSecondTrigger: c.path = {top, "__TRIG__"}; break;
        case kMarkerSectionStart:
        case kMarkerSectionEnd: c.path = {top, "__SAVE__"}; break;
        case kMarkerJump: c.path = {top, "__JUNP__"}; break;
        case kMarkerSearch: c.path = {top, "__SEARCH__"}; break;
        case kMarkerTimeCursor: c.path = {top, cursor()}; break;
        case kMarkerEvent: c.path = {top, "__EVNETMARK__"}; break;
        default: c.path = {kGeneralPopup}; break;
        }
        return c;
    case kHitSideMarker:
        if (hit.subKind == kMarkerVoltCursor)
            c.path = {top, cursor()};
        else if (hit.subKind == kMarkerReference)
            c.path = {top, "__ZEROPOS__"};
        else
            c.path = {kGeneralPopup};
        return c;
    case kHitLogo: c.path = {top, "__IDLE__"}; return c;
    case kHitCursorLine:
        c.path = {top, hit.extra == 1 ? "__HORIZONTAL__" : "__VERTICAL__", cursor()};
        return c;
    case kHitScrollBar: c.path = {top, hit.subKind == 1 ? "__TIME__" : "__VOLT__"}; return c;
    default: c.path = {top}; return c;
    }
}

const std::array<ColorRef, 20>& ChannelColorPalette()
{
    // The order ties colours to commands: entry 0 is command 33519 and entry 19 is 33538, so
    // moving an entry changes what a command sets.
    static const std::array<ColorRef, 20> palette = {
        Rgb(0, 255, 0),     Rgb(255, 255, 0),   Rgb(255, 0, 0),     Rgb(0, 255, 255), Rgb(255, 0, 255),
        Rgb(0, 0, 255),     Rgb(255, 136, 0),   Rgb(0, 255, 136),   Rgb(0, 136, 255), Rgb(255, 0, 136),
        Rgb(136, 0, 255),   Rgb(255, 170, 85),  Rgb(192, 220, 192), Rgb(192, 192, 192), Rgb(255, 251, 240),
        Rgb(0, 0, 128),     Rgb(0, 128, 0),     Rgb(0, 128, 128),   Rgb(128, 0, 0),   Rgb(128, 0, 128)};
    return palette;
}

ColorScheme DefaultColorScheme(int n)
{
    // An n other than 2, out-of-range values included, gets the black background with white lines.
    const ColorRef ground = n == 2 ? kWhite : kBlack;
    const ColorRef lines = n == 2 ? kBlack : kWhite;
    return {ground, lines, lines, lines};
}

int GrowGaugeCount(int n)
{
    if (n >= 1 && n <= 15)
        return n + 1;
    // Results stay within 2 to 16: 0 and -1 go to 2, while 16 and up and values below -1 give 16.
    return n == 0 || n == -1 ? 2 : 16;
}

int ShrinkGaugeCount(int n)
{
    if (n >= 3 && n <= 17)
        return n - 1;
    // From 18 up the count drops straight to 16, and 0 and negative values give 16 too; 1 and 2
    // end at 2.
    return n == 1 || n == 2 ? 2 : 16;
}

}  // namespace quon
