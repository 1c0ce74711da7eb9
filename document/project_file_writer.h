#pragma once
// Writes a synthetic project file: "[TQUON_PROJECT]", then one line per source, its path and, when its
// offset is not 0, a TAB and the offset. Lines end in CR LF on every platform, as the reader expects.
#include "document/quon_doc.h"

#include <span>
#include <string>

namespace quon {

enum class ProjectWriteResult { Written, OpenFailed, WriteFailed };

// `error` receives why the file could not be made or written (WriteFailureReason); a failed write leaves
// whatever the name held before.
ProjectWriteResult WriteComposeProjectFile(const std::string& path, std::span<const ComposeFileEntry> entries,
                                           std::string& error);

}  // namespace quon
