// Calculation-settings files: loaded as the calculation dialogs and as a time-axis view load them, which
// must agree, then saved and loaded again, which must give the same settings.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "common/message_sink.h"
#include "fuzz_support.h"
#include "tools/core/calc_settings.h"
#include "views/wave/core/wave_calc_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quon;
    const std::string path = fuzz::WriteScratch("set.CAL", std::span(data, size));
    NullMessageSink quiet;
    CalcSettings settings;
    CalcSettings viewSettings;
    const bool viewLoaded = LoadCalcSettingsFile(viewSettings, path, quiet);
    if (!LoadCalcSettings(settings, path, quiet)) {
        QUON_FUZZ_CHECK(!viewLoaded);
        return 0;
    }
    QUON_FUZZ_CHECK(viewLoaded && BuildCalcSetImage(viewSettings) == BuildCalcSetImage(settings));
    const std::string saved = fuzz::ScratchFolder() + "/saved.CAL";
    QUON_FUZZ_CHECK(SaveCalcSettings(settings, saved, quiet));
    CalcSettings back;
    QUON_FUZZ_CHECK(LoadCalcSettings(back, saved, quiet));
    QUON_FUZZ_CHECK(BuildCalcSetImage(back) == BuildCalcSetImage(settings));
    return 0;
}
