#pragma once
#include <windows.h>

#include "capture/Geometry.h"
#include "image/Image.h"

namespace hsc {

// A DC from GetWindowDC, given back with ReleaseDC: the whole window, frame included.
class WholeWindowDC {
public:
    explicit WholeWindowDC(HWND hwnd) : hwnd_(hwnd), dc_(GetWindowDC(hwnd)) {}
    WholeWindowDC(const WholeWindowDC&) = delete;
    WholeWindowDC& operator=(const WholeWindowDC&) = delete;
    ~WholeWindowDC() {
        if (dc_) ReleaseDC(hwnd_, dc_);
    }
    HDC Get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

Rect WindowRectOf(HWND window);

// A copy of an area of the window's own device context (window coordinates:
// the window rectangle's top-left is 0, 0).
Image CopyWindowDevice(HWND window, const Rect& area);
// Copies an area of the window's device context into rows destTop.. of a picture.
void CopyWindowRows(HWND window, const Rect& area, Image& to, int destTop);

// The depth window and scroll captures are stored in: the screen's, palette screens as 24 bits.
int CaptureBitsPerPixel();

}  // namespace hsc
