#pragma once
// Whether a file the user chose to save onto may be written over. A FIFO, a device, a file the user may not
// write or links that lead round in a circle are refused with "Failed to open the file.", the path and the
// system's reason, before anyone asks whether to replace them, so that the user may choose another name.
// The folders a save dialog lists lose what killed writers left in them.
#include <QString>

class QFileDialog;

namespace quon {

class IMessageSink;

// True when a file written onto `path` may replace what is there: a free name, a plain file the user may
// write, a link to one, or a folder (which the caller opens or refuses itself). Otherwise tells `messages`
// why and gives false.
bool AcceptsSaveTarget(const QString& path, IMessageSink& messages);
// The same for the file a save dialog saves onto (the first it has chosen), asked from its accept() before
// the dialog asks whether to replace it; an open dialog is left alone.
bool AcceptsSaveTarget(const QFileDialog& dialog, IMessageSink& messages);
// Makes a save dialog remove what killed writers left under temporary names (SweepTemporaries) from each
// folder it comes to list, and from the one it lists now.
void SweepListedFolders(QFileDialog& dialog);

}  // namespace quon
