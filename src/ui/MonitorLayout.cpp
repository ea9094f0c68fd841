/*
 * Answers placement questions from a plain MonitorLayout value. It finds which monitor holds or is
 * nearest a point or rectangle, the box around all monitors, where a window goes, and which parts
 * of a capture area lie on no monitor. Each function reads only the layout it is given and keeps
 * no state, so a fixed layout gives the same answers as the system's. Rectangles are half-open:
 * right and bottom are one past the last pixel, which the distance helpers rely on.
 */
#include "ui/MonitorLayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace hsc {

namespace {

// A point on the right or bottom edge lies outside, so two monitors sharing an edge never both
// hold it.
bool Contains(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Squared distance from the point to the nearest pixel of the rectangle.
std::int64_t DistanceSquared(const Rect& r, Point p) {
    // Measured to the last pixel column, right - 1: for bounds {0, 0, 100, 100} and point (105,
    // 50), dx is 105 - 99 = 6 and dy is 0, giving 36.
    const std::int64_t dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - (r.right - 1) : 0;
    const std::int64_t dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - (r.bottom - 1) : 0;
    return dx * dx + dy * dy;
}

std::int64_t DistanceSquared(const Rect& a, const Rect& b) {
    // The gap is counted between nearest pixels: a at {0, 0, 100, 100} and b with left 103 give dx
    // = 103 - 100 + 1 = 4; rectangles that only touch give 1, overlapping ones 0.
    const std::int64_t dx = b.right <= a.left ? a.left - b.right + 1 : a.right <= b.left ? b.left - a.right + 1 : 0;
    const std::int64_t dy = b.bottom <= a.top ? a.top - b.bottom + 1 : a.bottom <= b.top ? b.top - a.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

std::int64_t Area(const Rect& r) {
    return r.Empty() ? 0 : static_cast<std::int64_t>(r.Width()) * r.Height();
}

}  // namespace

Rect VirtualScreen(const MonitorLayout& layout) {
    if (layout.monitors.empty()) return {};
    // Starts from the first monitor, not an empty rectangle, so (0, 0) is not pulled into the
    // result when no monitor reaches it.
    Rect all = layout.monitors.front().bounds;
    for (const MonitorInfo& m : layout.monitors) {
        all.left = std::min(all.left, m.bounds.left);
        all.top = std::min(all.top, m.bounds.top);
        all.right = std::max(all.right, m.bounds.right);
        all.bottom = std::max(all.bottom, m.bounds.bottom);
    }
    return all;
}

const MonitorInfo* PrimaryMonitor(const MonitorLayout& layout) {
    for (const MonitorInfo& m : layout.monitors)
        if (m.primary) return &m;
    return layout.monitors.empty() ? nullptr : &layout.monitors.front();
}

const MonitorInfo* MonitorAt(const MonitorLayout& layout, Point p) {
    for (const MonitorInfo& m : layout.monitors)
        if (Contains(m.bounds, p)) return &m;
    return nullptr;
}

const MonitorInfo* MonitorNearestPoint(const MonitorLayout& layout, Point p) {
    const MonitorInfo* best = nullptr;
    // Strict less-than keeps the earlier monitor on a tie; a point on a monitor has distance 0.
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (const MonitorInfo& m : layout.monitors) {
        const std::int64_t d = DistanceSquared(m.bounds, p);
        if (d < bestDistance) best = &m, bestDistance = d;
    }
    return best;
}

const MonitorInfo* MonitorNearestRect(const MonitorLayout& layout, const Rect& r) {
    const MonitorInfo* best = nullptr;
    // Starting at zero lets only a real overlap count, so a rectangle on no monitor falls to the
    // distance pass, and an empty layout gives null.
    std::int64_t bestArea = 0;
    for (const MonitorInfo& m : layout.monitors) {
        const std::int64_t a = Area(Intersection(m.bounds, r));
        if (a > bestArea) best = &m, bestArea = a;
    }
    if (best) return best;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (const MonitorInfo& m : layout.monitors) {
        const std::int64_t d = DistanceSquared(m.bounds, r);
        if (d < bestDistance) best = &m, bestDistance = d;
    }
    return best;
}

Point KeepInside(const Rect& area, Size window, Point wanted) {
    Point p = wanted;
    // Right and bottom are pulled in first, then left and top, so left and top win for an
    // oversized window: area {0, 0, 800, 600}, width 1000, wanted x 50 gives -200, then 0.
    if (p.x + window.width > area.right) p.x = area.right - window.width;
    if (p.y + window.height > area.bottom) p.y = area.bottom - window.height;
    if (p.x < area.left) p.x = area.left;
    if (p.y < area.top) p.y = area.top;
    return p;
}

Point CentreIn(const Rect& area, Size window) {
    // Area 1920 wide, window 400: left + 760; a larger window gets a negative offset and hangs
    // over both sides equally.
    return {area.left + (area.Width() - window.width) / 2, area.top + (area.Height() - window.height) / 2};
}

Point ToolbarPlace(const MonitorLayout& layout, Point saved, Size window) {
    const Rect placed{saved.x, saved.y, saved.x + window.width, saved.y + window.height};
    if (saved.x != -1)
        for (const MonitorInfo& m : layout.monitors)
            if (!Intersection(m.bounds, placed).Empty()) return saved;
    const MonitorInfo* primary = PrimaryMonitor(layout);
    return primary ? CentreIn(primary->bounds, window) : Point{};
}

Rect FullScreenRect(const MonitorLayout& layout, FullScreenChoice choice, Point pointer) {
    switch (choice) {
        case FullScreenChoice::AllScreens: return VirtualScreen(layout);
        // With an empty layout the break leads to the primary fallback, which then gives an empty
        // Rect.
        case FullScreenChoice::UnderPointer:
            if (const MonitorInfo* m = MonitorNearestPoint(layout, pointer)) return m->bounds;
            break;
        case FullScreenChoice::Primary: break;
    }
    const MonitorInfo* primary = PrimaryMonitor(layout);
    return primary ? primary->bounds : Rect{};
}

std::vector<Rect> UncoveredParts(const MonitorLayout& layout, const Rect& area) {
    // Cut the area into bands between every top and bottom edge, and each band
    // into runs between every left and right edge; a cell no monitor covers is
    // uncovered. Neighbouring uncovered cells in a band are joined.
    std::vector<int> ys{area.top, area.bottom}, xs{area.left, area.right};
    // Only monitor edges clipped to the area become cut lines, so each cell is covered wholly or
    // not at all.
    for (const MonitorInfo& m : layout.monitors) {
        const Rect b = Intersection(m.bounds, area);
        if (b.Empty()) continue;
        ys.insert(ys.end(), {b.top, b.bottom});
        xs.insert(xs.end(), {b.left, b.right});
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Rect> parts;
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const Point probe{xs[i], ys[j]};
            // One corner probe decides the whole cell. Area {0, 0, 3840, 1080} with one monitor
            // {0, 0, 1920, 1080}: xs is 0, 1920, 3840, the probe (1920, 0) is on no monitor,
            // giving part {1920, 0, 3840, 1080}.
            if (MonitorAt(layout, probe)) continue;
            const Rect cell{xs[i] - area.left, ys[j] - area.top, xs[i + 1] - area.left, ys[j + 1] - area.top};
            // A cell joins only the part directly to its left in the same band, so the parts stay
            // disjoint.
            if (!parts.empty() && parts.back().top == cell.top && parts.back().right == cell.left)
                parts.back().right = cell.right;
            else
                parts.push_back(cell);
        }
    }
    return parts;
}

void BlackenUncovered(Image& picture, const MonitorLayout& layout, const Rect& area) {
    for (const Rect& part : UncoveredParts(layout, area)) {
        // The picture is taken to start at the area's top-left; clipping keeps the fill inside the
        // picture when it is smaller than the area.
        const Rect inside = Intersection(part, {0, 0, picture.width, picture.height});
        for (int y = inside.top; y < inside.bottom; ++y)
            std::fill(picture.Row(y) + inside.left, picture.Row(y) + inside.right, 0u);
    }
}

Rect Offset(const Rect& r, Point origin) {
    return {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

int ScaleForDpi(int size96, int dpi) {
    const long long scaled = static_cast<long long>(size96) * dpi;
    // Rounds half away from zero: 15 at 120 DPI is 18.75, and (1800 + 48) / 96 gives 19; -15 gives
    // -19. The long long product cannot overflow.
    return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : -((-scaled + 48) / 96));
}

}  // namespace hsc
