#pragma once
// Synthetic project files: a text file that lists the sources of a synthesis so that it can be repeated.
// Lines end CR LF. The first line is "[TQUON_PROJECT]"; then one line per source, its path and optionally
// a TAB and its alignment offset in samples (added to the source's trigger position). Empty lines and
// lines that begin with ";" are skipped wherever they stand.
#include <optional>
#include <string>
#include <vector>

#include "common/message_sink.h"
#include "document/quon_doc.h"

namespace quon {

inline constexpr const char* kComposeProjectTag = "[TQUON_PROJECT]";

// The entries of a project file, at most `capacity`; further entries are dropped with one message.
// Empty, after its message, when the file is missing, cannot be read or is not a project file.
std::vector<ComposeFileEntry> LoadComposeProjectFile(const std::string& path, int capacity, IMessageSink& messages);

// The sources of a synthesis that appends `added` to `current`; nothing, after message 20144, when the
// result would hold more than 8 (or `current` holds 8 already).
std::optional<std::vector<ComposeFileEntry>> AppendComposeFiles(const std::vector<ComposeFileEntry>& current,
                                                                const std::vector<ComposeFileEntry>& added,
                                                                IMessageSink& messages);

}  // namespace quon
