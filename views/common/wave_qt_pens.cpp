#include "views/common/wave_qt_pens.h"

#include "platform/qt_color.h"

#include <QList>

namespace quon {

QPen ToQPen(const PenValue& spec)
{
    if (!spec.created)
        return QPen(Qt::NoPen);
    QPen pen(ToQColor(spec.color));
    pen.setCosmetic(true);
    pen.setWidth(spec.width > 0 ? spec.width : 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (spec.style == PenStyle::Pattern && spec.patternLength > 0) {
        // Qt wants on/off pairs; an odd pattern runs twice so that on and off swap on the second run, as the
        // user styles of the platform do.
        QList<qreal> dashes;
        const int runs = spec.patternLength % 2 ? 2 : 1;
        for (int r = 0; r < runs; ++r)
            for (int i = 0; i < spec.patternLength; ++i)
                dashes.append(spec.pattern[i]);
        pen.setDashPattern(dashes);
    }
    return pen;
}

QBrush ToQBrush(const BrushValue& brush)
{
    return brush.created ? QBrush(ToQColor(brush.color)) : QBrush(Qt::NoBrush);
}

}  // namespace quon
