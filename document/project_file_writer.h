#pragma once
// Writes a synthetic project file: "[TQUON_PROJECT]", then one line per source, its path and, when its
// offset is not 0, a TAB and the offset. Lines end in CR LF on every platform, as the reader expects.
#include "document/quon_doc.h"

#include <span>
#include <string>

namespace quon {

enum class ProjectWriteResult { Written, OpenFailed, WriteFailed };

// `error` receives the system's text of a write failure, or why the file could not be made
// (WriteFailureReason).
ProjectWriteResult WriteComposeProjectFile(const std::string& path, std::span<const ComposeFileEntry> entries,
                                           std::string& error);

}  // namespace quon
