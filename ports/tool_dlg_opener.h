#pragma once
// What a document window asks of the main frame when a Shift or Ctrl click on one of its parts opens a
// floating tool window. The main frame opens the window (or brings it forward); a program without a main
// frame has no opener and the clicks do nothing.
namespace quon {

class IToolDlgOpener {
public:
    virtual ~IToolDlgOpener() = default;
    // A tool window by its ToolDlgIndex.
    virtual void OpenToolDlg(int index) = 0;
    // The waveform control window with the row of a channel selected (ChSetRowKind, channel number).
    virtual void OpenChSetDlg(int rowKind, int channel) = 0;
};

}  // namespace quon
