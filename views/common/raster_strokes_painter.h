#pragma once
// The strokes a raster told its trace, drawn with a painter: lines with a pen of their width (the thinnest
// one device pixel), fills as filled rectangles, in the order the raster drew them.
class QPainter;

namespace quon {

class CRasterStrokes;

void PaintRasterStrokes(QPainter& painter, const CRasterStrokes& strokes);

}  // namespace quon
