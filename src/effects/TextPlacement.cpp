#include "effects/TextPlacement.h"

#include <algorithm>

namespace hsc {

namespace {

constexpr int kGapRight = 10;
constexpr int kGapLeft = 20;

// The start of a span of length size held inside [low, high); a span longer
// than the range starts at low.
int HoldInside(int start, int size, int low, int high) {
    return std::max(low, std::min(start, high - size));
}

}  // namespace

Point PlaceTextWindow(const Rect& box, Size window, const Rect& workArea) {
    int left = box.right + kGapRight;
    if (left + window.width > workArea.right) left = box.left - window.width - kGapLeft;
    const int top = box.top - window.height / 2;
    return {HoldInside(left, window.width, workArea.left, workArea.right),
            HoldInside(top, window.height, workArea.top, workArea.bottom)};
}

}  // namespace hsc
