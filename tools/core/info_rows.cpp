/*
 * Turns a waveform header into label and content pairs for a status list, in two steps. The first
 * step copies three numbers and the ready-made texts out of the header into a plain struct, and
 * the second builds the rows from that struct alone. The steps agree by position: the order in
 * which the texts are stored is the order in which the rows index them.
 */
#include "tools/core/info_rows.h"

#include "formats/wave_head_info.h"

namespace quon {
namespace {

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // The end search must succeed here, because a character other than a space was found above.
    // For " 1 2 " the first is at 1 and the last at 3, so three characters are kept.
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

InfoStatusSource ReadInfoStatusSource(const CWaveHeadInfo& head)
{
    InfoStatusSource s;
    s.dataFormat = head.GetDataFormat();
    s.machineType = head.GetMachineType();
    s.function = head.GetFunction();
    // Texts 0 to 17. An entry added or moved here shifts the indices that BuildInfoStatusRows
    // uses.
    s.texts = {head.GetMachineText(false),     head.GetRomVersionText(),       head.GetFunctionText(false),
               head.GetShotText(false, false, false), head.GetTriggerDateText(), head.GetTriggerTimeText(),
               head.GetTimeDivText(),          head.GetTriggerModeText(),      head.GetTriggerSourceText(),
               head.GetPreTriggerText(),       head.GetTimerTriggerText(),     head.GetTimerStartText(),
               head.GetTimerStopText(),        head.GetTimerIntervalText(),    head.GetManualTriggerText(),
               head.GetExternalTriggerText(),  head.GetUseChannelText(),       head.GetTitleCommentText()};
    s.savedAnalog[0] = head.GetSavedAnalogListText(0);
    s.savedAnalog[1] = head.GetSavedAnalogListText(1);
    s.savedPulse = head.GetSavedPulseListText();
    s.savedLogic = head.GetSavedLogicListText();
    return s;
}

std::vector<std::pair<std::string, std::string>> BuildInfoStatusRows(const InfoStatusSource& s)
{
    // A source with fewer texts gives empty contents for the rest instead of a read past the end.
    const auto text = [&s](std::size_t i) { return i < s.texts.size() ? s.texts[i] : std::string(); };
    std::vector<std::pair<std::string, std::string>> rows = {
        {"Machine", text(0)},
        {"ROM Version", text(1)},
        {"Function", text(2)},
        {"Shot", text(3)},
        {"Trigger Date", text(4) + " " + text(5)},
        {s.machineType == MachineType15 && s.function == 2 ? "Interval" : "Time/DIV", text(6)},
        {"Trigger Mode", text(7)},
        {"Trigger Source", text(8)},
        {s.function == 1 ? "Timing" : "Pre-Trigger", text(9)},
        {"Timer Trigger", text(10)},
        {"Timer Start", text(11)},
        {"Timer Stop", text(12)},
        {"Timer Interval", text(13)},
        {"Manual Trigger", text(14)},
        {"External Trigger", text(15)},
        {"Use Channel", text(16)},
        {"Title Comment", text(17)},
    };
    // When one of the two lists is empty the join leaves a space at one end, and when both are
    // empty it is a lone space; trimming lets the test below see that as empty.
    std::string analog = Trim(s.savedAnalog[0] + " " + s.savedAnalog[1]);
    rows.emplace_back("Saved Analog CH", analog.empty() ? "-" : analog);
    if (s.dataFormat == DataFormat14)
        rows.emplace_back("Saved Pulse CH", s.savedPulse);
    rows.emplace_back("Saved Logic CH", s.savedLogic);
    return rows;
}

}  // namespace quon
