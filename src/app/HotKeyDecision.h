#pragma once
#include <cstdint>

#include "app/Command.h"
#include "settings/HotKeys.h"

namespace hsc {

constexpr std::uint8_t kVkEscape = 27;

// The record and stop buttons of the video control bar, as the hot keys see them.
struct VideoBarButtons {
    bool recordEnabled = false;
    bool stopEnabled = false;
    bool stopCaptionIsStop = false;  // the stop button says "Stop"

    bool ReadyToRecord() const { return recordEnabled && !stopEnabled && stopCaptionIsStop; }
    bool Recording() const { return !recordEnabled && stopEnabled && stopCaptionIsStop; }
};

struct HotKeyContext {
    bool optionsShowing = false;
    bool commandIdle = true;
    Command currentCommand = Command::FullScreen;
    VideoBarButtons videoBar;
};

// A reported key event: the virtual-key code, the key data (bit 31 set on
// release) and the modifier set held when the report is handled.
struct KeyEvent {
    std::uint8_t virtualKey = 0;
    std::uint32_t keyData = 0;
    std::uint8_t modifiers = 0;
};

enum class HotKeyAction { None, RunCommand, ClickRecord, ClickStop };

struct HotKeyDecision {
    HotKeyAction action = HotKeyAction::None;
    Command command = Command::None;  // for RunCommand
    bool stopScrolling = false;  // clear AutoScrolling
};

bool IsKeyPress(const KeyEvent& event);

// Entry i matches a key press of its key with exactly its modifier set.
bool EntryMatches(const HotKeyTable& table, int entry, const KeyEvent& event);

// What a reported key does: start a command, toggle the video recording while
// the video bar is in use, or stop a running scroll capture with Esc.
HotKeyDecision DecideHotKey(const HotKeyTable& table, const KeyEvent& event, const HotKeyContext& context);

}  // namespace hsc
