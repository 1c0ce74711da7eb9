#pragma once
// The time-axis view's pointer images: small two-colour pictures (XPM text, transparent outside a white
// rim around the black shape) with their hot spots. The view turns them into pointers.
namespace quon {

enum WavePointerImage : int {
    kPointerTimeCursorA,
    kPointerTimeCursorB,
    kPointerVoltCursorA,
    kPointerVoltCursorB,
    kPointerSectionStart,
    kPointerSectionEnd,
    kPointerEventMarker,
    kPointerZoom,
    kPointerHand,
    kPointerGrabbingHand,
    kPointerChannelMove,
    kPointerDocumentDrag,
    kPointerComment,
    kPointerArrowComment,
    kPointerVerticalLine,
    kPointerHorizontalLine,
    kPointerImageCount,
};

struct PointerImage {
    const char* const* xpm;
    int hotX;
    int hotY;
};

// Null xpm for an id outside the list.
PointerImage GetWavePointerImage(int id);

}  // namespace quon
