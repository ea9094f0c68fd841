#pragma once
#include <cstdint>

#include "image/Geometry.h"
#include "image/Image.h"

namespace hsc {

// What the redaction and marker tools do to the pixels of a rectangle. Each
// reads only the pixels inside the rectangle and writes only those, so a
// preview over a copy of the rectangle equals the edit over the picture.

inline constexpr int kMinRedactStrength = 2;
inline constexpr int kMaxRedactStrength = 50;
inline constexpr int kDefaultRedactStrength = 12;
// Box passes of the blur: three make it close to a Gaussian of about
// strength / 2 * sqrt(3) ... strength pixels, which leaves no stroke of 12
// pixel text at the default.
inline constexpr int kBlurPasses = 3;

// Every block of block x block pixels (counted from the rectangle's top-left;
// the last ones cut by its edge) becomes the rounded average of its pixels.
void Pixelate(Image& image, const Rect& area, int block);
// kBlurPasses box blurs of the radius, along rows then columns; pixels beyond
// the rectangle's edge count as the edge pixel.
void Blur(Image& image, const Rect& area, int radius);
// A marker over the pixels: each channel multiplied by the colour's channel
// (0x00RRGGBB) over 255, rounded, so dark text stays dark.
void Highlight(Image& image, const Rect& area, std::uint32_t color);
std::uint32_t MultiplyPixel(std::uint32_t pixel, std::uint32_t color);

}  // namespace hsc
