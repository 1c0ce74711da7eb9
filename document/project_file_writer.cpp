/*
 * Builds the whole project text in memory, then hands it to a safe writer in one open, write and
 * commit, turning a failure into a result and a reason.
 */
#include "document/project_file_writer.h"

#include "common/replace_file.h"
#include "document/compose_project_file.h"
#include "document/safe_file_writer.h"

namespace quon {

ProjectWriteResult WriteComposeProjectFile(const std::string& path, std::span<const ComposeFileEntry> entries,
                                           std::string& error)
{
    std::string text = std::string(kComposeProjectTag) + "\r\n";
    // With no entries the file still gets its tag line.
    for (const ComposeFileEntry& e : entries) {
        text += e.Path;
        if (e.Offset != 0)
            text += "\t" + std::to_string(e.Offset);
        text += "\r\n";
    }
    // Written beside the target and renamed into place, so an old project survives a failed write.
    CSafeFileWriter out;
    if (!out.Open(path)) {
        error = WriteFailureReason(out.Failure());
        return ProjectWriteResult::OpenFailed;
    }
    // Commit runs only after a successful Write, so incomplete text never replaces the target; on
    // success the caller's error string stays untouched.
    if (out.Write(text.data(), text.size()) && out.Commit())
        return ProjectWriteResult::Written;
    error = WriteFailureReason(out.Failure());
    return ProjectWriteResult::WriteFailed;
}

}  // namespace quon
