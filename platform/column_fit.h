#pragma once
// Widths that follow the font. A list column or an edit field is at least as wide as its widest text at the
// widget's font; a double click on a header border fits the column to what it shows; a value that a narrowed
// column must cut loses its middle and keeps its sign, leading digits, exponent and unit.
#include <QString>

class QAbstractItemView;
class QComboBox;
class QFontMetrics;
class QHeaderView;
class QLineEdit;
class QTreeView;

namespace quon {

// The width a cell needs to show `text` whole beside `reserve` pixels of margins.
int CellWidthFor(const QFontMetrics& metrics, const QString& text, int reserve);

// Widens a header section to `width`; never narrows, leaves hidden sections alone. True when it widened.
bool WidenSection(QHeaderView& header, int section, int width);

// A value text cut in its middle to fit `width` less `reserve`: the sign and leading digits stay, and so
// does the exponent with what follows it, or else the unit after the last digit.
QString ElideValueText(const QString& text, const QFontMetrics& metrics, int width, int reserve);

// A file dialog's detail list shows every column whole where its window allows: each column is as wide as its
// widest text in view (or its title), the first (the names) takes the room left, and a list too narrow for
// its columns widens its window as it opens, as far as the screen allows. Done again when rows or texts change and
// when the list is resized or scrolled; a column the user sized keeps its width.
void KeepFileListFitted(QTreeView& view);

// The pixels a line edit has for its text: its width less frame, text margins and the edit's own margins.
int LineEditTextRoom(const QLineEdit& edit);
// The edit's width for which LineEditTextRoom is `room`.
int LineEditWidthFor(const QLineEdit& edit, int room);

// The pixels a closed combo box has for its text.
int ComboTextRoom(const QComboBox& combo);
// The combo box's closed field and its drop-down list show their widest item whole.
void FitComboToItems(QComboBox& combo);

}  // namespace quon
