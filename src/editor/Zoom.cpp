/*
 * Converts between screen and picture pixels at a zoom in per cent and steps that zoom along an
 * ascending ladder, which the binary searches need; divisions round through FloorDiv so negative
 * offsets round like positive ones.
 */
#include "editor/Zoom.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace hsc {

namespace {

constexpr int kSteps[] = {25, 33, 50, 67, 100, 150, 200, 300, 400, 600, 800};

int FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // Division truncates toward zero, so a remainder with opposite signs steps the quotient down
    // one: -7 / 2 gives -4.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<int>(q);
}

}  // namespace

int ZoomIn(int zoom) {
    const int* next = std::upper_bound(std::begin(kSteps), std::end(kSteps), zoom);
    return next == std::end(kSteps) ? kMaxViewZoom : *next;
}

int ZoomOut(int zoom) {
    const int* at = std::lower_bound(std::begin(kSteps), std::end(kSteps), zoom);
    return at == std::begin(kSteps) ? kMinViewZoom : *(at - 1);
}

int FitZoom(Size picture, Size area) {
    if (picture.width <= 0 || picture.height <= 0 || area.width <= 0 || area.height <= 0) return kActualSize;
    const std::int64_t byWidth = std::int64_t{area.width} * 100 / picture.width;
    const std::int64_t byHeight = std::int64_t{area.height} * 100 / picture.height;
    return static_cast<int>(std::clamp<std::int64_t>(std::min(byWidth, byHeight), kMinViewZoom, kMaxViewZoom));
}

int ToScreen(int picture, int zoom) {
    // The negated floor of the negation is a ceiling: 3 pixels at 33 % give 99 / 100, rounded up
    // to 1.
    return -FloorDiv(-std::int64_t{picture} * zoom, 100);
}

int ToPicture(int screen, int zoom) {
    return FloorDiv(std::int64_t{screen} * 100, zoom);
}

Point ScrollForZoom(Point scroll, Point pointer, int oldZoom, int newZoom) {
    // The picture point under the pointer, in hundredths of a pixel, kept there.
    auto axis = [&](int s, int p) {
        // Scroll 100, pointer 50, zoom 100 to 200: held is 15000, so the new scroll is 300 - 50 =
        // 250.
        const std::int64_t held = (std::int64_t{s} + p) * 100 * 100 / oldZoom;
        return FloorDiv(held * newZoom, 100 * 100) - p;
    };
    return {axis(scroll.x, pointer.x), axis(scroll.y, pointer.y)};
}

std::wstring ViewZoomText(int zoom) {
    return std::to_wstring(zoom) + L" %";
}

}  // namespace hsc
