#pragma once
#include "image/Geometry.h"

namespace hsc {

// Video 1 codes 4 x 4 blocks, so recorded sizes are multiples of this.
constexpr int kRecordAlign = 4;

// The rectangle recorded for a region window's outer rectangle: the region
// clipped to the screen, then each side's length rounded up to a multiple of 4,
// or down where rounding up would pass the screen's edge. Empty when less than
// 4 x 4 pixels of the region are on the screen.
Rect FitRecordRect(const Rect& region, const Rect& screen);

// A recorded rectangle of a fixed size moved to the region window's new
// top-left corner, kept on the screen (a recording that follows the region
// window cannot change its frame size).
Rect PanRecordRect(Point regionTopLeft, const Rect& recorded, const Rect& screen);

}  // namespace hsc
