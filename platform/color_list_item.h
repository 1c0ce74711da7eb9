#pragma once
// The record behind one row of the colour list: owned by the list, one per row.
#include "common/color.h"

#include <QRect>

namespace quon {

struct CColorListItem {
    int id = 0;        // the caller's id, as a rule the channel number
    int state = 0;     // on/off
    ColorRef colour = 0;
    int kind = 0;      // glyph: 0 wave, 1 pulse, 2 pulse train, 3 quadrilateral; -1 push-button swatch
    QRect swatchRect;  // where the swatch was last drawn (viewport coordinates), empty when none is drawn
    QRect checkBoxRect;
    int userValue = 0;
    int sortIndex = 0;  // the row's position taken just before a sort
};

}  // namespace quon
