/*
 * Pairs each pointer picture with its hot spot and hands them out by WavePointerImage number. The
 * XPM files are included inside the unnamed namespace, which keeps their arrays private to this
 * source. Number and picture are linked by position alone, so an enumerator added or moved needs
 * the same change in the table.
 */
#include "resources/wave_cursor_images.h"

#include <array>

namespace quon {
namespace {

#include "resources/cursors/arrow_comment.xpm"
#include "resources/cursors/channel_move.xpm"
#include "resources/cursors/comment.xpm"
#include "resources/cursors/document_drag.xpm"
#include "resources/cursors/event_marker.xpm"
#include "resources/cursors/grabbing_hand.xpm"
#include "resources/cursors/hand.xpm"
#include "resources/cursors/horizontal_line.xpm"
#include "resources/cursors/section_end.xpm"
#include "resources/cursors/section_start.xpm"
#include "resources/cursors/time_cursor_a.xpm"
#include "resources/cursors/time_cursor_b.xpm"
#include "resources/cursors/vertical_line.xpm"
#include "resources/cursors/volt_cursor_a.xpm"
#include "resources/cursors/volt_cursor_b.xpm"
#include "resources/cursors/zoom.xpm"

// In WavePointerImage order; the hot spots are written beside each picture.
constexpr std::array<PointerImage, kPointerImageCount> kImages = {{
    {time_cursor_a_xpm, 8, 12},
    {time_cursor_b_xpm, 8, 12},
    {volt_cursor_a_xpm, 12, 8},
    {volt_cursor_b_xpm, 12, 8},
    {section_start_xpm, 8, 12},
    {section_end_xpm, 15, 12},
    {event_marker_xpm, 6, 12},
    {zoom_xpm, 9, 9},
    {hand_xpm, 11, 12},
    {grabbing_hand_xpm, 11, 14},
    {channel_move_xpm, 12, 12},
    {document_drag_xpm, 0, 0},
    {comment_xpm, 0, 0},
    {arrow_comment_xpm, 0, 0},
    {vertical_line_xpm, 12, 12},
    {horizontal_line_xpm, 12, 12},
}};

}  // namespace

PointerImage GetWavePointerImage(int id)
{
    // The count is one past the last picture, so it is refused too.
    if (id < 0 || id >= kPointerImageCount)
        return {nullptr, 0, 0};
    // kPointerZoom, 7, gives zoom_xpm with hot spot (9, 9). The struct is a copy, but its xpm
    // still points to the static picture.
    return kImages[static_cast<std::size_t>(id)];
}

}  // namespace quon
