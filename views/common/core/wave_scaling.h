#pragma once
// What the display records need of the document and its header to turn screen positions into physical
// values and limits into zoom and position. The view is handed one by whoever opens the document; tests
// give a fake.

namespace quon {

class IWaveScaling {
public:
    virtual ~IWaveScaling() = default;

    // Physical value of a channel at a vertical position given in divisions from its zero line.
    virtual double DivToPhysical(int block, int channel, double divisions) const = 0;
    virtual double PulseDivToPhysical(int block, int channel, double divisions) const = 0;
    // Zoom factor and zero position that show the range upper..lower.
    virtual void LimitsToZoomPosition(int block, int channel, double upper, double lower, double* zoom,
                                      double* position) const = 0;
    virtual void PulseLimitsToZoomPosition(int block, int channel, double upper, double lower, double* zoom,
                                           double* position) const = 0;
    // Number of vertical divisions of a full range of the recording.
    virtual int FullRangeDivisions() const = 0;
    // The recording uses the 24-division screen.
    virtual bool Has24Divisions() const = 0;
};

}  // namespace quon
