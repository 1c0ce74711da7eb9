#include "platform/save_target_check.h"

#include "common/message_sink.h"
#include "common/replace_file.h"
#include "resources/string_table.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>

#include <cerrno>

namespace quon {
namespace {

constexpr int kIdsSaveTargetOpenFailed = 20100;

}  // namespace

bool AcceptsSaveTarget(const QString& path, IMessageSink& messages)
{
    std::string target;
    const WriteError refused = ResolveReplaceTarget(QFile::encodeName(path).toStdString(), target);
    if (!refused || refused.Number == EISDIR)
        return true;
    messages.Show(WriteFailureText(LoadString(kIdsSaveTargetOpenFailed), path.toStdString(), refused),
                  MsgIcon::Warning, MsgButtons::Ok);
    return false;
}

bool AcceptsSaveTarget(const QFileDialog& dialog, IMessageSink& messages)
{
    if (dialog.acceptMode() != QFileDialog::AcceptSave)
        return true;
    // A typed name with a folder in it comes first, before the name still selected in the list: the dialog
    // saves onto the first.
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() || AcceptsSaveTarget(files.front(), messages);
}

void SweepListedFolders(QFileDialog& dialog)
{
    const auto sweep = [](const QString& folder) {
        if (!folder.isEmpty())
            SweepTemporaries(QFile::encodeName(folder).toStdString());
    };
    sweep(dialog.directory().absolutePath());
    // The file list's model changes its folder however the dialog is moved: by the user, or by setDirectory.
    if (auto* model = dialog.findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::rootPathChanged, &dialog, sweep);
    else
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, sweep);
}

}  // namespace quon
