#pragma once
// A line over a document window's picture that says why it shows nothing new of its recording (its file
// is being changed, its file system does not answer), so that a window is never blank without a word.
#include <QString>

class QWidget;

namespace quon {

// Shows `text` over the middle of `window`'s contents, kept there as it is resized; empty takes it away.
void SetWindowNote(QWidget* window, const QString& text);
// The note `window` shows now; empty for none.
QString WindowNote(const QWidget* window);

}  // namespace quon
