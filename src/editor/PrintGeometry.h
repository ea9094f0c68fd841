#pragma once

namespace hsc {

struct PrintRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where a picture of width x height screen pixels lands on the page so that it
// keeps its physical size: at the top-left, each side scaled by printer pixels per
// inch / screen pixels per inch, product first, truncating. A non-positive screen
// resolution gives an empty rectangle.
PrintRect PrintDestination(int width, int height, int screenDpiX, int screenDpiY, int printerDpiX, int printerDpiY);

}  // namespace hsc
