#pragma once
#include <optional>
#include <vector>

#include "image/Geometry.h"
#include "image/Image.h"

namespace hsc {

// The monitors as the program sees them, in physical pixels of the virtual
// screen (the primary monitor's top-left corner is (0, 0); others may lie at
// negative coordinates). Every rule about where something goes on which
// monitor is a function of this plain description.
struct MonitorInfo {
    Rect bounds;
    Rect work;        // the part not taken by task bars
    int dpi = 96;     // 96 = 100 %
    bool primary = false;

    friend bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

struct MonitorLayout {
    std::vector<MonitorInfo> monitors;
};

// "Full screen captures:" on the Output page.
enum class FullScreenChoice { Primary = 0, UnderPointer = 1, AllScreens = 2 };

// The smallest rectangle holding every monitor.
Rect VirtualScreen(const MonitorLayout& layout);
// The primary monitor (the first one when none says so); none for an empty layout.
const MonitorInfo* PrimaryMonitor(const MonitorLayout& layout);
// The monitor holding the point; none when the point lies on no monitor.
const MonitorInfo* MonitorAt(const MonitorLayout& layout, Point p);
// The monitor holding the point, else the one nearest to it.
const MonitorInfo* MonitorNearestPoint(const MonitorLayout& layout, Point p);
// The monitor sharing the largest area with the rectangle, else the nearest one.
const MonitorInfo* MonitorNearestRect(const MonitorLayout& layout, const Rect& r);

// A window of the given size placed at the wanted top-left corner and moved
// the least so it lies inside the area; a window larger than the area keeps
// its top-left corner on the area's.
Point KeepInside(const Rect& area, Size window, Point wanted);
// A window of the given size centred in the area.
Point CentreIn(const Rect& area, Size window);

// Where the main toolbar goes: its saved top-left corner while the toolbar
// there is seen on a monitor that is present now, else centred on the primary
// monitor.
// A saved left of -1 means "centred".
Point ToolbarPlace(const MonitorLayout& layout, Point saved, Size window);

// The rectangle a full-screen capture takes.
Rect FullScreenRect(const MonitorLayout& layout, FullScreenChoice choice, Point pointer);

// The parts of the area that no monitor covers, as disjoint rectangles
// relative to the area's top-left corner (a picture of the area fills them black).
std::vector<Rect> UncoveredParts(const MonitorLayout& layout, const Rect& area);

// A picture of the area with every part no monitor covers made black.
void BlackenUncovered(Image& picture, const MonitorLayout& layout, const Rect& area);

// A rectangle moved by (-origin.x, -origin.y).
Rect Offset(const Rect& r, Point origin);

// A size given at 96 DPI, at the given DPI (rounded to nearest).
int ScaleForDpi(int size96, int dpi);

}  // namespace hsc
