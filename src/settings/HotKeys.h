#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace hsc {

constexpr int kHotKeyCapacity = 99;
constexpr int kHotKeySlots = 6;  // one per capture command 0..5
constexpr std::uint8_t kDeletedModifiers = 255;

enum Modifier : std::uint8_t { kCtrl = 1, kAlt = 2, kShift = 4 };

// Parallel tables handed as they are to the hook library's SetList.
struct HotKeyTable {
    std::array<std::uint8_t, kHotKeyCapacity> keys{};
    std::array<std::uint8_t, kHotKeyCapacity> modifiers{};
    int count = 0;
};

// Entry i is pressed by a key with a modifier set: its key with exactly its
// modifier set. A deleted entry and an entry without a key never match.
bool EntryPressed(const HotKeyTable& table, int entry, std::uint8_t virtualKey, std::uint8_t modifiers);
// The first entry below the table's count that the key presses, or -1.
int FirstEntryPressed(const HotKeyTable& table, std::uint8_t virtualKey, std::uint8_t modifiers);

// Default key of slot 0..5: F12 down to F7, no modifiers; 0 for other slots.
std::uint8_t DefaultHotKey(int slot);

// Name of the capture action of slot 0..5 ("Full Screen Capture", ...); empty otherwise.
std::wstring HotKeyActionName(int slot);

// The character form of a key code in HotKey.ini ("A" for A, "{" for F12).
// Codes 128..255 become U+0080..U+00FF so that they read back unchanged; 0 is empty.
std::wstring HotKeyCodeToText(std::uint8_t code);
// Low 8 bits of the first character; 0 for an empty text.
std::uint8_t HotKeyTextToCode(const std::wstring& text);

// "Ctrl + ", "Alt + Shift + ", ... for modifier sets 1..7; empty otherwise.
std::wstring ModifierPrefix(std::uint8_t modifiers);
// Modifier prefix followed by the key's name.
std::wstring HotKeyText(std::uint8_t modifiers, const std::wstring& keyName);

}  // namespace hsc
