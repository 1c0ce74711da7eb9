/*
 * Tables how the window kind is picked from the preferred frame type, the file's extension and the
 * function and mode of its recording. FFT and XYC recordings fix the kind whatever the preference,
 * MEM follows a preference of 1 to 3, and others fall back to 0 where the preferred kind doesn't
 * suit them. The project extension counts only when no function was read; letter case doesn't
 * matter.
 */
#include "app/core/open_route.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(OpenRoute, WindowKindByFunctionAndPreference)
{
    const struct {
        int frameType;
        const char* extension;
        const char* function;
        const char* mode;
        int expected;
    } cases[] = {
        {-1, "MEM", "MEM", "", 0},
        {2, "MEM", "MEM", "", 2},
        {1, "MEM", "MEM", "", 1},
        {3, "MEM", "MEM", "", 3},
        {7, "MEM", "MEM", "", 0},
        {2, "REC", "REC", "", 0},
        {2, "RMS", "RMS", "", 0},
        {2, "MEM", "RMS_REC", "", 0},  // the 6121's RMS recordings never open as XY plots
        {3, "MEM", "rms_rec", "", 0},
        {1, "MEM", "RMS_REC", "", 1},
        {2, "MEM", "REALTIME", "ENVELOPE", 0},
        {2, "MEM", "REALTIME", "NORMAL", 2},
        {-1, "FFT", "FFT", "", 3},
        {1, "FFT", "fft", "", 3},
        {-1, "XYC", "XYC", "", 2},
        {3, "XYC", "XYC", "", 2},
        {2, "MEM", "", "", 0},  // unreadable
        {-1, "hpj", "", "", kOpenAsProject},
        {2, "HPJ", "MEM", "", 2},  // a real recording named "*.hpj"
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickOpenKind(c.frameType, c.extension, c.function, c.mode), c.expected)
            << c.frameType << " " << c.extension << " " << c.function << " " << c.mode;
}

}  // namespace
}  // namespace quon
