#pragma once
// The time and volt magnification tables of the time-axis view, built from the recording's machine type
// and header values when a recording is opened.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace quon {

constexpr int kTimeStepMax = 32;
constexpr int kVoltStepCount = 11;
constexpr int kGraphCountLimit = 16;

// Samples per pixel column = numerator / denominator.
struct StepRatio {
    int numerator = 1;
    int denominator = 1;
};

struct TimeMagnification {
    int step = 0;
    int lowest = 0;
    int highest = 0;
    std::array<StepRatio, kTimeStepMax> ratio{};
    std::array<std::string, kTimeStepMax> label{};  // time per division, or a sample count

    // The current step's ratio; 1 : 1 for a step outside the table.
    StepRatio Current() const;
};

// What the time magnification is built from.
struct TimeMagnificationSource {
    int machineType = 0;
    bool pairFlag = false;          // maximum/minimum pairs: no expansion beyond 1 : 1
    bool externalSampling = false;  // labels count samples instead of time
    int compressionNumerator = 0;   // the recorder's display compression
    int compressionDenominator = 0;
    double samplingInterval = 0.0;  // seconds per sample
};

// Pixel columns of one time division: 16 for machine types 0-2, 20 otherwise.
int PixelsPerTimeDivision(int machineType);
// The steps of a machine type from step 0 upward (unknown types use the table of types 7-13).
std::span<const StepRatio> TimeStepTable(int machineType);
// The step whose ratio is 1 : 1.
int DefaultTimeStep(int machineType);
// The step that shows the recorder's display compression, -1 when the type or the pair gives none.
int CompressionToTimeStep(int machineType, int numerator, int denominator);
TimeMagnification BuildTimeMagnification(const TimeMagnificationSource& source);

struct VoltStep {
    int divisions = 0;        // vertical divisions of one graph
    int emphasisSpacing = 0;  // grid emphasis every n divisions
    int emphasisOffset = 0;
    int auxSpacing = 0;       // auxiliary grid value
    friend bool operator==(const VoltStep&, const VoltStep&) = default;
};

inline constexpr std::array<VoltStep, kVoltStepCount> kDefaultVoltSteps = {{
    {200, 50, 0, 10}, {150, 50, 0, 10}, {100, 20, 0, 4}, {50, 10, 0, 2}, {40, 10, 0, 1}, {30, 5, 0, 1},
    {20, 5, 0, 1}, {10, 5, 0, 1}, {5, 100, 0, 1}, {4, 100, 0, 1}, {2, 100, 0, 1},
}};

struct VoltMagnification {
    int step = 6;
    int lowest = 0;
    int highest = 9;
    std::array<VoltStep, kVoltStepCount> steps = kDefaultVoltSteps;
    int divisionCount = 10;  // the recording's time divisions of a full range
    // Indexed by graph count - 1.
    std::array<int, kGraphCountLimit> stepForGraphCount{};
    std::array<double, kGraphCountLimit> scaleRatio{};
    std::array<std::array<int, kGraphCountLimit>, 3> logicRows{};  // by logic size 0, 1, 2
    int logicSize = 1;

    // The current step's values; the defaults of step 6 for a step outside the table.
    const VoltStep& Current() const;
    int StepFor(int graphCount) const;
    double ScaleRatioFor(int graphCount) const;
    int LogicRowsFor(int graphCount) const;
};

struct VoltMagnificationSource {
    int machineType = 0;
    bool has24Divisions = false;
    int divisionCount = 10;
    int verticalDivisions = 10;  // the header's vertical division count
    bool calcFormat = false;     // calculation files allow 16 logic rows
    int logicSize = 1;
    int graphCount = 1;
};

// The volt step a machine type uses for 1..16 graphs.
int VoltStepForGraphCount(int machineType, int graphCount);
// Logic rows of one graph at `voltDivisions` divisions for logic size 0, 1 or 2.
int LogicRowCount(int voltDivisions, int logicSize, bool calcFormat);
VoltMagnification BuildVoltMagnification(const VoltMagnificationSource& source);

}  // namespace quon
