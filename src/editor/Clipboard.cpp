/*
 * Puts an Image on the clipboard as a packed 24-bit DIB. PackedDib24 builds the global memory
 * block, OpenClipboardPatiently retries opening the clipboard, and CopyPictureToClipboard joins
 * them. The block is allocated before the clipboard is opened, is freed on every failure path, and
 * is left to the clipboard once SetClipboardData accepts it.
 */
#include "editor/Clipboard.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "ui/Errors.h"
#include "ui/Ui.h"

namespace hsc {

namespace {

// A packed DIB: the header, then bottom-up rows of blue, green, red padded to 4 bytes.
HGLOBAL PackedDib24(const Image& picture) {
    // Each row is rounded up to a multiple of 4 bytes; a width of 5 gives 15 bytes, padded to 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(picture.width) * 3 + 3) & ~std::size_t{3};
    const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(picture.height);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + pixelBytes);
    if (!memory) return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(memory));
    if (!bytes) {
        GlobalFree(memory);
        return nullptr;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = picture.width;
    header.biHeight = picture.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(pixelBytes);
    header.biXPelsPerMeter = 3780;  // 96 pixels per inch
    header.biYPelsPerMeter = 3780;
    std::memcpy(bytes, &header, sizeof header);
    std::uint8_t* pixels = bytes + sizeof header;
    for (int y = 0; y < picture.height; ++y) {
        // A positive biHeight means bottom-up, so DIB row y takes picture row height-1-y.
        const std::uint32_t* source = picture.Row(picture.height - 1 - y);
        std::uint8_t* row = pixels + rowBytes * static_cast<std::size_t>(y);
        for (int x = 0; x < picture.width; ++x) {
            // The low byte goes first, so a pixel held as 0x00RRGGBB is stored as blue, green,
            // red.
            row[3 * x] = static_cast<std::uint8_t>(source[x]);
            row[3 * x + 1] = static_cast<std::uint8_t>(source[x] >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(source[x] >> 16);
        }
    }
    GlobalUnlock(memory);
    return memory;
}

// Another program may hold the clipboard for a moment; the wait keeps messages running.
bool OpenClipboardPatiently(HWND owner) {
    // At most ten tries with 20 ms waits between them, about 200 ms in all; it gives up early when
    // the wait returns false.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(owner)) return true;
        if (!WaitWithMessages(20)) return false;
    }
    return false;
}

}  // namespace

bool CopyPictureToClipboard(HWND owner, const Image& picture) {
    if (picture.Empty()) return false;
    HGLOBAL dib = PackedDib24(picture);
    if (!dib) throw UserError(L"Out of memory");
    if (!OpenClipboardPatiently(owner)) {
        GlobalFree(dib);
        throw UserError(L"Cannot open clipboard");
    }
    // Emptying makes owner the clipboard owner and drops every format already there.
    EmptyClipboard();
    // On success the clipboard owns the memory.
    const bool stored = SetClipboardData(CF_DIB, dib) != nullptr;
    // A refused handle still belongs to this code, so it is freed here.
    if (!stored) GlobalFree(dib);
    CloseClipboard();
    // The clipboard is closed before throwing so it is never left open.
    if (!stored) throw UserError(L"Cannot copy the picture to the clipboard");
    return true;
}

}  // namespace hsc
