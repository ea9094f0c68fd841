#include "editor/PrintGeometry.h"

#include <cstdint>

namespace hsc {

namespace {

// The product is taken in 64 bits so that no picture size can overflow it.
int Scale(int size, int printerDpi, int screenDpi) {
    if (screenDpi <= 0) return 0;
    return static_cast<int>(static_cast<std::int64_t>(size) * printerDpi / screenDpi);
}

}  // namespace

PrintRect PrintDestination(int width, int height, int screenDpiX, int screenDpiY, int printerDpiX, int printerDpiY) {
    return {0, 0, Scale(width, printerDpiX, screenDpiX), Scale(height, printerDpiY, screenDpiY)};
}

}  // namespace hsc
