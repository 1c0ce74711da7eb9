#pragma once
// What the fuzz targets that open recordings share: a host that reads and writes no settings files beside
// the input and sends every message nowhere, a header load for the models the file check refuses, and
// the Qt application of the targets that draw.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "common/message_sink.h"
#include "document/quon_doc.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"

namespace quon::fuzz {

class QuietHost final : public IDocumentHost {
public:
    IMessageSink& Messages() override { return messages; }
    bool AutoLoadSetting() const override { return false; }
    bool AutoSaveSetting() const override { return false; }
    NullMessageSink messages;
};

// The check refuses the recorder models the program does not open yet (data formats 2, 8, 11, 13 and 14
// among them), though their loaders and sample readers exist: their headers load as the document loads a
// slot's.
inline bool LoadRefused(CQuonDoc& doc, const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (!doc.MappingWaveFile(path, 0))
        return false;
    CWaveHeadInfo& head = doc.Header(0);
    NullMessageSink quiet;
    head.Serialize(LoadArchive{bytes, path, &quiet});
    if (head.LoadStatus != 1)
        return false;
    doc.SetDataOffset(0, head.GetDataOffset());
    return true;
}

}  // namespace quon::fuzz
