#pragma once
#include <string>

#include "image/Geometry.h"

namespace hsc {

// The zoom of the library's picture area, in per cent of the picture's own
// size. Screen pixels of the area and picture pixels convert through it; the
// view's scroll position is in screen pixels of the zoomed picture.

inline constexpr int kMinViewZoom = 25;
inline constexpr int kMaxViewZoom = 800;
inline constexpr int kActualSize = 100;

// The next step up or down from a zoom: 25, 33, 50, 67, 100, 150, 200, 300,
// 400, 600, 800; a zoom between steps (a fitted one) goes to the next step.
int ZoomIn(int zoom);
int ZoomOut(int zoom);
// The largest zoom, within 25..800, at which the whole picture fits the area
// (100 when it fits at its own size or the picture is empty).
int FitZoom(Size picture, Size area);

// The first screen offset (from the picture's origin) that shows a picture
// offset at the zoom (rounded up), and the picture pixel under a screen
// offset (rounded down, also for negative offsets).
int ToScreen(int picture, int zoom);
int ToPicture(int screen, int zoom);
// The scroll position that keeps the picture point under the pointer (at
// pointer, in area pixels) where it is when the zoom changes.
Point ScrollForZoom(Point scroll, Point pointer, int oldZoom, int newZoom);
// "100 %".
std::wstring ViewZoomText(int zoom);

}  // namespace hsc
