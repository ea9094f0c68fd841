/*
 * Tests DecideHotKey, which takes a hot key table, one key event and a context, and returns an
 * action, a command and a stopScrolling flag. The cases check exact matching on key and modifiers
 * and that the first matching entry wins. They also check that deleted slots and slots at or past
 * count are skipped, that a busy command or the options dialog blocks everything, that Esc stops a
 * running Scroll command, and that the video key becomes ClickRecord or ClickStop in two states of
 * the video bar.
 */
#include <gtest/gtest.h>

#include "app/HotKeyDecision.h"

using namespace hsc;

namespace {

constexpr std::uint8_t kF12 = 123, kF11 = 122, kF8 = 119;
constexpr std::uint32_t kPressData = 0x00580001;  // scan code 0x58, repeat 1
constexpr std::uint32_t kReleaseData = 0xC0580001;

// Slot n holds key 123 - n with no modifiers, e.g. slot 4 holds 119 (F8). The tests tie slot
// indexes to commands: slot 0 FullScreen, slot 1 Window, slot 2 Scroll, slot 4 Video, slot 5
// Audio.
HotKeyTable DefaultTable() {
    HotKeyTable table;
    table.count = 6;
    for (int slot = 0; slot < 6; ++slot) table.keys[slot] = static_cast<std::uint8_t>(kF12 - slot);
    return table;
}

// Every press in these tests shares one data word, so only the key and the modifiers vary.
KeyEvent Press(std::uint8_t vk, std::uint8_t modifiers = 0) { return {vk, kPressData, modifiers}; }

}  // namespace

TEST(HotKeyDecision, MatchesExactKeyAndModifiersOfFirstEntry) {
    HotKeyTable table = DefaultTable();
    table.keys[2] = 'A';
    table.modifiers[2] = kCtrl | kShift;
    table.keys[3] = 'A';  // a later entry with the same key and modifiers never runs
    table.modifiers[3] = kCtrl | kShift;
    struct Case {
        KeyEvent event;
        Command command;
    } cases[] = {
        {Press(kF12), Command::FullScreen},
        {Press(kF11), Command::Window},
        {Press(kF12, kCtrl), Command::None},  // modifiers must match exactly
        {Press(kF12, kShift), Command::None},
        {Press('A', kCtrl | kShift), Command::Scroll},
        {Press('A', kCtrl), Command::None},
        {Press('A', kCtrl | kShift | kAlt), Command::None},
        {{kF12, kReleaseData, 0}, Command::None},  // releases never start anything
        {Press('Q'), Command::None},
    };
    // A default context must let commands start, since several cases here expect RunCommand with
    // it.
    HotKeyContext context;
    for (const auto& c : cases) {
        HotKeyDecision d = DecideHotKey(table, c.event, context);
        SCOPED_TRACE(testing::Message() << "vk " << int(c.event.virtualKey) << " mods " << int(c.event.modifiers));
        // A case expecting Command::None expects HotKeyAction::None; any other command expects
        // RunCommand.
        EXPECT_EQ(d.action, c.command == Command::None ? HotKeyAction::None : HotKeyAction::RunCommand);
        EXPECT_EQ(d.command, c.command);
        EXPECT_FALSE(d.stopScrolling);
    }
}

TEST(HotKeyDecision, AutoRepeatIsAPress) {
    KeyEvent repeat{kF12, 0x40580001, 0};  // previous-state bit set
    EXPECT_EQ(DecideHotKey(DefaultTable(), repeat, {}).command, Command::FullScreen);
}

TEST(HotKeyDecision, DeletedSlotsAndSlotsBeyondCountNeverMatch) {
    HotKeyTable table = DefaultTable();
    table.modifiers[0] = kDeletedModifiers;
    EXPECT_EQ(DecideHotKey(table, Press(kF12), {}).action, HotKeyAction::None);
    // A deleted slot whose key byte is also 255 must not match a reported 255 with modifiers 255.
    table.keys[1] = 255;
    table.modifiers[1] = kDeletedModifiers;
    EXPECT_EQ(DecideHotKey(table, {255, kPressData, 255}, {}).action, HotKeyAction::None);

    table = DefaultTable();
    table.count = 3;
    // With count 3, slot 4 still holds F8 but lies past the end, so F8 starts nothing.
    EXPECT_EQ(DecideHotKey(table, Press(kF8), {}).action, HotKeyAction::None);
    table.count = 0;
    EXPECT_EQ(DecideHotKey(table, Press(kF12), {}).action, HotKeyAction::None);
}

TEST(HotKeyDecision, BusyOrOptionsShowingStartsNothing) {
    HotKeyContext busy;
    busy.commandIdle = false;
    EXPECT_EQ(DecideHotKey(DefaultTable(), Press(kF12), busy).action, HotKeyAction::None);

    HotKeyContext options;
    options.optionsShowing = true;
    options.currentCommand = Command::Scroll;
    // Esc would stop a Scroll command in other contexts, so this shows the options check comes
    // first.
    HotKeyDecision d = DecideHotKey(DefaultTable(), Press(kVkEscape), options);
    EXPECT_EQ(d.action, HotKeyAction::None);
    EXPECT_FALSE(d.stopScrolling) << "not even Esc acts while the options dialog shows";
}

TEST(HotKeyDecision, EscStopsScrollingOnlyDuringScrollCommand) {
    HotKeyContext scrolling;
    scrolling.currentCommand = Command::Scroll;
    scrolling.commandIdle = false;
    // Esc stops scrolling even while the command is busy; the release of Esc does not.
    EXPECT_TRUE(DecideHotKey(DefaultTable(), Press(kVkEscape), scrolling).stopScrolling);
    EXPECT_FALSE(DecideHotKey(DefaultTable(), {kVkEscape, kReleaseData, 0}, scrolling).stopScrolling);

    HotKeyContext other;
    other.currentCommand = Command::Window;
    EXPECT_FALSE(DecideHotKey(DefaultTable(), Press(kVkEscape), other).stopScrolling);

    // Esc as a hot key still starts its command after stopping the scroll when idle.
    HotKeyTable table = DefaultTable();
    table.keys[5] = kVkEscape;
    scrolling.commandIdle = true;
    // With Esc also stored in slot 5 and the context idle, one press both stops the scroll and
    // starts slot 5's Audio command.
    HotKeyDecision d = DecideHotKey(table, Press(kVkEscape), scrolling);
    EXPECT_TRUE(d.stopScrolling);
    EXPECT_EQ(d.command, Command::Audio);
}

TEST(HotKeyDecision, VideoKeyTogglesRecordingWhileBarIsInUse) {
    HotKeyContext ready;
    ready.currentCommand = Command::Video;
    ready.commandIdle = false;
    // Only the two bar states {true, false, true} and {false, true, true} turn the video key into
    // a record or stop click.
    ready.videoBar = {true, false, true};
    HotKeyContext recording = ready;
    recording.videoBar = {false, true, true};

    // F8 is slot 4's key, the one the tests tie to the Video command.
    EXPECT_EQ(DecideHotKey(DefaultTable(), Press(kF8), ready).action, HotKeyAction::ClickRecord);
    EXPECT_EQ(DecideHotKey(DefaultTable(), Press(kF8), recording).action, HotKeyAction::ClickStop);
    // Other keys do nothing in these two states, even when idle.
    ready.commandIdle = true;
    EXPECT_EQ(DecideHotKey(DefaultTable(), Press(kF12), ready).action, HotKeyAction::None);
    EXPECT_EQ(DecideHotKey(DefaultTable(), {kF8, kReleaseData, 0}, recording).action, HotKeyAction::None);

    // Any other state of the bar falls through to the ordinary table.
    HotKeyContext saving = ready;
    // This bar state is neither of the two above, so F12 runs FullScreen from the table as usual.
    saving.videoBar = {true, true, false};
    EXPECT_EQ(DecideHotKey(DefaultTable(), Press(kF12), saving).command, Command::FullScreen);
}
