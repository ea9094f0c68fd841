/*
 * Decides which key-and-modifier pairs may serve as capture hot keys, answering with a refusal
 * sentence or an empty string. HotKeyRefusal applies the fixed rules; Refusal adds a duplicate
 * check over the first `others` slots. EntryRefusal checks a pair being entered against all six
 * slots, SlotRefusal checks a stored slot against earlier slots only, and UsableHotKeys deletes
 * each slot SlotRefusal refuses.
 */
#include "settings/HotKeyRules.h"

#include <algorithm>
#include <iterator>

namespace hsc {

namespace {

// Virtual-key codes the rules name.
enum : std::uint8_t {
    kBack = 0x08,
    kTab = 0x09,
    kReturn = 0x0D,
    kEscape = 0x1B,
    kSpace = 0x20,
    kPageUp = 0x21,  // .. Page Down, End, Home, the four arrows (0x28)
    kDown = 0x28,
    kInsert = 0x2D,
    kDelete = 0x2E,
    kDigit0 = 0x30,
    kDigit9 = 0x39,
    kLetterA = 0x41,
    kLetterZ = 0x5A,
    kNumpad0 = 0x60,  // .. the number pad's digits and operators (0x6F)
    kDivide = 0x6F,
    kF4 = 0x73,
    kOem1 = 0xBA,  // ; = , - . / `  (0xC0)
    kOem3 = 0xC0,
    kOem4 = 0xDB,  // [ \ ] ' and the 0xDF key
    kOem8 = 0xDF,
    kOem102 = 0xE2,
};

bool Within(std::uint8_t key, std::uint8_t first, std::uint8_t last) { return key >= first && key <= last; }

// Keys that type a character, edit text or move the caret.
bool TypesOrEdits(std::uint8_t key) {
    // Function keys (0x70 and up) lie in none of these ranges, so they pass even without
    // modifiers.
    return Within(key, kDigit0, kDigit9) || Within(key, kLetterA, kLetterZ) || Within(key, kNumpad0, kDivide) ||
           Within(key, kOem1, kOem3) || Within(key, kOem4, kOem8) || key == kOem102 || key == kSpace ||
           key == kReturn || key == kTab || key == kBack || key == kDelete || key == kInsert || key == kEscape ||
           Within(key, kPageUp, kDown);
}

struct Combination {
    std::uint8_t key;
    std::uint8_t modifiers;
};

// What the system and nearly every program answer.
constexpr Combination kCommonCombinations[] = {
    {kF4, kAlt},     {kTab, kAlt},     {kTab, kAlt | kShift}, {kEscape, kAlt}, {kEscape, kCtrl},
    {kEscape, kCtrl | kShift}, {'C', kCtrl}, {'V', kCtrl}, {'X', kCtrl}, {'Z', kCtrl}, {'Y', kCtrl},
    {'A', kCtrl},    {'S', kCtrl},     {'P', kCtrl},          {'F', kCtrl},    {'N', kCtrl},
    {'O', kCtrl},    {'W', kCtrl},
};

// A key of 0 or the deleted modifier set is an empty slot, never refused.
bool Holds(std::uint8_t virtualKey, std::uint8_t modifiers) {
    return virtualKey != 0 && modifiers != kDeletedModifiers;
}

}  // namespace

std::wstring HotKeyRefusal(std::uint8_t virtualKey, std::uint8_t modifiers, const std::wstring& text) {
    if (!Holds(virtualKey, modifiers)) return L"";
    const bool common = std::any_of(std::begin(kCommonCombinations), std::end(kCommonCombinations),
                                    [&](const Combination& c) { return c.key == virtualKey && c.modifiers == modifiers; });
    // Checked before the typing rule, so Ctrl + C gets this sentence.
    if (common) return text + L" is used by Windows and nearly every program.";
    // Shift alone does not help: Shift + A is refused, Alt + A allowed.
    if (TypesOrEdits(virtualKey) && (modifiers & (kCtrl | kAlt)) == 0)
        return text + L" types or edits text: hold Ctrl or Alt with it, or choose a function key.";
    return L"";
}

namespace {

// The rules, then the slots below `others` but `slot` that hold the same key.
std::wstring Refusal(const HotKeyTable& table, int slot, std::uint8_t virtualKey, std::uint8_t modifiers,
                     const std::wstring& text, int others) {
    if (!Holds(virtualKey, modifiers)) return L"";
    std::wstring why = HotKeyRefusal(virtualKey, modifiers, text);
    if (!why.empty()) return why;
    for (int other = 0; other < others; ++other) {
        const auto j = static_cast<std::size_t>(other);
        // Stored deleted or keyless slots never match, since the candidate passed Holds.
        if (other != slot && table.keys[j] == virtualKey && table.modifiers[j] == modifiers)
            return text + L" is already the " + HotKeyActionName(other) + L" hot key.";
    }
    return L"";
}

}  // namespace

std::wstring EntryRefusal(const HotKeyTable& table, int slot, std::uint8_t virtualKey, std::uint8_t modifiers,
                          const std::wstring& text) {
    return Refusal(table, slot, virtualKey, modifiers, text, kHotKeySlots);
}

std::wstring SlotRefusal(const HotKeyTable& table, int slot, const std::wstring& text) {
    const auto i = static_cast<std::size_t>(slot);
    // Slots 1 and 3 both holding F9: slot 3 is told it is already the Window Capture hot key,
    // while slot 1 passes.
    return Refusal(table, slot, table.keys[i], table.modifiers[i], text, slot);
}

HotKeyTable UsableHotKeys(const HotKeyTable& table) {
    HotKeyTable usable = table;
    for (int slot = 0; slot < kHotKeySlots; ++slot) {
        // The text only fills the sentence; here only whether one exists matters.
        if (SlotRefusal(table, slot, L"").empty()) continue;
        // Marked deleted so EntryPressed ignores the slot; entries from kHotKeySlots on, and
        // count, are copied unchanged.
        usable.keys[static_cast<std::size_t>(slot)] = 0;
        usable.modifiers[static_cast<std::size_t>(slot)] = kDeletedModifiers;
    }
    return usable;
}

}  // namespace hsc
