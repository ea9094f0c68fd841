#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/Image.h"

namespace hsc {

// The format index of the save dialog and the mail format menu.
inline constexpr int kFormatBmp = 1;
inline constexpr int kFormatJpg = 2;
inline constexpr int kFormatPng = 3;
inline constexpr int kFormatGif = 4;

bool IsFormatIndex(int formatIndex);

// ".bmp", ".jpg", ".png" or ".gif"; empty outside 1..4.
std::wstring FormatExtension(int formatIndex);

// The name with the format's extension: what follows the last dot of the
// file-name part (after the last '\' or '/') is replaced, a name without a dot
// there gets the extension appended. Outside 1..4 the name is unchanged.
//   "my.shot.bmp", Png -> "my.shot.png";  "C:\a.b\shot", Jpg -> "C:\a.b\shot.jpg"
std::wstring ReplaceExtension(const std::wstring& fileName, int formatIndex);

// The file bytes of the picture in the format: BMP at 24 bits per pixel,
// JPEG at jpgQuality (0..100), PNG lossless, GIF on at most 256 colours.
// Throws std::invalid_argument for an index outside 1..4 or an empty picture.
std::vector<std::uint8_t> EncodeImage(const Image& picture, int formatIndex, int jpgQuality);

}  // namespace hsc
