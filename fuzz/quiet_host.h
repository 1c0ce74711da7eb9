#pragma once
// The host of the documents a fuzz target opens: no settings files are read or written beside the input,
// and every message goes nowhere.
#include "common/message_sink.h"
#include "document/quon_doc.h"

namespace quon::fuzz {

class QuietHost final : public IDocumentHost {
public:
    IMessageSink& Messages() override { return messages; }
    bool AutoLoadSetting() const override { return false; }
    bool AutoSaveSetting() const override { return false; }
    NullMessageSink messages;
};

}  // namespace quon::fuzz
