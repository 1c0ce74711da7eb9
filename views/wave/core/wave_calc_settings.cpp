/*
 * Fills a CalcSettings either from a recording's view state or from a settings file. The header
 * route copies entry by entry and cannot fail. The file route reads a bounded image into memory
 * and leaves its checking and decoding to ApplyCalcSetImage; each failure shows a warning and
 * returns false. Both write into the caller's object, so whatever they don't cover keeps its
 * earlier value.
 */
#include "views/wave/core/wave_calc_settings.h"

#include "formats/head_view_state.h"
#include "resources/string_table.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace quon {

void TakeCalcSettingsFromHeader(const HeadViewState& header, CalcSettings& settings)
{
    // Bounded by both counts, as the header's item array and the settings' array have separate
    // size constants.
    for (int i = 0; i < kCalcItemCount && i < kCalcSettingCount; ++i)
        settings.ItemFlags[static_cast<std::size_t>(i)] = header.CalcSettings[static_cast<std::size_t>(i)];
    const auto takeChannel = [](const CalcEntry& e, int index, CalcChannelSetting& s) {
        s.Channel = index;
        s.Level = e.Level;
        s.RiseFallPercent = e.RiseFallPercent;
        s.Slope = e.Slope;
        s.Filter = e.Filter;
        s.Calculate = e.Enabled;
    };
    // The header may hold fewer entries than there are channels; settings past its last entry are
    // left as they were.
    const int analog = std::min<int>(kCalcAnalogChannelCount, static_cast<int>(header.AnalogCalc.size()));
    for (int i = 0; i < analog; ++i)
        takeChannel(header.AnalogCalc[static_cast<std::size_t>(i)], i, settings.Analog[static_cast<std::size_t>(i)]);
    const int pulse = std::min<int>(kCalcPulseChannelCount, static_cast<int>(header.PulseCalc.size()));
    for (int i = 0; i < pulse; ++i)
        takeChannel(header.PulseCalc[static_cast<std::size_t>(i)], i, settings.Pulse[static_cast<std::size_t>(i)]);
    const int logic = std::min<int>(kCalcLogicChannelCount, static_cast<int>(header.LogicCalc.size()));
    for (int i = 0; i < logic; ++i) {
        const LogicCalcEntry& e = header.LogicCalc[static_cast<std::size_t>(i)];
        CalcLogicSetting& s = settings.Logic[static_cast<std::size_t>(i)];
        s.Channel = i;
        s.Slope = e.Slope;
        s.Filter = e.Filter;
        s.Calculate = e.Enabled;
    }
}

bool LoadCalcSettingsFile(CalcSettings& settings, const std::string& path, IMessageSink& messages)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        messages.Show(kCalcSetFileMissingText, MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    // Nothing past the longest layout is read.
    std::vector<std::uint8_t> image(kCalcSetFileSize[kCalcSetFileVersion]);
    file.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // A file shorter than the buffer sets only the end and fail bits, so it passes here; bad()
    // reports a real read error.
    if (file.bad()) {
        messages.Show(LoadString(IDS_CALCSET_LOAD_FAILED), MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    // Cut to the bytes actually read, so that the zeros filling the rest of the buffer are not
    // taken for settings.
    image.resize(static_cast<std::size_t>(file.gcount()));
    if (ApplyCalcSetImage(settings, image) != CalcSetImageResult::Applied) {
        messages.Show(LoadString(IDS_CALCSET_LOAD_FAILED), MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    return true;
}

}  // namespace quon
