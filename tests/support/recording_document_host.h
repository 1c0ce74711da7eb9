#pragma once
// A document host for engine tests: messages are kept, view-settings files are neither loaded nor saved.
#include "document/quon_doc.h"
#include "support/recording_messages.h"

namespace quon::test {

class RecordingDocumentHost final : public IDocumentHost {
public:
    IMessageSink& Messages() override { return messages; }
    bool AutoLoadSetting() const override { return false; }
    bool AutoSaveSetting() const override { return false; }
    RecordingMessages messages;
};

}  // namespace quon::test
