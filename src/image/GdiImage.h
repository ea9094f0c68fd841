#pragma once
#include <windows.h>

#include "image/Image.h"
#include "ui/Handles.h"

namespace hsc {

// The header of an uncompressed top-down DIB; at 32 bits its pixels are an
// Image's 0x00RRGGBB values.
BITMAPINFO TopDownBitmapInfo(int width, int height, int bitsPerPixel);

// The pixels of any bitmap (device-dependent or DIB section), read as a
// 32-bit top-down DIB. Throws std::invalid_argument for a handle that is not
// a bitmap.
Image ImageFromBitmap(HBITMAP bitmap);

// A 32-bit top-down DIB section holding the picture. Throws UserError when
// the system has no room for it, std::invalid_argument when it is empty.
UniqueBitmap BitmapFromImage(const Image& picture);

// The depth full-screen, window and scroll captures are stored in: the
// screen's own, palette screens as 24 bits.
int CaptureBitsPerPixel();

// A one-to-one copy of a rectangle of the screen (screen coordinates), without
// the mouse cursor. An empty rectangle gives an empty picture.
Image CaptureScreenRect(const RECT& rect);

}  // namespace hsc
