#pragma once
#include <windows.h>

#include <functional>

#include "image/Image.h"

namespace hsc {

struct ScrollDriverSettings {
    int scrollTime = 0;                   // ms after each scroll step, for the window to repaint
    std::function<bool()> keepScrolling;  // false stops the capture after the current step
};

// Scrolls the window from top to bottom and joins what each step shows: by
// line-down messages for a window with a vertical scroll bar, page by page
// for a browser document. A stop keeps what was captured so far.
Image CaptureScrollingWindow(HWND window, ScrollDriverSettings settings);

}  // namespace hsc
