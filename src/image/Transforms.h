#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "image/Geometry.h"
#include "image/Image.h"

namespace hsc {

// Whole-picture operations of the capture library. Every one keeps the
// unused top byte of each pixel 0.

// Clockwise by 90 degrees: the result is height x width; new (x, y) = old (y, H - 1 - x).
Image RotateRight(const Image& picture);
// Counter-clockwise by 90 degrees: new (x, y) = old (W - 1 - y, x).
Image RotateLeft(const Image& picture);
// Left and right exchanged.
void Flip(Image& picture);
// Top and bottom exchanged.
void Mirror(Image& picture);
// Every channel v becomes 255 - v.
void Invert(Image& picture);

// The table brightness b and contrast c (-255..255) apply to every channel:
// (i - 128) * k + b + 128 + 0.5, k = (c + 100) / 100 in single precision,
// truncated and clamped to 0..255.
std::array<std::uint8_t, 256> BrightnessContrastTable(int brightness, int contrast);

struct ColorBalance {
    int brightness = 0;
    int contrast = 0;
    int red = 0;
    int green = 0;
    int blue = 0;

    bool IsIdentity() const;
    friend bool operator==(const ColorBalance&, const ColorBalance&) = default;
};

// Brightness and contrast first, then each channel shifted by its amount and clamped.
void ApplyColorBalance(Image& picture, const ColorBalance& balance);

// The picture scaled to width x height (both >= 1), each destination pixel
// taking the source pixel under its centre; no blending.
Image StretchNearest(const Image& picture, int width, int height);

// The size of a preview of a width x height picture that fits a box x box
// square, keeping the aspect ratio (integer arithmetic; never below 1 x 1).
Size PreviewFit(int width, int height, int box);

// percent of the starting size, product first, truncating.
Size PercentSize(int startWidth, int startHeight, int percent);
// The other side for a changed side when the aspect ratio is kept:
// changed * startOther / startChanged, truncating (64-bit product).
int KeepAspect(int changed, int startChanged, int startOther);

// Empty when a picture of width x height can be made and stored as a BMP
// file; otherwise the message that tells the user why not.
std::wstring CheckNewSize(std::int64_t width, std::int64_t height);

}  // namespace hsc
