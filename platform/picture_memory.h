#pragma once
// Pixel memory for a large picture that is drawn often (a view's off-screen image): memory of its own,
// in huge pages where the system offers them. A picture of a window's size first touched a small page at
// a time takes over a thousand page faults, each costing microseconds on a virtual machine, before its
// first fill is done.
#include <QImage>
#include <QSize>

namespace quon {

// An RGB32 image of `size` (contents unspecified) in such memory; a null image when the picture is
// smaller than one huge page or the memory cannot be had (the caller then allocates as usual). The memory
// goes back to the system with the last copy of the image.
QImage PictureInHugePages(QSize size);

}  // namespace quon
