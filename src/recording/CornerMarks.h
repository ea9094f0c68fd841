#pragma once
#include <vector>

#include "image/Geometry.h"

namespace hsc {

// The corner-mark window around a recorded rectangle: four L-shaped marks,
// all outside the rectangle, so they never show in the recording.
struct CornerMarks {
    Rect window;                // screen coordinates: 8 pixels around the recorded rectangle
    std::vector<Rect> pieces;   // the marks in window coordinates, disjoint
};

// The marks of the rectangle recorded at (x, y), w x h pixels: the window
// (x - 8, y - 8, w + 16, h + 16) less the rectangle (8, 8, w + 9, h + 9), less
// the rows from 24 up to h - 11 and the columns from 24 up to w - 11. Arms along
// the top and left edges are 8 pixels thick, along the bottom and right 7; a
// region less than 36 pixels high keeps whole left and right sides, less than 36
// wide whole top and bottom sides.
CornerMarks CornerMarksFor(int x, int y, int w, int h);

// The parts of a that lie outside b, as at most four disjoint rectangles.
std::vector<Rect> Subtract(const Rect& a, const Rect& b);

}  // namespace hsc
