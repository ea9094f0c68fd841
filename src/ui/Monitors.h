#pragma once
#include <windows.h>

#include <utility>

#include "ui/MonitorLayout.h"

namespace hsc {

// Where the monitors are now. The program asks the system; a test hands in a
// fixed layout of several monitors that the machine it runs on may not have.
class MonitorSource {
public:
    virtual ~MonitorSource() = default;
    virtual MonitorLayout Layout() const = 0;
};

// EnumDisplayMonitors, GetMonitorInfoW and the monitor's effective DPI.
class SystemMonitors final : public MonitorSource {
public:
    MonitorLayout Layout() const override;
};

class FixedMonitors final : public MonitorSource {
public:
    explicit FixedMonitors(MonitorLayout layout) : layout_(std::move(layout)) {}
    MonitorLayout Layout() const override { return layout_; }

private:
    MonitorLayout layout_;
};

inline RECT ToRECT(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
inline Rect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The mouse pointer on the virtual screen.
Point PointerPosition();

// Moves the window (its size kept) to the middle of the monitor under the
// anchor (the nearest one when the anchor is on none), then the least needed
// to lie inside that monitor's work area. insertAfter as SetWindowPos takes
// it; nullptr keeps the z-order.
void CentreOnMonitor(HWND window, const MonitorLayout& layout, Point anchor, HWND insertAfter = nullptr);

// A window shown again: it stays where it is while it is on the monitor under
// the anchor; on another monitor it is centred on the anchor's monitor as
// CentreOnMonitor does.
void BringOntoMonitor(HWND window, const MonitorLayout& layout, Point anchor);

}  // namespace hsc
