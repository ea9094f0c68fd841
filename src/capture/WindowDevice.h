#pragma once
#include <windows.h>

#include "image/Geometry.h"
#include "image/Image.h"

namespace hsc {

Rect WindowRectOf(HWND window);

// A copy of an area of the window's own device context (window coordinates:
// the window rectangle's top-left is 0, 0).
Image CopyWindowDevice(HWND window, const Rect& area);
// Copies an area of the window's device context into rows destTop.. of a picture.
void CopyWindowRows(HWND window, const Rect& area, Image& to, int destTop);

}  // namespace hsc
