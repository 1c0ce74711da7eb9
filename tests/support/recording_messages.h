#pragma once
// A message sink that keeps every text it is asked to show and answers OK.
#include "common/message_sink.h"

#include <string>
#include <vector>

namespace quon::test {

class RecordingMessages final : public IMessageSink {
public:
    MsgAnswer Show(const std::string& text, MsgIcon, MsgButtons) override
    {
        texts.push_back(text);
        return MsgAnswer::Ok;
    }
    std::vector<std::string> texts;
};

}  // namespace quon::test
