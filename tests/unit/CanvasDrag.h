#pragma once
#include <vector>

#include "editor/EditCanvas.h"

namespace hsc {

// A left-button drag on the canvas of a picture of that size, as the window
// reports it: press, moves with the button held, release. Returns every result in order.
inline std::vector<CanvasResult> DragOnCanvas(EditCanvasState& state, std::vector<Point> path, Size picture) {
    std::vector<CanvasResult> results;
    CanvasMouseMove(state, path.front(), false, picture);
    results.push_back(CanvasMouseDown(state, path.front(), picture));
    for (std::size_t i = 1; i < path.size(); ++i) results.push_back(CanvasMouseMove(state, path[i], true, picture));
    results.push_back(CanvasMouseUp(state));
    return results;
}

}  // namespace hsc
