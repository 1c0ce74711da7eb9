#include "document/compose_project_file.h"

#include <algorithm>
#include <fstream>
#include <limits>

#include "common/file_path.h"
#include "common/number_parse.h"
#include "resources/string_table.h"

namespace quon {

std::vector<ComposeFileEntry> LoadComposeProjectFile(const std::string& path, int capacity, IMessageSink& messages)
{
    std::vector<ComposeFileEntry> entries;
    if (!FileExists(path)) {
        messages.Show(LoadString(20130), MsgIcon::Warning, MsgButtons::Ok);
        return entries;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        messages.Show(LoadString(20131), MsgIcon::Warning, MsgButtons::Ok);
        return entries;
    }
    bool tagSeen = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == ';')
            continue;
        if (!tagSeen) {
            if (line != kComposeProjectTag) {
                messages.Show(LoadString(20132), MsgIcon::Warning, MsgButtons::Ok);
                break;
            }
            tagSeen = true;
            continue;
        }
        if (static_cast<int>(entries.size()) >= capacity) {
            messages.Show(LoadString(20133), MsgIcon::Warning, MsgButtons::Ok);
            break;
        }
        ComposeFileEntry entry;
        const std::size_t tab = line.find('\t');
        entry.Path = line.substr(0, tab);
        if (tab != std::string::npos) {
            const std::int64_t offset = ParseLeadingInt64(std::string_view(line).substr(tab + 1));
            entry.Offset = static_cast<std::int32_t>(std::clamp<std::int64_t>(
                offset, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::vector<ComposeFileEntry>> AppendComposeFiles(const std::vector<ComposeFileEntry>& current,
                                                                const std::vector<ComposeFileEntry>& added,
                                                                IMessageSink& messages)
{
    if (current.size() >= kComposeFileMax || current.size() + added.size() > kComposeFileMax) {
        messages.Show(LoadString(20144), MsgIcon::Warning, MsgButtons::Ok);
        return std::nullopt;
    }
    std::vector<ComposeFileEntry> all = current;
    all.insert(all.end(), added.begin(), added.end());
    return all;
}

}  // namespace quon
