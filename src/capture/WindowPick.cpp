#include "capture/WindowPick.h"

namespace hsc {

namespace {

struct PickCode {
    std::uint32_t code;
    PickButton button;
};

constexpr PickCode kPickCodes[] = {
    {0x201, PickButton::Left},   // left button down, client area
    {0xA1, PickButton::Left},    // left button down, non-client area
    {0x204, PickButton::Right},  // right button down, client area
    {0x205, PickButton::Right},  // right button up, client area
    {0xA4, PickButton::Right},   // right button down, non-client area
    {0xA5, PickButton::Right},   // right button up, non-client area
};

}  // namespace

PickButton PickButtonOf(std::uint32_t code) {
    for (const PickCode& entry : kPickCodes)
        if (entry.code == code) return entry.button;
    return PickButton::None;
}

HookMouseAction DecideHookMouse(std::uint32_t code, bool autoScrolling) {
    const PickButton button = PickButtonOf(code);
    if (button == PickButton::None) return HookMouseAction::EndReports;
    if (autoScrolling) return HookMouseAction::StopScrolling;
    return button == PickButton::Left ? HookMouseAction::TakeWindow : HookMouseAction::CancelPick;
}

bool IsBrowserDocumentClass(std::wstring_view className) {
    return className == kBrowserDocumentClass;
}

PickRoute ChoosePickRoute(PickFlags& flags, bool hasVerticalScrollStyle, std::wstring_view className) {
    if (!flags.ScrollPick) return PickRoute::WindowCapture;
    flags.AutoScrolling = true;
    // A window with a scroll bar keeps ScrollPick; the next command sets it anew.
    if (hasVerticalScrollStyle) return PickRoute::ScrollCapture;
    flags.ScrollPick = false;
    return IsBrowserDocumentClass(className) ? PickRoute::ScrollCapture : PickRoute::WindowCapture;
}

HighlightTick AdvanceHighlight(int& tickCount, bool sameWindow) {
    HighlightTick tick;
    if (!sameWindow) {
        tick.erase = tick.adopt = tick.draw = true;
        tickCount = 0;
        return tick;
    }
    ++tickCount;
    if (tickCount == kHighlightHideTick) {
        tick.erase = true;
    } else if (tickCount >= kHighlightCycleTicks) {
        tickCount = 0;
        tick.erase = tick.draw = true;
    }
    return tick;
}

Rect WindowDeviceArea(const Rect& windowRect) {
    return {0, 0, windowRect.Width(), windowRect.Height()};
}

}  // namespace hsc
