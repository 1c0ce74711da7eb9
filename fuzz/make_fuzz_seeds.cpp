// Writes the seed inputs of every fuzz target, made by the project's own fixture builder and writers:
//   make_fuzz_seeds OUTPUT_FOLDER
// gives OUTPUT_FOLDER/<target>/<seed> for each target.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/message_sink.h"
#include "document/project_file_writer.h"
#include "document/wave_setting_file.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"
#include "print/core/builtin_templates.h"
#include "support/conversion_fixture.h"
#include "support/demo_recording.h"
#include "support/recording_builder.h"
#include "tools/core/calc_settings.h"

namespace {

using namespace quon;
using test::Bytes;

std::filesystem::path g_root;

void Put(const std::string& target, const std::string& name, const Bytes& bytes)
{
    std::filesystem::create_directories(g_root / target);
    if (!test::WriteFile((g_root / target / name).string(), bytes)) {
        std::fprintf(stderr, "cannot write %s/%s\n", target.c_str(), name.c_str());
        std::exit(1);
    }
}

void PutText(const std::string& target, const std::string& name, const std::string& text)
{
    Put(target, name, Bytes(text.begin(), text.end()));
}

std::vector<std::pair<std::string, Bytes>> Recordings()
{
    std::vector<std::pair<std::string, Bytes>> out;
    test::Recording6121 mem;
    mem.records = {{1, 2}, {3, 4}, {-5, 6}};
    mem.logic = {1, 2, 3};
    mem.triggerPosition = 1;
    out.emplace_back("mem", test::Make6121(mem).Build());

    test::Recording6121 rms;
    rms.function = "RMS_REC";
    rms.channelCount = 8;
    rms.channels = {0, 3, 7};
    rms.title = "title";
    rms.comments = {"a", "b", "c"};
    rms.records = {{1, -1, 2, -2, 3, -3}, {4, -4, 5, -5, 6, -6}};
    rms.logic = {0xA5, 0x5A};
    out.emplace_back("rms", test::Make6121(rms).Build());

    test::RecordingBuilder events = test::Make6121(mem);
    events.Add("HPE6121_1").Be16(16, 130);
    events.Add("HPE6121_2").Be32(12, 5);
    out.emplace_back("events", events.Build());

    const std::vector<test::Recording6121> sources = {mem, mem};
    out.emplace_back("joined", test::MakeJoined6121(sources, 5, 6).Build());

    test::Recording6121 far = mem;
    far.timePerDiv = "2147483647d";
    out.emplace_back("far_time_base", test::Make6121(far).Build());

    out.emplace_back("demo", test::BuildDemoRecording());
    out.emplace_back("conversion_mem", test::Fixture6121("MEM"));
    out.emplace_back("conversion_rms", test::Fixture6121("RMS_REC"));
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    const auto recordings = Recordings();
    for (const auto& [name, bytes] : recordings) {
        Put("fuzz_recording", name, bytes);
        Put("fuzz_header_rewrite", name, bytes);
    }

    // View settings and templates as the program writes them for the "mem" recording.
    {
        CWaveHeadInfo head;
        NullMessageSink quiet;
        head.Serialize(LoadArchive{recordings[1].second, "rec.MEM", &quiet});
        const std::string tmp = (g_root / "settings.tmp").string();
        for (const bool isTemplate : {false, true}) {
            if (!WriteWaveSettingFile(head, tmp, isTemplate, quiet))
                return 1;
            std::filesystem::create_directories(g_root / "fuzz_wave_setting");
            std::filesystem::rename(tmp, g_root / "fuzz_wave_setting" / (isTemplate ? "template.HPT" : "settings.HPS"));
        }
        // An XY window's state: a 2 x 2 layout, pairs spread over its graphs, volt cursors and the XY
        // gauge record.
        head.XyGraphLayout = 5;
        head.DisplayRangeFirst = 1;
        head.DisplayRangeLast = 3;
        head.XyCursorMode = 0;
        for (int i = 0; i < kXyPairCount; ++i) {
            XyGraphPair& pair = head.XyPairs[0][static_cast<std::size_t>(i)];
            pair.Show = i % 3 == 0 ? 1 : 0;
            pair.GraphByLayout[5] = i % 4;
            pair.DrawSetting = i % 10;
            pair.LineWidth = 1 + i % 5;
            pair.PairIndex = kXyPairCount - 1 - i;
        }
        for (int entry : {12, 13, 18, 19})
            head.Cursors[static_cast<std::size_t>(entry)] = {1, entry * 10 - 300, entry % 4};
        head.Gauges[1].Present = 1;
        head.Gauges[1].Gauges[2].Values[0] = 3;
        head.Gauges[1].Gauges[2].Values[3] = 16;
        if (!WriteWaveSettingFile(head, tmp, false, quiet))
            return 1;
        std::filesystem::rename(tmp, g_root / "fuzz_wave_setting" / "xy_settings.HPS");
    }

    Put("fuzz_calc_settings", "default", BuildCalcSetImage(CalcSettings{}));

    for (int group = 0; group < kBuiltInTemplateGroups; ++group)
        for (int i = 0; i < kBuiltInTemplatesPerGroup; i += 5)
            if (const char* text = GetBuiltInTemplate(static_cast<BuiltInTemplateGroup>(group), i))
                PutText("fuzz_page_template", "builtin_" + std::to_string(group) + "_" + std::to_string(i), text);

    {
        const std::string path = (g_root / "fuzz_project_file" / "two.prj").string();
        std::filesystem::create_directories(g_root / "fuzz_project_file");
        const ComposeFileEntry entries[] = {{"/data/A0001.MEM", 0}, {"/data/A0002.MEM", 12}};
        std::string error;
        WriteComposeProjectFile(path, entries, error);
    }

    PutText("fuzz_phrase_file", "groups", ";Power\nvoltage\ncurrent\n;Motor\nrpm\n");
    PutText("fuzz_phrase_file", "crlf", ";A\r\nx y \r\n\r\n ;z\r\n");
    PutText("fuzz_profile", "some_values", std::string("\x01\x3c", 2) + std::string(60, 'A') + "\x01\x00\x00\x01\x04\x10\x00\x00\x00");
    return 0;
}
