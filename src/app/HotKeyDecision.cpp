/*
 * Decides what one reported key does from the hot key table and the program's state, checked in a
 * fixed order. An open Options dialog takes every key. A video bar that is ready or recording
 * takes only the Video entry. Otherwise Esc during a scroll capture and any matching entry are
 * judged together.
 */
#include "app/HotKeyDecision.h"

namespace hsc {

namespace {
// Bit 31 of the key data is set on release.
constexpr std::uint32_t kReleaseBit = 0x80000000u;
}

bool IsKeyPress(const KeyEvent& event) { return (event.keyData & kReleaseBit) == 0; }

bool EntryMatches(const HotKeyTable& table, int entry, const KeyEvent& event) {
    return IsKeyPress(event) && EntryPressed(table, entry, event.virtualKey, event.modifiers);
}

HotKeyDecision DecideHotKey(const HotKeyTable& table, const KeyEvent& event, const HotKeyContext& context) {
    HotKeyDecision decision;
    if (context.optionsShowing) return decision;

    // While the bar is ready or recording, every other key, Esc included, returns before the later
    // checks.
    if (context.currentCommand == Command::Video) {
        const bool readyToRecord = context.videoBar.ReadyToRecord();
        if (readyToRecord || context.videoBar.Recording()) {
            if (EntryMatches(table, Tag(Command::Video), event))
                decision.action = readyToRecord ? HotKeyAction::ClickRecord : HotKeyAction::ClickStop;
            return decision;
        }
    }

    if (IsKeyPress(event) && event.virtualKey == kVkEscape && context.currentCommand == Command::Scroll)
        decision.stopScrolling = true;

    // Releases never match. The first matching entry becomes the command only while no command
    // runs: for example, entry 4 gives Video.
    const int entry = IsKeyPress(event) ? FirstEntryPressed(table, event.virtualKey, event.modifiers) : -1;
    if (entry >= 0 && context.commandIdle) {
        decision.action = HotKeyAction::RunCommand;
        decision.command = CommandOfTag(entry);
    }
    return decision;
}

}  // namespace hsc
