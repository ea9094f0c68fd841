#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "capture/WindowDevice.h"
#include "image/GdiImage.h"
#include "ui/Errors.h"
#include "ui/Handles.h"

// Copies of a window's own pixels, for the window and scroll captures.

namespace hsc {

Rect WindowRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

Image CopyWindowDevice(HWND window, const Rect& area) {
    if (area.Empty()) return Image();
    Image picture(area.Width(), area.Height(), 0);
    CopyWindowRows(window, area, picture, 0);
    return picture;
}

void CopyWindowRows(HWND window, const Rect& area, Image& to, int destTop) {
    if (area.Empty()) return;
    const BITMAPINFO info = TopDownBitmapInfo(area.Width(), area.Height(), 32);
    void* data = nullptr;
    UniqueBitmap surface(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &data, nullptr, 0));
    if (!surface || !data) throw UserError(L"Out of system resources");
    WindowDC source(window, WindowDC::kWholeWindow);
    UniqueMemoryDC memory(CreateCompatibleDC(source.Get()));
    if (!memory) throw UserError(L"Out of system resources");
    {
        ScopedSelect select(memory.Get(), surface.Get());
        if (!BitBlt(memory.Get(), 0, 0, area.Width(), area.Height(), source.Get(), area.left, area.top, SRCCOPY)) {
            // Wine cannot read the device context of another program's child window; its
            // top-level window's context holds the same pixels at the child's offset.
            HWND root = GetAncestor(window, GA_ROOT);
            if (root && root != window) {
                const Rect child = WindowRectOf(window);
                const Rect top = WindowRectOf(root);
                WindowDC rootSource(root, WindowDC::kWholeWindow);
                BitBlt(memory.Get(), 0, 0, area.Width(), area.Height(), rootSource.Get(),
                       area.left + child.left - top.left, area.top + child.top - top.top, SRCCOPY);
            }
        }
        GdiFlush();
    }
    // The unused byte of 32-bit DIB pixels may hold anything.
    const auto* bits = static_cast<const std::uint32_t*>(data);
    const int width = std::min(area.Width(), to.width);
    const int rows = std::min(area.Height(), to.height - destTop);
    for (int y = 0; y < rows; ++y) {
        const std::uint32_t* from = bits + static_cast<std::size_t>(y) * area.Width();
        std::uint32_t* row = to.Row(destTop + y);
        for (int x = 0; x < width; ++x) row[x] = from[x] & 0xFFFFFF;
    }
}

}  // namespace hsc
