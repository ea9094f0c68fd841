#pragma once
#include "image/Geometry.h"

namespace hsc {

// Where the Text window goes beside a text box, all in screen pixels: right
// of the box with a 10-pixel gap, or left of it with a 20-pixel gap when the
// right side has no room in the work area; its middle level with the box's top
// edge; then moved as little as needed to lie inside the work area (its left
// and top edges kept on screen when it is larger than the work area).
Point PlaceTextWindow(const Rect& box, Size window, const Rect& workArea);

}  // namespace hsc
