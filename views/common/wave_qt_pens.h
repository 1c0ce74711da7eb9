#pragma once
// Pens and brushes of the headless waveform code as Qt objects: cosmetic widths (one device pixel stays one
// pixel on a printer or in a capture too), explicit dash patterns and flat caps, so that line ends match the
// pixel-exact primitives.
#include "views/common/core/pen_values.h"

#include <QBrush>
#include <QPen>

namespace quon {

QPen ToQPen(const PenValue& pen);
QBrush ToQBrush(const BrushValue& brush);

}  // namespace quon
