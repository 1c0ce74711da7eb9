#pragma once
// A document host for benchmarks: the program's own loader, no messages shown, no settings file read or
// written.
#include "common/message_sink.h"
#include "document/quon_doc.h"

namespace bench {

class BenchHost final : public quon::IDocumentHost {
public:
    quon::IMessageSink& Messages() override { return sink_; }
    bool AutoLoadSetting() const override { return false; }
    bool AutoSaveSetting() const override { return false; }

private:
    quon::NullMessageSink sink_;
};

}  // namespace bench
