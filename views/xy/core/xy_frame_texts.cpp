/*
 * Builds the XY window's caption and the icons and texts of its status bar from a recording's
 * header. A missing header yields placeholders, so callers need no check of their own.
 */
#include "views/xy/core/xy_frame_texts.h"

#include "formats/wave_head_info.h"
#include "resources/string_table.h"
#include "views/common/core/wave_frame_texts.h"

#include <cstdio>

namespace quon {
namespace {

// Formats whose model and function have no icons of their own.
bool GenericIcons(int format)
{
    return (format >= 4 && format <= 7) || format == 10 || format == 12 || format > 14;
}

}  // namespace

std::string XyFrameTitle(const std::string& documentTitle, int windowNumber)
{
    const std::string number = windowNumber > 0 ? ":" + std::to_string(windowNumber) : std::string();
    // The pattern is used as a format string and must take exactly two strings, title first and
    // window number second.
    const std::string pattern = LoadString(20061);
    char text[1024];
    // A caption longer than 1023 bytes is cut off, not written past the buffer.
    std::snprintf(text, sizeof text, pattern.c_str(), documentTitle.c_str(), number.c_str());
    return text;
}

std::array<int, 5> XyStatusIcons(const CWaveHeadInfo* header)
{
    std::array<int, 5> icons;
    icons.fill(kStatusNoIcon);
    if (!header)
        return icons;
    const int machine = header->Machine;
    const int function = header->Function;
    const bool generic = GenericIcons(header->Format);
    // Machine 3 gives icon 13; a generic format or a number outside 0 to 18 falls back to 10, the
    // icon of machine 0.
    icons[0] = !generic && machine >= 0 && machine <= 18 ? 10 + machine : 10;
    icons[1] = !generic && function >= 0 && function <= 7 ? function : 0;
    icons[2] = 30;
    icons[3] = 31;
    icons[4] = kStatusRangeIcon;
    return icons;
}

std::array<std::string, 4> XyStatusTexts(const CWaveHeadInfo* header)
{
    std::array<std::string, 4> texts;
    if (!header) {
        texts.fill(" - ");
        return texts;
    }
    texts[0] = header->GetMachineText(false) + " ";
    texts[1] = header->GetFunctionText(false) + " ";
    texts[2] = header->GetTimeDivText() + " ";
    const std::string number = header->GetNumberText();
    // An empty number is dropped along with its blank, so the date does not start with a space.
    texts[3] = (number.empty() ? std::string() : number + " ") + header->GetTriggerDateTimeText(true, true, false) + " ";
    return texts;
}

}  // namespace quon
