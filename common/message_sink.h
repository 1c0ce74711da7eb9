#pragma once
// How the core tells the user something. The application shows message boxes with these texts; tests
// record them. Nothing in the core includes Qt.
#include <algorithm>
#include <string>
#include <vector>

namespace quon {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    // Shows `text` and returns the user's answer.
    virtual MsgAnswer Show(const std::string& text, MsgIcon icon = MsgIcon::Warning,
                           MsgButtons buttons = MsgButtons::Ok) = 0;
};

// Passes every message on to another sink and counts them.
class CountingMessageSink final : public IMessageSink {
public:
    explicit CountingMessageSink(IMessageSink& to) : to_(to) {}
    MsgAnswer Show(const std::string& text, MsgIcon icon, MsgButtons buttons) override
    {
        ++shown_;
        return to_.Show(text, icon, buttons);
    }
    int Shown() const { return shown_; }

private:
    IMessageSink& to_;
    int shown_ = 0;
};

// A sink that shows nothing and answers the default button; used where no one listens.
class NullMessageSink final : public IMessageSink {
public:
    MsgAnswer Show(const std::string&, MsgIcon, MsgButtons buttons) override
    {
        switch (buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel: return MsgAnswer::Ok;
        default: return MsgAnswer::Yes;
        }
    }
};

// Keeps each text told once, in order, for one message that gathers them.
class GatheredMessages final : public IMessageSink {
public:
    MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override
    {
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(text);
        return MsgAnswer::Ok;
    }
    std::vector<std::string> texts;
};

}  // namespace quon
