/*
 * Builds the strings and icon numbers that the time-axis window shows, from values the caller
 * passes in, and keeps no state. The two status functions read the same recording header and index
 * their results by pane. Icons pass through a format check first, while the texts are taken from
 * the header whatever its format.
 */
#include "views/common/core/wave_frame_texts.h"

#include "formats/wave_head_info.h"

namespace quon {

std::string WaveFrameTitle(const std::string& documentTitle, int windowNumber)
{
    std::string title = "Waveform Screen <" + documentTitle;
    if (windowNumber > 0)
        title += ":" + std::to_string(windowNumber);
    return title + ">";
}

std::string WaveViewCaption(const std::string& title, const std::string& timeDivLabel, StepRatio ratio,
                            int composeCount)
{
    // The denominator comes first: 5 samples per pixel (numerator 5, denominator 1) reads "(1:5)".
    std::string text = "<" + (title.empty() ? std::string("No Title") : title) + "> " + timeDivLabel + "/DIV (" +
                       std::to_string(ratio.denominator) + ":" + std::to_string(ratio.numerator) + ")";
    if (composeCount > 0)
        text += " [Total " + std::to_string(composeCount) + " files]";
    return text;
}

namespace {

// Formats whose headers the bar does not read.
bool HeaderlessFormat(int format)
{
    switch (format) {
    case 4: case 5: case 6: case 7: case 10: case 12: return true;
    default: return format > 14;
    }
}

}  // namespace

std::array<int, 8> WaveStatusIcons(const CWaveHeadInfo* header)
{
    std::array<int, 8> icons;
    icons.fill(kStatusNoIcon);
    if (!header)
        return icons;
    icons[2] = 30;
    icons[3] = 33;
    icons[4] = 31;
    icons[7] = kStatusRangeIcon;
    // Returns before machine, function and judgement are read, so these formats get fixed icons;
    // entries 2, 3, 4 and 7 keep the values set above.
    if (HeaderlessFormat(header->Format)) {
        icons[0] = 10;
        icons[1] = 0;
        icons[5] = 32;
        icons[6] = kStatusNoIcon;
        return icons;
    }
    const int machine = header->Machine;
    // Machine 0 to 18 gives icon 10 to 28; a value outside that range falls back to 10 rather than
    // to no icon.
    icons[0] = machine >= 0 && machine <= 18 ? 10 + machine : 10;
    const int function = header->Function;
    icons[1] = function >= 0 && function <= 7 ? function : kStatusNoIcon;
    icons[5] = function == FunctionRec ? 34 : 32;
    const int judge = header->GetJudgeResult();
    // Judgement 0, 1 or 2 gives icon 36, 37 or 38.
    icons[6] = judge >= 0 && judge <= 2 ? 36 + judge : kStatusNoIcon;
    return icons;
}

std::array<std::string, 7> WaveStatusTexts(const CWaveHeadInfo* header)
{
    std::array<std::string, 7> texts;
    if (!header) {
        texts.fill(" - ");
        return texts;
    }
    texts[0] = header->GetMachineText(false) + " ";
    texts[1] = header->GetFunctionText(false) + " ";
    texts[2] = header->GetTimeDivText() + " ";
    texts[4] = header->GetTriggerDateTimeText(true, true, true) + " ";
    texts[5] = header->GetPreTriggerValueText() + " ";
    texts[6] = header->GetJudgeText() + " ";
    texts[3] = header->GetShotText(true, true, true) + " ";
    return texts;
}

}  // namespace quon
