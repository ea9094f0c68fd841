#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/Geometry.h"

namespace hsc {

inline constexpr int kTextFigureCount = 9;   // codes 0..8: the plain box and eight callouts
inline constexpr int kTextFigureInset = 10;  // the inner frame's distance from the area
inline constexpr int kTextShadowOffset = 5;
inline constexpr int kTextMaxOpacityStep = 25;

// A text box's polygons in area coordinates. The outline is the box (with the
// callout's tail), the shadow the outline moved by (5, 5), and the text is laid
// out in textRect.
struct TextFigureGeometry {
    std::vector<Point> outline;
    std::vector<Point> shadow;
    Rect textRect;
};

// The figure of figureCode 0..8 (another code draws the plain box) inside the
// area (left, top, right, bottom): an inner frame 10 pixels in, the tail
// running to the frame's corner, corners chamfered when round.
TextFigureGeometry ComputeTextFigure(int figureCode, bool round, int left, int top, int right, int bottom);

// Whether an area is large enough to hold a figure: the inner frame, 10
// pixels in, keeps at least one pixel each way, so the area is at least 21
// pixels wide and high. Every vertex of a figure that fits, its shadow's too,
// lies inside the area; smaller areas are drawn as nothing.
bool TextFigureFits(int left, int top, int right, int bottom);

// The mask value that paints a layer at opacity step 0..25 (held to the range):
// 255 leaves the base, 0 is the layer alone. Step 0 gives 85, 25 gives 0.
std::uint8_t TextMaskValue(int step);

// The label beside an opacity track bar: "50%" for step 0 .. "100%" for 25.
std::wstring OpacityPercentText(int step);

}  // namespace hsc
