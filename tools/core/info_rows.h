#pragma once
// The "Item" and "Contents" rows of the waveform information window's status list, as a plain function
// of what the header says.
#include <string>
#include <utility>
#include <vector>

namespace quon {

class CWaveHeadInfo;

// What the status rows read of a header.
struct InfoStatusSource {
    int dataFormat = 0;
    int machineType = 0;
    int function = 0;  // 1 REC, 2 RMS
    // Contents in row order: machine, ROM version, function, shot, trigger date, trigger time, time/div,
    // trigger mode, trigger source, pre-trigger, timer trigger, timer start, timer stop, timer interval,
    // manual trigger, external trigger, use channel, title comment.
    std::vector<std::string> texts;
    std::string savedAnalog[2];
    std::string savedPulse;
    std::string savedLogic;
};

InfoStatusSource ReadInfoStatusSource(const CWaveHeadInfo& head);
std::vector<std::pair<std::string, std::string>> BuildInfoStatusRows(const InfoStatusSource& source);

}  // namespace quon
