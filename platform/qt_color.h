#pragma once
// Conversions between the stored 0x00BBGGRR colours and Qt's colours.
#include "common/color.h"

#include <QColor>

namespace quon {

inline QColor ToQColor(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
inline ColorRef ToColorRef(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

}  // namespace quon
