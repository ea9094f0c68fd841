/*
 * Lookups over the hot-key table and the text forms of keys: matching a press against entries,
 * each slot's default key and action name, a code's one-character form in the settings file, and
 * the modifier prefixes shown before key names.
 */
#include "settings/HotKeys.h"

#include <algorithm>

namespace hsc {

namespace {

// Defaults count down from it: slot 3 gets 123 − 3 = 120, F9.
constexpr std::uint8_t kVkF12 = 123;

// Indexed by slot, so the order must follow the capture commands.
constexpr const wchar_t* kActionNames[kHotKeySlots] = {
    L"Full Screen Capture", L"Window Capture", L"Scroll Capture", L"Shape Capture", L"Video Capture", L"Audio Capture",
};

// Indexed by the modifier set: Ctrl 1 + Alt 2 + Shift 4.
constexpr const wchar_t* kPrefixes[8] = {
    L"",         L"Ctrl + ",         L"Alt + ",         L"Ctrl + Alt + ",
    L"Shift + ", L"Ctrl + Shift + ", L"Alt + Shift + ", L"Ctrl + Alt + Shift + ",
};

}  // namespace

bool EntryPressed(const HotKeyTable& table, int entry, std::uint8_t virtualKey, std::uint8_t modifiers) {
    const auto i = static_cast<std::size_t>(entry);
    return table.keys[i] != 0 && table.modifiers[i] != kDeletedModifiers && table.keys[i] == virtualKey &&
           table.modifiers[i] == modifiers;
}

int FirstEntryPressed(const HotKeyTable& table, std::uint8_t virtualKey, std::uint8_t modifiers) {
    // A count outside 0..99 is clamped so the loop stays within the arrays.
    const int count = std::clamp(table.count, 0, kHotKeyCapacity);
    for (int i = 0; i < count; ++i)
        if (EntryPressed(table, i, virtualKey, modifiers)) return i;
    return -1;
}

std::uint8_t DefaultHotKey(int slot) {
    if (slot < 0 || slot >= kHotKeySlots) return 0;
    return static_cast<std::uint8_t>(kVkF12 - slot);
}

std::wstring HotKeyActionName(int slot) {
    if (slot < 0 || slot >= kHotKeySlots) return {};
    return kActionNames[slot];
}

std::wstring HotKeyCodeToText(std::uint8_t code) {
    if (code == 0) return {};
    // The code becomes the character of the same value: 0x7B gives U+007B, "{".
    return std::wstring(1, static_cast<wchar_t>(code));
}

std::uint8_t HotKeyTextToCode(const std::wstring& text) {
    if (text.empty()) return 0;
    // Characters above U+00FF lose their high bits: U+0141 reads as 0x41.
    return static_cast<std::uint8_t>(static_cast<unsigned>(text[0]) & 0xFFu);
}

std::wstring ModifierPrefix(std::uint8_t modifiers) {
    // Sets 8 and above, the deleted set 255 among them, have no prefix.
    if (modifiers >= 8) return {};
    return kPrefixes[modifiers];
}

std::wstring HotKeyText(std::uint8_t modifiers, const std::wstring& keyName) {
    return ModifierPrefix(modifiers) + keyName;
}

}  // namespace hsc
