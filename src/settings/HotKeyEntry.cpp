/*
 * Turns the Options dialog's key events and buttons into new slot entries, and moves entries
 * between a HotKeyTable and the edit fields. Every function returns a new entry by value; keyName
 * supplies the shown key names, and only key and modifiers reach the table.
 */
#include "settings/HotKeyEntry.h"

namespace hsc {

namespace {

// Shift, Ctrl and Alt are virtual keys 16, 17 and 18, so the range test in IsModifierKey covers
// all three.
constexpr std::uint8_t kShiftKey = 16;
constexpr std::uint8_t kAltKey = 18;
constexpr std::uint8_t kDeletedKey = 255;

bool IsModifierKey(std::uint8_t virtualKey) { return virtualKey >= kShiftKey && virtualKey <= kAltKey; }

std::uint8_t ModifierSet(HeldKeys held) {
    return static_cast<std::uint8_t>((held.ctrl ? kCtrl : 0) | (held.alt ? kAlt : 0) | (held.shift ? kShift : 0));
}

}  // namespace

HotKeySlotEntry OnHotKeyDown(const HotKeySlotEntry& slot, std::uint8_t virtualKey, HeldKeys held,
                             const KeyNameFunction& keyName) {
    HotKeySlotEntry next = slot;
    // The modifier set is replaced on each key down, not merged with the slot's.
    next.modifiers = ModifierSet(held);
    next.shown = ModifierPrefix(next.modifiers);
    // A slot holding F5 that gets Ctrl alone keeps key F5 with modifiers 1 and shows "Ctrl + ";
    // releasing then deletes it.
    if (!IsModifierKey(virtualKey)) {
        next.key = virtualKey;
        next.shown += keyName(virtualKey);
    }
    return next;
}

HotKeySlotEntry OnHotKeyUp(const HotKeySlotEntry& slot) {
    // Every modifier prefix ends in a blank; a key name never does.
    if (slot.shown.empty() || slot.shown.back() == L' ') return DeletedHotKeyEntry();
    return slot;
}

// Modifiers 255 make the rules and EntryPressed treat the slot as holding nothing.
HotKeySlotEntry DeletedHotKeyEntry() { return {kDeletedKey, kDeletedModifiers, L""}; }

HotKeySlotEntry DefaultHotKeyEntry(int slot, const KeyNameFunction& keyName) {
    const std::uint8_t key = DefaultHotKey(slot);
    return {key, 0, keyName(key)};
}

HotKeySlotEntry HotKeyEntryOf(const HotKeyTable& table, int slot, const KeyNameFunction& keyName) {
    const auto i = static_cast<std::size_t>(slot);
    const std::uint8_t key = table.keys[i];
    const std::uint8_t modifiers = table.modifiers[i];
    // For a deleted slot, modifiers 255 give no prefix, so only keyName(255) is shown.
    return {key, modifiers, HotKeyText(modifiers, keyName(key))};
}

// The shown text is not stored; it is rebuilt from key and modifiers.
void StoreHotKeyEntry(HotKeyTable& table, int slot, const HotKeySlotEntry& entry) {
    const auto i = static_cast<std::size_t>(slot);
    table.keys[i] = entry.key;
    table.modifiers[i] = entry.modifiers;
}

}  // namespace hsc
