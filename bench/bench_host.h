#pragma once
// A document host for benchmarks: the program's own loader, no messages shown, no settings file read or
// written.
#include "common/message_sink.h"
#include "document/quon_doc.h"

#include <cstdio>

namespace bench {

class BenchHost final : public quon::IDocumentHost {
public:
    quon::IMessageSink& Messages() override { return sink_; }
    bool AutoLoadSetting() const override { return false; }
    bool AutoSaveSetting() const override { return false; }

private:
    quon::NullMessageSink sink_;
};

// The process's resident anonymous memory (heap and the like, not the mapped recordings) in KiB.
inline long RssAnonKiB()
{
    long kib = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "RssAnon: %ld", &kib) == 1)
                break;
        std::fclose(f);
    }
    return kib;
}

}  // namespace bench
