#pragma once
// The value cells of the cursor windows.
class QPlainTextEdit;
class QWidget;

namespace quon {

// A read-only cell named by its control id: right-aligned, not wrapped, without scroll bars, Tab leaving
// it, two lines high and `width` wide, showing "---".
QPlainTextEdit* NewCursorField(QWidget* parent, int id, int width);
// The cell shows the window colour while enabled and the button face while disabled.
void UseCursorFieldColors(QPlainTextEdit* field);

}  // namespace quon
