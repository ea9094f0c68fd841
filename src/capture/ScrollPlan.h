#pragma once
#include <vector>

#include "image/Geometry.h"
#include "image/Image.h"

namespace hsc {

// The plans of a scroll capture: the exact order of stop checks, scroll
// steps, result resizes and strip copies that turn a scrollable window into
// one tall picture, for ordinary windows (stepped by line-down messages) and
// for browser documents (scrolled page by page).

constexpr int kLinePixels = 16;      // a line of a window that scrolls by lines
constexpr int kLineHeaderRows = 17;  // strips of such a window are taken below this header
constexpr int kBrowserMargin = 2;

// Copy a block of the window's device context into the result.
struct StripCopy {
    int sourceLeft = 0;
    int sourceTop = 0;
    int destLeft = 0;
    int destTop = 0;
    int width = 0;
    int rows = 0;

    friend bool operator==(const StripCopy&, const StripCopy&) = default;
};

enum class ScrollOp {
    CheckStop,  // when AutoScrolling is clear: cut the result to width x height and end
    LineDown,   // scroll step SB_LINEDOWN
    ScrollTo,   // scroll step: the document's scroll to (0, position)
    Resize,     // make the result width x height, keeping what it holds
    Copy,       // copy from the window as it shows now
};

struct ScrollStep {
    ScrollOp op = ScrollOp::Copy;
    int width = 0;     // CheckStop, Resize
    int height = 0;    // CheckStop, Resize
    int position = 0;  // ScrollTo: the vertical position asked of the document
    // LineDown, ScrollTo: the document row the window is expected to show at
    // the top of the copied area afterwards (pixels, 16 to a line).
    int viewTop = 0;
    StripCopy copy;  // Copy

    friend bool operator==(const ScrollStep&, const ScrollStep&) = default;
};

struct ScrollPlan {
    std::vector<ScrollStep> steps;
    Size result;  // when no stop cuts it
};

// An ordinary window, read after scrolling it to the top.
struct WindowScrollInput {
    int range = 0;  // R: the range maximum + 1
    int page = 0;   // P
    int step = 0;   // a: the position after one line-down from the top
    Rect source;    // S: the client area in the window device context's coordinates
};

// A browser document window. The first page is copied from source as for any
// window; the rest needs the document's scroll size.
struct BrowserScrollInput {
    Rect source;          // S
    int clientRight = 0;  // client rectangle (0, 0, right, bottom)
    int clientBottom = 0;
    int scrollWidth = 0;          // SW of the document body
    int scrollHeight = 0;         // SH
    int verticalArrowHeight = 0;  // system metrics of the vertical scroll bar
    int verticalBarWidth = 0;
};

// S: the client area (given in screen coordinates) in the coordinates of the
// window device context, whose origin is the window rectangle's top-left.
Rect ScrollSource(const Rect& windowRect, const Rect& clientOnScreen);

// Only the first page: what a window that cannot be scrolled, or a browser
// window without a document, delivers.
ScrollPlan PlanFirstPage(const Rect& source);
ScrollPlan PlanWindowScroll(const WindowScrollInput& input);
ScrollPlan PlanBrowserScroll(const BrowserScrollInput& input);

// What the user gets when the capture is stopped at the stop check that
// follows `strips` strips or pages (0: the first check); the full size when
// the plan has no such check.
Size StoppedResultSize(const ScrollPlan& plan, int strips);

// What a plan needs from the window: whether to go on, the scroll steps, and
// the picture its window device context shows after the latest step.
class ScrollDriver {
public:
    virtual ~ScrollDriver() = default;
    virtual bool KeepScrolling() = 0;
    virtual void Scroll(const ScrollStep& step) = 0;
    virtual Image Picture() = 0;
};

// Carries out a plan and returns the result. Areas no copy reaches are white.
Image RunScrollPlan(const ScrollPlan& plan, ScrollDriver& driver);

// The result keeps its top-left pixels through a resize; new area is white.
void ResizeKeeping(Image& image, int width, int height);
// Copies the part of a block that lies inside both pictures.
void CopyStrip(const Image& from, Image& to, const StripCopy& copy);

}  // namespace hsc
