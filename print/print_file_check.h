#pragma once
// The desktop's print dialog, printing to a PDF file, asks whether to overwrite a file that exists before
// anything looks at what the name is; the print then refused a name it cannot write over (another user's
// link, a FIFO, a file the user may not read) after the user had agreed. The name is checked first, as the
// save dialogs check theirs, and the dialog stays open for another.
class QPrintDialog;

namespace quon {

class IMessageSink;

// Makes `dialog` check the PDF file's name (AcceptsSaveTarget) when Print is pressed, before its own
// question; `messages` hears why it was refused (a message box over the dialog when null).
void CheckPrintFileFirst(QPrintDialog& dialog, IMessageSink* messages);

}  // namespace quon
