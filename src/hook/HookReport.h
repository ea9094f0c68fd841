#pragma once
#include <array>
#include <cstdint>

#include "settings/HotKeys.h"

namespace hsc {

// Messages the hook library posts to its target window (WM_USER + 100, + 101).
constexpr unsigned kHookKeyMessage = 1124;
constexpr unsigned kHookMouseMessage = 1125;

// Flags of a low-level keyboard event.
constexpr std::uint32_t kLowLevelExtended = 0x01;
constexpr std::uint32_t kLowLevelInjected = 0x10;
constexpr std::uint32_t kLowLevelAltDown = 0x20;
constexpr std::uint32_t kLowLevelUp = 0x80;

// Mouse message codes as the low-level mouse hook gives them.
constexpr std::uint32_t kMouseMove = 0x200;
constexpr std::uint32_t kLeftButtonDown = 0x201;
constexpr std::uint32_t kLeftButtonUp = 0x202;
constexpr std::uint32_t kRightButtonDown = 0x204;
constexpr std::uint32_t kRightButtonUp = 0x205;
constexpr std::uint32_t kMiddleButtonDown = 0x207;
constexpr std::uint32_t kMiddleButtonUp = 0x208;
constexpr std::uint32_t kMouseWheel = 0x20A;
constexpr std::uint32_t kXButtonDown = 0x20B;
constexpr std::uint32_t kXButtonUp = 0x20C;
constexpr std::uint32_t kMouseHWheel = 0x20E;

// Keys seen down and not yet released, so a press of a key already down is
// reported as an auto-repeat; and the keys whose press was kept from the
// foreground program, so their release is kept from it too.
struct KeyboardState {
    std::array<bool, 256> down{};
    std::array<bool, 256> kept{};
};

// WPARAM and LPARAM of a key report, as WM_KEYDOWN/WM_KEYUP would carry them.
struct KeyReport {
    std::uint32_t virtualKey = 0;
    std::uint32_t keyData = 0;
};

// Key data: repeat count 1, scan code in bits 16..23, extended bit 24, Alt
// (context) bit 29, previous-state bit 30 (release or auto-repeat), transition
// bit 31 on release. Updates the down-state of the key.
KeyReport ReportKey(KeyboardState& state, std::uint32_t virtualKey, std::uint32_t scanCode,
                    std::uint32_t flags);

// Ctrl 1 + Alt 2 + Shift 4 as held now, left or right, from the keys seen down.
std::uint8_t HeldModifiers(const KeyboardState& state);

struct KeyDecision {
    KeyReport report;
    bool swallow = false;  // keep it from the program in the foreground
};

// Bits 25..27 of a reported press's key data (reserved in key messages): the
// modifier set held at the press, so the program need not read a key state
// that may have changed by the time it handles the report.
constexpr int kHeldModifiersShift = 25;
std::uint8_t HeldModifiersOf(std::uint32_t keyData);

// What to do with one low-level key event: it is always reported; a press
// that matches an entry of the hot key list (its key with exactly its
// modifiers, as held at the press) and the release of such a press are kept
// from the foreground program, which would otherwise act on the key too.
KeyDecision DecideKey(KeyboardState& state, const HotKeyTable& hotKeys, std::uint32_t virtualKey,
                      std::uint32_t scanCode, std::uint32_t flags);

enum MouseMode : int { kMouseOff = 0, kWindowPick = 1, kScrollPick = 2 };

struct MouseState {
    int mode = kMouseOff;
    // Presses kept from the target, so their releases are kept from it too.
    bool leftSwallowed = false;
    bool rightSwallowed = false;
};

struct MouseDecision {
    bool report = false;   // post it to the target
    bool swallow = false;  // keep it from the window under the cursor
};

// What to do with one low-level mouse message. Only the codes a pick acts on
// are reported (left press, right press and release), and only while a pick
// is on: any other reported code would end the pick, and a left release would
// stop the scroll capture that its own press just started. The reported
// clicks are swallowed, and so is the release of every swallowed press, even
// after the pick ended, so the target never sees half a click.
MouseDecision DecideMouse(MouseState& state, std::uint32_t message);

// A screen point packed as a mouse message's LPARAM: x in the low word, y in
// the high word, each as a signed 16-bit value.
std::uint32_t PackPoint(int x, int y);

}  // namespace hsc
