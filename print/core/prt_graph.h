#pragma once
// The print engine as the application and the main frame use it. The application owns one for its
// lifetime.
namespace quon {

// Modes of the waveform detail print settings.
enum DetailPrintMode : int { DetailPrintNoView = 0, DetailPrintWaveView = 1, DetailPrintXyView = 2 };

class IPrtGraph {
public:
    virtual ~IPrtGraph() = default;
    // Once at the end of start-up: makes the objects of the two print settings dialogs (their windows
    // when first shown) and loads the settings of profile section "Print".
    virtual void Initialize() = 0;
    // Once at exit, only after a complete start-up: saves the settings to section "Print".
    virtual void Terminate() = 0;
    // Opens the modeless waveform detail print settings; false when its window cannot be made (the caller
    // then shows "Failed to create a dialog.").
    virtual bool ShowDetailPrintSettings(int mode) = 0;
};

// Stands in until the print engine exists: it keeps no settings and shows nothing.
class CStubPrtGraph final : public IPrtGraph {
public:
    void Initialize() override {}
    void Terminate() override {}
    bool ShowDetailPrintSettings(int) override { return false; }
};

}  // namespace quon
