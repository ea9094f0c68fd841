/*
 * Turns a region window's rectangle into the rectangle the recorder grabs. The first recorded size
 * is clipped and aligned to 4 pixels; later moves only pan that fixed size across the screen.
 */
#include "recording/RecordRect.h"

#include <algorithm>

namespace hsc {
namespace {

// Length of a side from `start`, fitted to the alignment without passing `limit`.
int FitLength(int start, int length, int limit) {
    // Rounds up, then falls back to rounding down. With start 10 and length 7, up is 8: with limit
    // 20 it fits (18 ≤ 20); with limit 16 it does not, so 4 is returned.
    const int up = (length + kRecordAlign - 1) / kRecordAlign * kRecordAlign;
    if (start + up <= limit) return up;
    return length / kRecordAlign * kRecordAlign;
}

}  // namespace

Rect FitRecordRect(const Rect& region, const Rect& screen) {
    const Rect clipped = Intersection(region, screen);
    if (clipped.Empty()) return {};
    const Rect fitted{clipped.left, clipped.top,
                      clipped.left + FitLength(clipped.left, clipped.Width(), screen.right),
                      clipped.top + FitLength(clipped.top, clipped.Height(), screen.bottom)};
    // Rounding down gives 0 for a side shorter than 4, such as 3 pixels left at a screen edge.
    return fitted.Empty() ? Rect{} : fitted;
}

Rect PanRecordRect(Point regionTopLeft, const Rect& recorded, const Rect& screen) {
    // The max keeps clamp's upper bound at or above its lower bound when the recorded width
    // exceeds the screen's, pinning left to screen.left.
    const int left = std::clamp(regionTopLeft.x, screen.left, std::max(screen.left, screen.right - recorded.Width()));
    const int top = std::clamp(regionTopLeft.y, screen.top, std::max(screen.top, screen.bottom - recorded.Height()));
    return {left, top, left + recorded.Width(), top + recorded.Height()};
}

}  // namespace hsc
