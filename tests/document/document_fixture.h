#pragma once
// Shared pieces of the document tests: a scratch folder, a message recorder, a host with a small header
// loader, and a 6121 recording of format 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/message_sink.h"
#include "document/csv_convert_info.h"
#include "document/quon_doc.h"
#include "support/recording_builder.h"
#include "support/recording_messages.h"
#include "support/scratch_dir.h"

namespace quon::test {

// Loads headers with the header model's loader, or, when the test gives a `layout`, with a stand-in that
// takes the first block and the data length of cell 6 as format 1 and lets the test lay out the rest.
class TestHost : public IDocumentHost {
public:
    IMessageSink& Messages() override { return messages; }
    void LoadHeader(const LoadArchive& archive, CWaveHeadInfo& head) override;
    bool AutoLoadSetting() const override { return autoLoad; }
    bool AutoSaveSetting() const override { return autoSave; }
    bool IsShiftKeyDown() const override { return shiftDown; }
    bool HackMode() const override { return hackMode; }
    void DocumentClosing(const CQuonDoc& doc) override { closed.push_back(&doc); }

    RecordingMessages messages;
    std::function<void(CWaveHeadInfo&)> layout;
    bool autoLoad = true;
    bool autoSave = true;
    bool shiftDown = false;
    bool hackMode = false;
    std::vector<bool> loadHackModes;  // LoadArchive::HackMode of every header load, in order
    std::vector<const CQuonDoc*> closed;
};

// Selects every stored analog channel and every logic channel of a stored unit, as a batch conversion does.
void SelectStored(const CWaveHeadInfo& head, CsvConvertInfo& info);

// A loadable 6121 "MEM" recording of `samples` records of channels 0 and 1 ({10 k, -10 k} for record k)
// and logic unit 0 (0xA0 + k).
Bytes Small6121(int samples);

// A first block of a 6121 "MEM" recording and nothing more, then `records`: enough for the file check
// and for tests that lay out the header themselves.
Bytes OneBlock6121(int dataLength, const Bytes& records = {});

// Writes `file` to `path`, maps it into slot 0 and loads its header there, as the document does for a
// slot; for the models the open check refuses.
void MapAndLoad(CQuonDoc& doc, const std::string& path, const Bytes& file);

// Damaged copies of a recording: cut short at every `cutStep` bytes of its last `tail` bytes, and `flips`
// copies with one bit flipped, chosen by a generator seeded with `seed`.
std::vector<Bytes> DamagedCopies(const Bytes& recording, std::size_t tail, std::size_t cutStep, int flips, unsigned seed);

// Big-endian 16-bit words, as sample records hold them.
Bytes Words(std::initializer_list<std::uint16_t> words);

// A document whose slot 0 maps a one-block recording followed by `records`; the test lays out the header.
class MappedDocumentTest : public ::testing::Test {
protected:
    void Map(const Bytes& records, int dataLength);
    CWaveHeadInfo& head() { return doc_.Header(0); }

    ScratchDir dir_;
    TestHost host_;
    CQuonDoc doc_{host_};
    std::string path_;
};

}  // namespace quon::test
