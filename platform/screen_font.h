#pragma once
// The screen's resolution and fonts built from the stored 60-byte font record.
#include "common/log_font.h"

#include <QFont>

namespace quon {

// Vertical logical resolution of the primary screen; 1 when there is no screen.
int GetScreenDpi();

// The font a record describes. A negative height is a character height in pixels, a positive one a
// cell height (taken as the pixel size too); 0 keeps the default size. An empty face is the application's
// default family; a face the machine lacks falls back by the record's pitch-and-family hint.
QFont FontFromLogFont(const LogFont& font);

}  // namespace quon
