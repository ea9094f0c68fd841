/*
 * Converts between the program's Image pixels and GDI bitmaps, and copies rectangles of the
 * screen. Every conversion describes the pixels with a 32-bit top-down DIB header from
 * TopDownBitmapInfo, so GDI's rows and pixels line up with an Image's. CaptureScreenRect blits the
 * screen into a device-compatible bitmap, then reads it back through ImageFromBitmap. Each
 * function opens its own screen DC and releases it before returning.
 */
#include <windows.h>

#include "image/GdiImage.h"

#include <cstring>
#include <stdexcept>

#include "ui/Errors.h"

namespace hsc {

BITMAPINFO TopDownBitmapInfo(int width, int height, int bitsPerPixel) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks for top-down rows, so row 0 is the top row, as in an Image.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

namespace {

// A DIB section over which the caller writes; its bits stay valid while it lives.
UniqueBitmap CreateSurface(int width, int height, std::uint32_t*& bits) {
    const BITMAPINFO info = TopDownBitmapInfo(width, height, 32);
    void* data = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &data, nullptr, 0));
    if (!bitmap || !data) throw UserError(L"Out of system resources");
    bits = static_cast<std::uint32_t*>(data);
    return bitmap;
}

}  // namespace

Image ImageFromBitmap(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != sizeof info) {
        throw std::invalid_argument("not a bitmap");
    }
    // A top-down DIB section may report a negative height; its absolute value is the row count.
    const int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    Image picture(info.bmWidth, height, 0);
    // A zero width or height returns before GetDIBits is ever called.
    if (picture.Empty()) return Image();
    BITMAPINFO request = TopDownBitmapInfo(picture.width, picture.height, 32);
    WindowDC screen(nullptr);
    // GetDIBits returns the number of rows copied; anything short of the full height is a failure.
    if (GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(picture.height), picture.pixels.data(), &request,
                  DIB_RGB_COLORS) != picture.height) {
        throw UserError(L"Out of system resources");
    }
    // The unused byte of 32-bit DIB pixels may hold anything (alpha, garbage).
    for (std::uint32_t& p : picture.pixels) p &= 0xFFFFFF;
    return picture;
}

UniqueBitmap BitmapFromImage(const Image& picture) {
    if (picture.Empty()) throw std::invalid_argument("empty picture");
    std::uint32_t* bits = nullptr;
    UniqueBitmap bitmap = CreateSurface(picture.width, picture.height, bits);
    // At 32 bits, DIB rows need no padding, so both buffers are packed alike and one copy moves
    // every row.
    std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
    return bitmap;
}

int CaptureBitsPerPixel() {
    WindowDC screen(nullptr);
    const int depth = GetDeviceCaps(screen.Get(), BITSPIXEL) * GetDeviceCaps(screen.Get(), PLANES);
    // A palette screen, for example 8 bits, is stored as 24.
    return depth == 16 || depth == 24 || depth == 32 ? depth : 24;
}

Image CaptureScreenRect(const RECT& rect) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return Image();
    WindowDC screen(nullptr);
    UniqueBitmap surface(CreateCompatibleBitmap(screen.Get(), width, height));
    UniqueMemoryDC memory(CreateCompatibleDC(screen.Get()));
    if (!surface || !memory) throw UserError(L"Out of system resources");
    {
        // The scope ends the selection before ImageFromBitmap, because GetDIBits needs a bitmap
        // that is not selected into any DC.
        ScopedSelect select(memory.Get(), surface.Get());
        // SRCCOPY alone: the cursor is not part of the screen's pixels.
        BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), rect.left, rect.top, SRCCOPY);
    }
    // Read straight into the picture: no DIB section to copy out of.
    return ImageFromBitmap(surface.Get());
}

}  // namespace hsc
