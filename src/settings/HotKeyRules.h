#pragma once
#include <cstdint>
#include <string>

#include "settings/HotKeys.h"

namespace hsc {

// Why a key with a modifier set cannot be a hot key, in a short sentence that
// names it by `text` ("Ctrl + C"); empty when it may be one. Matched presses are
// kept from the program in front, so a hot key must never be a key that types,
// edits or moves the caret (unless Ctrl or Alt is held), nor a combination that
// the system and nearly every program use.
std::wstring HotKeyRefusal(std::uint8_t virtualKey, std::uint8_t modifiers, const std::wstring& text);

// Why slot 0..5 may not take the key with the modifier set: refused by the
// rules above, or another capture slot already holds it. Empty when it may.
std::wstring EntryRefusal(const HotKeyTable& table, int slot, std::uint8_t virtualKey, std::uint8_t modifiers,
                          const std::wstring& text);

// Why slot 0..5 of a stored table cannot be used: refused by the rules above or
// held by an earlier slot (of two slots with one key, the first keeps it).
// Empty when it is usable; a deleted slot is.
std::wstring SlotRefusal(const HotKeyTable& table, int slot, const std::wstring& text);

// The table as the hook library may have it: every slot with a refusal deleted.
HotKeyTable UsableHotKeys(const HotKeyTable& table);

}  // namespace hsc
