#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "settings/HotKeys.h"

namespace hsc {

// One hot-key slot as the Options dialog edits it: the key and modifier set it
// stores, and the text its edit field shows.
struct HotKeySlotEntry {
    std::uint8_t key = 0;
    std::uint8_t modifiers = 0;
    std::wstring shown;

    bool operator==(const HotKeySlotEntry&) const = default;
};

// The platform's name of a virtual key (KeyName in the program).
using KeyNameFunction = std::function<std::wstring(std::uint8_t virtualKey)>;

// The modifier keys held at a key event.
struct HeldKeys {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

// A key goes down in the slot's edit (WM_KEYDOWN and WM_SYSKEYDOWN alike: Alt
// combinations and F10 arrive as system keys). The modifier set becomes the
// held modifiers; Ctrl, Alt or Shift alone show their prefix ("Ctrl + ") and
// keep the key; any other key is stored and shown after the prefix.
HotKeySlotEntry OnHotKeyDown(const HotKeySlotEntry& slot, std::uint8_t virtualKey, HeldKeys held,
                             const KeyNameFunction& keyName);

// A key comes up (WM_KEYUP and WM_SYSKEYUP). An edit that shows only modifiers,
// or nothing, is emptied and its slot stored as deleted, so OK never saves a
// pair the user cannot see.
HotKeySlotEntry OnHotKeyUp(const HotKeySlotEntry& slot);

// The Delete button: key and modifier set 255, nothing shown.
HotKeySlotEntry DeletedHotKeyEntry();

// The Default button: F12 down to F7 for slots 0..5, no modifiers.
HotKeySlotEntry DefaultHotKeyEntry(int slot, const KeyNameFunction& keyName);

// Slot i of the table as its edit shows it, and stored back into the table.
HotKeySlotEntry HotKeyEntryOf(const HotKeyTable& table, int slot, const KeyNameFunction& keyName);
void StoreHotKeyEntry(HotKeyTable& table, int slot, const HotKeySlotEntry& entry);

}  // namespace hsc
