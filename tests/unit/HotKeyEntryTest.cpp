#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "settings/HotKeyEntry.h"

namespace hsc {

void PrintTo(const HotKeySlotEntry& entry, std::ostream* os) {
    *os << int{entry.key} << "/" << int{entry.modifiers} << " \"";
    for (wchar_t c : entry.shown) *os << static_cast<char>(c);
    *os << "\"";
}

namespace {

constexpr std::uint8_t kShiftKey = 16, kCtrlKey = 17, kAltKey = 18;
constexpr std::uint8_t kF5 = 116, kF10 = 121, kF12 = 123;

// The platform's names as far as the tests need them; none for modifiers and unknown codes.
std::wstring FakeKeyName(std::uint8_t vk) {
    if (vk >= 112 && vk <= 123) return L"F" + std::to_wstring(vk - 111);
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::wstring(1, static_cast<wchar_t>(vk));
    return L"";
}

// One key event as the edit receives it (WM_KEYDOWN / WM_SYSKEYDOWN and the
// matching ups), with the modifiers held at that moment and the slot after it.
struct Step {
    bool down;
    std::uint8_t key;
    HeldKeys held;
    HotKeySlotEntry after;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

const HotKeySlotEntry kStart{kF12, 0, L"F12"};
const HotKeySlotEntry kDeleted{255, 255, L""};
constexpr HeldKeys kNone{};
constexpr HeldKeys kCtrlHeld{true, false, false};
constexpr HeldKeys kAltHeld{false, true, false};
constexpr HeldKeys kCtrlAltHeld{true, true, false};
constexpr HeldKeys kShiftHeld{false, false, true};

TEST(HotKeyEntry, KeyEventSequences) {
    const Sequence sequences[] = {
        {"Ctrl+Alt+F5",
         {{true, kCtrlKey, kCtrlHeld, {kF12, 1, L"Ctrl + "}},
          {true, kAltKey, kCtrlAltHeld, {kF12, 3, L"Ctrl + Alt + "}},
          {true, kF5, kCtrlAltHeld, {kF5, 3, L"Ctrl + Alt + F5"}},
          {false, kF5, kCtrlAltHeld, {kF5, 3, L"Ctrl + Alt + F5"}},
          {false, kAltKey, kCtrlHeld, {kF5, 3, L"Ctrl + Alt + F5"}},
          {false, kCtrlKey, kNone, {kF5, 3, L"Ctrl + Alt + F5"}}}},
        // Alt combinations come as system keys; the edit treats them alike.
        {"Alt+F5",
         {{true, kAltKey, kAltHeld, {kF12, 2, L"Alt + "}},
          {true, kF5, kAltHeld, {kF5, 2, L"Alt + F5"}},
          {false, kF5, kAltHeld, {kF5, 2, L"Alt + F5"}},
          {false, kAltKey, kNone, {kF5, 2, L"Alt + F5"}}}},
        {"F10", {{true, kF10, kNone, {kF10, 0, L"F10"}}, {false, kF10, kNone, {kF10, 0, L"F10"}}}},
        // Held, Ctrl shows its prefix; released alone it leaves the slot deleted,
        // not Ctrl with the old key under an empty edit.
        {"Ctrl alone",
         {{true, kCtrlKey, kCtrlHeld, {kF12, 1, L"Ctrl + "}},
          {true, kCtrlKey, kCtrlHeld, {kF12, 1, L"Ctrl + "}},  // auto-repeat
          {false, kCtrlKey, kNone, kDeleted}}},
        // A key released before its modifier: the combination stays.
        {"Shift+A, A released first",
         {{true, kShiftKey, kShiftHeld, {kF12, 4, L"Shift + "}},
          {true, 'A', kShiftHeld, {'A', 4, L"Shift + A"}},
          {false, 'A', kShiftHeld, {'A', 4, L"Shift + A"}},
          {false, kShiftKey, kNone, {'A', 4, L"Shift + A"}}}},
        // A key the platform has no name for shows nothing, so it is not kept.
        {"nameless key",
         {{true, 0xE8, kNone, {0xE8, 0, L""}}, {false, 0xE8, kNone, kDeleted}}},
        // Letting go of Ctrl+F5's Ctrl and pressing Shift starts a new combination.
        {"Ctrl+F5 then Shift",
         {{true, kF5, kCtrlHeld, {kF5, 1, L"Ctrl + F5"}},
          {false, kF5, kCtrlHeld, {kF5, 1, L"Ctrl + F5"}},
          {true, kShiftKey, {true, false, true}, {kF5, 5, L"Ctrl + Shift + "}},
          {false, kShiftKey, kCtrlHeld, kDeleted}}},
    };
    for (const auto& sequence : sequences) {
        HotKeySlotEntry slot = kStart;
        int i = 0;
        for (const Step& step : sequence.steps) {
            slot = step.down ? OnHotKeyDown(slot, step.key, step.held, FakeKeyName) : OnHotKeyUp(slot);
            EXPECT_EQ(slot, step.after) << sequence.name << ", step " << i;
            ++i;
        }
    }
}

TEST(HotKeyEntry, DeleteAndDefault) {
    EXPECT_EQ(DeletedHotKeyEntry(), kDeleted);
    const wchar_t* names[] = {L"F12", L"F11", L"F10", L"F9", L"F8", L"F7"};
    for (int slot = 0; slot < kHotKeySlots; ++slot) {
        const HotKeySlotEntry expected{static_cast<std::uint8_t>(kF12 - slot), 0, names[slot]};
        EXPECT_EQ(DefaultHotKeyEntry(slot, FakeKeyName), expected) << slot;
    }
}

TEST(HotKeyEntry, TableRoundTrip) {
    HotKeyTable table;
    table.count = 6;
    StoreHotKeyEntry(table, 4, {kF5, 3, L"Ctrl + Alt + F5"});
    StoreHotKeyEntry(table, 2, DeletedHotKeyEntry());
    EXPECT_EQ(table.keys[4], kF5);
    EXPECT_EQ(table.modifiers[4], 3);
    EXPECT_EQ(table.keys[2], 255);
    EXPECT_EQ(table.modifiers[2], 255);
    EXPECT_EQ(table.count, 6);
    EXPECT_EQ(HotKeyEntryOf(table, 4, FakeKeyName), (HotKeySlotEntry{kF5, 3, L"Ctrl + Alt + F5"}));
    EXPECT_EQ(HotKeyEntryOf(table, 2, FakeKeyName), kDeleted);
    // A deleted slot never matches a key press.
    EXPECT_EQ(FirstEntryPressed(table, 255, 255), -1);
}

}  // namespace
}  // namespace hsc
