// Batch conversion over a list of files as the Batch Conversion command runs it: each file named, checked,
// loaded and converted whole to text in the output folder under the first free name, files with the same
// title side by side. Good, damaged, joined and refused files are mixed in one list; the sources never
// change, and a file that does not convert leaves no output behind when the folder was empty.
// Input: an options byte (text format, time notation, thinning), then one to six files, each after kNextFile.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/core/convert_options.h"
#include "common/file_path.h"
#include "common/message_sink.h"
#include "document/csv_convert_info.h"
#include "document/quon_doc.h"
#include "fuzz_support.h"
#include "fuzz_document.h"

namespace {

using namespace quon;

std::size_t FileCount(const std::string& folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every file is converted whole: a bounded input keeps each run quick.
    if (size < 1 || size > 64 * 1024)
        return 0;
    const std::uint8_t options = data[0];
    const std::vector<std::span<const std::uint8_t>> files = fuzz::SplitFiles(std::span(data + 1, size - 1), 6);
    const std::string root = fuzz::ScratchFolder() + "/batch";
    std::error_code e;
    std::filesystem::remove_all(root, e);
    const std::string output = root + "/out";
    std::filesystem::create_directories(output);

    // Sources in two folders, so that titles repeat: A/REC0.MEM, B/REC0.MEM, A/REC1.MEM ...
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string sub = i % 2 == 0 ? "A" : "B";
        std::filesystem::create_directories(root + "/" + sub);
        paths.push_back(fuzz::WriteScratch("batch/" + sub + "/REC" + std::to_string(i / 2) + ".MEM", files[i]));
    }

    const int format = BatchFormat(options & 3);
    const std::string extension = BatchOutputExtension(format);
    static const char separators[] = {',', ' ', '\t', ';'};
    fuzz::QuietHost host;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string out = BatchOutputPath(output, GetPathFileTitle(paths[i]), extension,
                                                [](const std::string& p) { return FileExists(p); });
        QUON_FUZZ_CHECK(!out.empty() && !FileExists(out));
        CsvConvertInfo info;
        info.SourcePath = paths[i];
        info.OutputPath = out;
        info.RangeFirst = -1;
        info.RangeLast = -1;
        info.ThinOut = 1 + (options >> 6 & 1) * 3;
        info.TimeNotation = options >> 4 & 3;
        info.BatchIndex = static_cast<std::int32_t>(i);
        info.BatchCount = static_cast<std::int32_t>(paths.size());
        info.Separator = separators[options >> 2 & 3];
        const std::size_t outputsBefore = FileCount(output);
        auto doc = std::make_unique<CQuonDoc>(host);
        const bool converted = doc->LoadAndConvert(info, (options & 0x80) != 0);
        doc.reset();
        // A refused file writes nothing; a converted one its text file.
        QUON_FUZZ_CHECK(converted ? FileExists(out) : FileCount(output) <= outputsBefore + 1);
        QUON_FUZZ_CHECK(fuzz::ReadScratch(paths[i]) == std::string(files[i].begin(), files[i].end()));
    }
    return 0;
}
