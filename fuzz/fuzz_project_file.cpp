// Synthetic (join) project files: loaded, written and loaded again, which must give the same list.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/message_sink.h"
#include "document/compose_project_file.h"
#include "document/project_file_writer.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quon;
    const std::string path = fuzz::WriteScratch("join.prj", std::span(data, size));
    NullMessageSink quiet;
    std::vector<ComposeFileEntry> entries = LoadComposeProjectFile(path, 8, quiet);
    // A line of a TAB and 0 is an entry without a file; written back it is an empty line, which the
    // reader skips like a path that begins with ";". Neither names a recording, so the comparison leaves
    // them out.
    std::erase_if(entries, [](const ComposeFileEntry& e) {
        return (e.Path.empty() && e.Offset == 0) || e.Path.starts_with(';');
    });
    if (entries.empty())
        return 0;
    const std::string saved = fuzz::ScratchFolder() + "/saved.prj";
    std::string error;
    WriteComposeProjectFile(saved, entries, error);
    if (!error.empty())
        return 0;
    const std::vector<ComposeFileEntry> back = LoadComposeProjectFile(saved, 8, quiet);
    QUON_FUZZ_CHECK(back.size() == entries.size());
    for (std::size_t i = 0; i < back.size(); ++i)
        QUON_FUZZ_CHECK(back[i].Path == entries[i].Path && back[i].Offset == entries[i].Offset);
    return 0;
}
