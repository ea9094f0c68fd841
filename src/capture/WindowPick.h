#pragma once
#include <cstdint>
#include <string_view>

#include "image/Geometry.h"

namespace hsc {

// The decisions of a window pick: what a mouse report from the hook library
// does, which capture a click starts, and how the red frame blinks.

constexpr int kHighlightTimerInterval = 200;  // ms, Timer1 of the main window
constexpr int kHighlightHideTick = 3;         // ticks on one window until the frame is erased
constexpr int kHighlightCycleTicks = 6;       // ticks until it is drawn again
constexpr int kHighlightPenWidth = 5;
constexpr std::uint32_t kHighlightColour = 0x000000FF;  // red, as 0x00BBGGRR

inline constexpr wchar_t kBrowserDocumentClass[] = L"Internet Explorer_Server";

// The mouse message codes a pick acts on: left presses take the window, right
// presses and releases cancel, in client and non-client areas alike.
enum class PickButton { None, Left, Right };
PickButton PickButtonOf(std::uint32_t code);

enum class HookMouseAction {
    StopScrolling,  // a click during a scroll capture: clear AutoScrolling, nothing else
    EndReports,     // a code the pick does not act on: call SetLM, clear AutoScrolling
    CancelPick,     // stop Timer1, erase the highlight, finish the pick
    TakeWindow,     // stop Timer1, erase the highlight, sound, take the window under the cursor, finish
};
HookMouseAction DecideHookMouse(std::uint32_t code, bool autoScrolling);

enum class PickRoute { WindowCapture, ScrollCapture };

struct PickFlags {
    bool ScrollPick = false;
    bool AutoScrolling = false;
};

// Which capture a left click starts on window W, updating the flags as the
// click does: a scroll pick sets AutoScrolling and scrolls windows with a
// vertical scroll bar or browser documents; anything else is a window capture.
PickRoute ChoosePickRoute(PickFlags& flags, bool hasVerticalScrollStyle, std::wstring_view className);
bool IsBrowserDocumentClass(std::wstring_view className);

// One tick of the highlight timer. The window applies it in this order:
// erase the frame of HighlightedWindow (when there is one), make the window
// under the cursor HighlightedWindow, draw the frame on HighlightedWindow.
struct HighlightTick {
    bool erase = false;
    bool adopt = false;
    bool draw = false;
};
// tickCount is the Tag of Timer1; sameWindow tells whether the window under
// the cursor is HighlightedWindow.
HighlightTick AdvanceHighlight(int& tickCount, bool sameWindow);

// A window's rectangle in its own window device context: the red frame is
// drawn round it, and a window capture copies it.
Rect WindowDeviceArea(const Rect& windowRect);

}  // namespace hsc
