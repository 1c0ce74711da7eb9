#pragma once
// A linear scaling for the display-record tests: analog values are 2 units per division plus 1, pulse
// values 10 units per division; limits map to zoom = 10 / span and position = -(upper + lower) / span.
#include "views/common/core/wave_scaling.h"

namespace quon::test {

class FakeWaveScaling : public IWaveScaling {
public:
    int divisions = 10;
    bool twentyFour = false;
    mutable int limitCalls = 0;

    double DivToPhysical(int, int, double d) const override { return 2.0 * d + 1.0; }
    double PulseDivToPhysical(int, int, double d) const override { return 10.0 * d; }
    void LimitsToZoomPosition(int, int, double upper, double lower, double* zoom, double* position) const override
    {
        ++limitCalls;
        *zoom = 10.0 / (upper - lower);
        *position = -(upper + lower) / (upper - lower);
    }
    void PulseLimitsToZoomPosition(int, int, double upper, double lower, double* zoom,
                                   double* position) const override
    {
        ++limitCalls;
        *zoom = 100.0 / (upper - lower);
        *position = -(upper + lower) / (upper - lower);
    }
    int FullRangeDivisions() const override { return divisions; }
    bool Has24Divisions() const override { return twentyFour; }
};

}  // namespace quon::test
