#pragma once
// The headless face of the progress window: long operations report their range and steps here and ask
// whether the user pressed Cancel. The program's progress window implements it; tests use a recorder.
#include <string>

namespace quon {

class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    virtual void SetStatusText(const std::string& text) = 0;  // upper line
    virtual void SetDetailText(const std::string& text) = 0;  // lower line
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetPos(int position) = 0;
    virtual void StepIt() = 0;
    // Whether Cancel was pressed since the last call; clears the flag.
    virtual bool FetchCancel() = 0;
    // Lets the window handle what is pending (a click on Cancel) while the caller waits for something else.
    virtual void PumpMessages() {}
};

// Progress that goes nowhere and is never cancelled.
class NullProgressSink final : public IProgressSink {
public:
    void SetStatusText(const std::string&) override {}
    void SetDetailText(const std::string&) override {}
    void SetRange(int, int) override {}
    void SetPos(int) override {}
    void StepIt() override {}
    bool FetchCancel() override { return false; }
};

}  // namespace quon
