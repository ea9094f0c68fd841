#pragma once
#include <cstdint>
#include <vector>

#include "image/Geometry.h"
#include "image/Image.h"
#include "image/Mask.h"
#include "settings/ProfileStore.h"

namespace hsc {

// The border effect: the picture on a background margin, a soft drop shadow
// to the lower right, an optional torn bottom and right edge and an outline.

inline constexpr wchar_t kFrameFileName[] = L"Frame.ini";

inline constexpr int kMaxBorderSize = 20;  // shadow, background, outline and effect sizes
inline constexpr int kMinEffectSize = 1;

// Colours are COLORREF values 0x00BBGGRR.
struct BorderSettings {
    int shadowSize = 10;  // g
    std::uint32_t shadowColor = 0x000000;
    int backSize = 5;  // h
    std::uint32_t backColor = 0xFFFFFF;
    int outlineSize = 0;  // o
    std::uint32_t outlineColor = 0x000000;
    int effectSize = 1;  // G; above 1 tears the edge

    int Margin() const { return shadowSize + backSize; }
    friend bool operator==(const BorderSettings&, const BorderSettings&) = default;
};

// The seven keys of [Bolder], each missing key read as 0, then held to the
// dialog's ranges: sizes 0..20, effect size 1..20, colours 24 bits.
// Throws ConversionError for a value that is not a decimal integer.
BorderSettings LoadBorderSettings(const ProfileStore& frameIni);
void SaveBorderSettings(ProfileStore& frameIni, const BorderSettings& settings);

// The picture framed: (width + 2m) x (height + 2m), m = shadow + background
// size, the picture at (h, h); settings out of range are held to it.
// tearSeed drives the torn edge.
Image ApplyBorder(const Image& picture, const BorderSettings& settings, std::uint32_t tearSeed);
// As above with a fresh seed, so every use tears differently.
Image ApplyBorder(const Image& picture, const BorderSettings& settings);

// The 150 x 150 light-blue diamond hatch the dialog previews the effect on.
Image MakePreviewPattern();

// The mean of each g x g window (g >= 1), truncated. The window spans columns
// x - d .. x - d + g - 1 and rows y - (g - 1 - d) .. y + d, d = g / 2; a pixel
// whose window would leave the mask or touch its leftmost column or bottom row
// keeps its own value.
Mask BoxBlurMask(const Mask& mask, int g);

// base = (m * base + (255 - m) * layer) / 255 per channel, m the mask's value;
// all three the mask's size.
void BlendByMask(Image& base, const Mask& mask, const Image& layer);
// The same with a layer of one colour (a pixel 0x00RRGGBB).
void BlendByMask(Image& base, const Mask& mask, std::uint32_t layerPixel);

// The torn edge's outline for a sw x sh picture whose place in the mask starts
// at (m, m), effect size G > 1: straight left and top edges, a ragged line
// within the last G rows and columns. Every vertex lies inside the place.
std::vector<Point> TornEdgeVertices(int sw, int sh, int m, int G, std::uint32_t seed);

// A COLORREF 0x00BBGGRR as a pixel 0x00RRGGBB.
constexpr std::uint32_t ColorRefToPixel(std::uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace hsc
