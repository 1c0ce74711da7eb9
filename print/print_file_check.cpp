#include "print/print_file_check.h"

#include "platform/message_box_sink.h"
#include "platform/save_target_check.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaObject>
#include <QPrintDialog>

namespace quon {

void CheckPrintFileFirst(QPrintDialog& dialog, IMessageSink* messages)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!buttons || !file)
        return;
    // Print goes to the dialog's own checks only once the name passed; they ask the overwrite question.
    if (!QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields())))
        return;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file, messages] {
        if (file->isEnabled()) {
            // A relative name is the home folder's, as the dialog gives it to the printer.
            QString path = file->text();
            if (!path.isEmpty() && QDir::isRelativePath(path))
                path = QDir::homePath() + QDir::separator() + path;
            MessageBoxSink boxes(&dialog);
            if (!path.isEmpty() && !QFileInfo(path).isDir() && !AcceptsSaveTarget(path, messages ? *messages : boxes)) {
                file->setFocus();
                return;
            }
        }
        QMetaObject::invokeMethod(&dialog, "_q_checkFields");
    });
}

}  // namespace quon
