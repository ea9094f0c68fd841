/*
 * Tests the pure decisions behind the input hook. ReportKey turns low-level key flags plus a
 * per-key KeyboardState into key-message key data. DecideMouse says whether a mouse message is
 * reported and whether it is swallowed, by pick mode and by which buttons it swallowed earlier.
 * PackPoint packs coordinates, and DecideKey keeps hot-key presses, repeats and releases from the
 * foreground program and records the modifiers held at each press. Every sequence begins on a
 * fresh state, since each result depends on the steps before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hook/HookReport.h"

namespace hsc {
namespace {

// Virtual-key and scan-code pairs fed to the hook; kReleaseBit is the top bit of the key data.
constexpr std::uint32_t kF12 = 0x7B;
constexpr std::uint32_t kF12Scan = 0x58;
constexpr std::uint32_t kRightCtrl = 0xA3;
constexpr std::uint32_t kCtrlScan = 0x1D;
constexpr std::uint32_t kF4 = 0x73;
constexpr std::uint32_t kF4Scan = 0x3E;
constexpr std::uint32_t kReleaseBit = 0x80000000u;

// One hook call plus the key data it must yield.
struct KeyStep {
    std::uint32_t virtualKey;
    std::uint32_t scanCode;
    std::uint32_t flags;
    std::uint32_t expectedKeyData;
};

struct KeySequence {
    const char* name;
    std::vector<KeyStep> steps;
};

class KeyReportTest : public ::testing::TestWithParam<KeySequence> {};

// Each sequence runs through one fresh keyboard state, so auto-repeat and
// release bits depend on what came before in the same sequence.
TEST_P(KeyReportTest, KeyDataMatchesKeyMessages) {
    // A fresh state per sequence, so the first press of each key is never a repeat.
    KeyboardState state;
    const auto& steps = GetParam().steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        const KeyStep& step = steps[i];
        const KeyReport report = ReportKey(state, step.virtualKey, step.scanCode, step.flags);
        EXPECT_EQ(report.virtualKey, step.virtualKey) << "step " << i;
        EXPECT_EQ(report.keyData, step.expectedKeyData) << "step " << i << std::hex << " got 0x" << report.keyData;
    }
}

// From the expected values: the scan code sits in bits 16..23 and the low word is 1. A repeated
// press adds 0x40000000, a release adds 0xC0000000, the extended flag adds 0x01000000 and Alt adds
// 0x20000000. The last two sequences show the scan code cut to its low byte, and 0x17B sharing
// F12's state slot while its report keeps 0x17B.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyReportTest,
    ::testing::Values(
        KeySequence{"F12PressRelease",
                    {{kF12, kF12Scan, 0, 0x00580001u}, {kF12, kF12Scan, kLowLevelUp, 0xC0580001u}}},
        KeySequence{"F12AutoRepeatThenRelease",
                    {{kF12, kF12Scan, 0, 0x00580001u},
                     {kF12, kF12Scan, 0, 0x40580001u},
                     {kF12, kF12Scan, 0, 0x40580001u},
                     {kF12, kF12Scan, kLowLevelUp, 0xC0580001u},
                     {kF12, kF12Scan, 0, 0x00580001u}}},
        KeySequence{"InjectedIsLikeTyped",
                    {{kF12, kF12Scan, kLowLevelInjected, 0x00580001u},
                     {kF12, kF12Scan, kLowLevelInjected | kLowLevelUp, 0xC0580001u}}},
        KeySequence{"ExtendedRightCtrl",
                    {{kRightCtrl, kCtrlScan, kLowLevelExtended, 0x011D0001u},
                     {kRightCtrl, kCtrlScan, kLowLevelExtended | kLowLevelUp, 0xC11D0001u}}},
        KeySequence{"AltSetsContextBit",
                    {{kF4, kF4Scan, kLowLevelAltDown, 0x203E0001u},
                     {kF4, kF4Scan, kLowLevelAltDown | kLowLevelUp, 0xE03E0001u}}},
        KeySequence{"KeysRepeatIndependently",
                    {{kF12, kF12Scan, 0, 0x00580001u},
                     {kF4, kF4Scan, 0, 0x003E0001u},
                     {kF4, kF4Scan, kLowLevelUp, 0xC03E0001u},
                     {kF12, kF12Scan, 0, 0x40580001u}}},
        KeySequence{"ReleaseWithoutPressStillReleases",
                    {{kF12, kF12Scan, kLowLevelUp, 0xC0580001u}, {kF12, kF12Scan, 0, 0x00580001u}}},
        KeySequence{"ScanCodeKeepsLowByte", {{kF12, 0x1E058, 0, 0x00580001u}}},
        KeySequence{"CodeAbove255StaysInTable",
                    {{0x17B, kF12Scan, 0, 0x00580001u}, {kF12, kF12Scan, 0, 0x40580001u}}}),
    [](const ::testing::TestParamInfo<KeySequence>& info) { return std::string(info.param.name); });

// Only bit 31 separates a release from a press, since an auto-repeat press also sets bit 30.
TEST(KeyReport, ReleaseBitAloneTellsPressFromRelease) {
    KeyboardState state;
    EXPECT_EQ(ReportKey(state, kF12, kF12Scan, 0).keyData & kReleaseBit, 0u);
    EXPECT_EQ(ReportKey(state, kF12, kF12Scan, 0).keyData & kReleaseBit, 0u);  // auto-repeat is a press
    EXPECT_NE(ReportKey(state, kF12, kF12Scan, kLowLevelUp).keyData & kReleaseBit, 0u);
}

// Every mouse message code the decision is checked against.
const std::uint32_t kAllMouseMessages[] = {kMouseMove,       kLeftButtonDown,   kLeftButtonUp,
                                           kRightButtonDown, kRightButtonUp,    kMiddleButtonDown,
                                           kMiddleButtonUp,  kMouseWheel,       kXButtonDown,
                                           kXButtonUp,       kMouseHWheel};

// A default MouseState has reporting off, so every message passes through unreported.
TEST(MouseDecision, NothingIsReportedOrSwallowedWithReportingOff) {
    MouseState state;
    for (std::uint32_t message : kAllMouseMessages) {
        const MouseDecision decision = DecideMouse(state, message);
        EXPECT_FALSE(decision.report) << std::hex << message;
        EXPECT_FALSE(decision.swallow) << std::hex << message;
    }
}

// Codes that would end the pick without a result are never reported.
TEST(MouseDecision, MovesWheelsAndOtherButtonsNeverReportedDuringPick) {
    // The same rule holds in both pick modes.
    for (int mode : {kWindowPick, kScrollPick}) {
        MouseState state;
        state.mode = mode;
        for (std::uint32_t message : {kMouseMove, kMouseWheel, kMouseHWheel, kMiddleButtonDown, kMiddleButtonUp,
                                      kXButtonDown, kXButtonUp}) {
            const MouseDecision decision = DecideMouse(state, message);
            EXPECT_FALSE(decision.report) << "mode " << mode << std::hex << " message " << message;
            EXPECT_FALSE(decision.swallow) << "mode " << mode << std::hex << " message " << message;
        }
    }
}

struct MouseStep {
    int mode;  // set before the message, as SetMouse/SetLM would
    std::uint32_t message;
    bool report;
    bool swallow;
};

struct MouseSequence {
    const char* name;
    std::vector<MouseStep> steps;
};

class MouseSequenceTest : public ::testing::TestWithParam<MouseSequence> {};

// The mode is set before each message, so a sequence can turn the pick off between a press and its
// release.
TEST_P(MouseSequenceTest, ReportsAndSwallows) {
    MouseState state;
    const auto& steps = GetParam().steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        const MouseStep& step = steps[i];
        state.mode = step.mode;
        const MouseDecision decision = DecideMouse(state, step.message);
        EXPECT_EQ(decision.report, step.report) << "step " << i;
        EXPECT_EQ(decision.swallow, step.swallow) << "step " << i;
    }
}

// A press swallowed during a pick makes its release swallowed too, even after the pick ends, but
// only once. A release whose press was not swallowed passes unreported. In scroll pick the left
// release is swallowed without a report.
INSTANTIATE_TEST_SUITE_P(
    Cases, MouseSequenceTest,
    ::testing::Values(
        MouseSequence{"RightClickCancelsWindowPick",
                      {{kWindowPick, kRightButtonDown, true, true}, {kWindowPick, kRightButtonUp, true, true}}},
        MouseSequence{"RightReleaseAfterSetLMSwallowedNotReported",
                      {{kWindowPick, kRightButtonDown, true, true}, {kMouseOff, kRightButtonUp, false, true}}},
        // The left release would stop the scroll capture its press started.
        MouseSequence{"LeftClickReportsPressOnly",
                      {{kScrollPick, kLeftButtonDown, true, true}, {kScrollPick, kLeftButtonUp, false, true}}},
        MouseSequence{"LeftReleaseAfterSetLMSwallowed",
                      {{kWindowPick, kLeftButtonDown, true, true}, {kMouseOff, kLeftButtonUp, false, true}}},
        MouseSequence{"OnlyOneReleaseSwallowed",
                      {{kWindowPick, kRightButtonDown, true, true},
                       {kMouseOff, kRightButtonUp, false, true},
                       {kMouseOff, kRightButtonDown, false, false},
                       {kMouseOff, kRightButtonUp, false, false}}},
        // Pressed before the pick began: its press reached the target, so must its release.
        MouseSequence{"ReleaseOfPressBeforePickPassesUnreported",
                      {{kMouseOff, kRightButtonDown, false, false}, {kWindowPick, kRightButtonUp, false, false},
                       {kMouseOff, kLeftButtonDown, false, false}, {kWindowPick, kLeftButtonUp, false, false}}},
        MouseSequence{"ButtonsTrackedApart",
                      {{kWindowPick, kLeftButtonDown, true, true},
                       {kMouseOff, kRightButtonDown, false, false},
                       {kMouseOff, kRightButtonUp, false, false},
                       {kMouseOff, kLeftButtonUp, false, true}}},
        // A release lost while the button was swallowed is not held against the next click.
        MouseSequence{"PressOutsidePickForgetsLostRelease",
                      {{kWindowPick, kLeftButtonDown, true, true},
                       {kMouseOff, kLeftButtonDown, false, false},
                       {kMouseOff, kLeftButtonUp, false, false}}},
        MouseSequence{"NewPickAfterCancel",
                      {{kWindowPick, kRightButtonDown, true, true},
                       {kMouseOff, kRightButtonUp, false, true},
                       {kScrollPick, kLeftButtonDown, true, true},
                       {kMouseOff, kLeftButtonUp, false, true},
                       {kMouseOff, kLeftButtonDown, false, false}}}),
    [](const ::testing::TestParamInfo<MouseSequence>& info) { return std::string(info.param.name); });

// x fills the low word and y the high word, each as a 16-bit two's-complement value: 1279 is
// 0x04FF and 799 is 0x031F, and -1 becomes 0xFFFF.
TEST(PackPoint, SignedWordsLikeMouseMessages) {
    EXPECT_EQ(PackPoint(0, 0), 0u);
    EXPECT_EQ(PackPoint(1279, 799), 0x031F04FFu);
    EXPECT_EQ(PackPoint(-1, 5), 0x0005FFFFu);
    EXPECT_EQ(PackPoint(10, -2), 0xFFFE000Au);
    EXPECT_EQ(static_cast<std::int16_t>(PackPoint(-300, 0) & 0xFFFF), -300);
}

// Which key events the library keeps from the foreground program, with F12
// and Ctrl+Shift+A as hot keys and a deleted entry for F11.
TEST(KeyDecision, KeepsHotKeyPressesAndTheirReleasesFromTheForegroundProgram) {
    // Local key codes: 'A' with its scan code, left Shift and F11.
    constexpr std::uint32_t kA = 'A', kAScan = 0x1E, kLeftShift = 0xA0, kShiftScan = 0x2A, kF11 = 0x7A;
    HotKeyTable hotKeys;
    // Three entries, parallel by index: F12 with no modifiers, A with Ctrl+Shift, and F11 marked
    // deleted.
    hotKeys.count = 3;
    hotKeys.keys = {static_cast<std::uint8_t>(kF12), static_cast<std::uint8_t>(kA), static_cast<std::uint8_t>(kF11)};
    hotKeys.modifiers = {0, kCtrl | kShift, kDeletedModifiers};
    struct Step {
        std::uint32_t virtualKey;
        std::uint32_t flags;
        bool swallowed;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"hot key, its repeat and its release", {{kF12, 0, true}, {kF12, 0, true}, {kF12, kLowLevelUp, true}}},
        {"a key that is no hot key", {{kF4, 0, false}, {kF4, kLowLevelUp, false}}},
        {"modifiers must match exactly",
         {{kRightCtrl, 0, false}, {kF12, 0, false}, {kF12, kLowLevelUp, false}, {kRightCtrl, kLowLevelUp, false}}},
        {"left and right modifiers count alike",
         {{kRightCtrl, 0, false},
          {kLeftShift, 0, false},
          {kA, 0, true},
          {kRightCtrl, kLowLevelUp, false},
          {kA, kLowLevelUp, true},
          {kLeftShift, kLowLevelUp, false},
          {kA, 0, false}}},
        {"a deleted entry keeps nothing", {{kF11, 0, false}, {kF11, kLowLevelUp, false}}},
        {"a release whose press went through goes through", {{kF12, kLowLevelUp, false}}},
    };
    // Each case starts from a fresh KeyboardState, so held modifiers and swallowed presses never
    // leak between cases.
    for (const Case& c : cases) {
        KeyboardState state;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            // F12 and A get their own scan codes; every other key gets the Shift scan code.
            const std::uint32_t scan = step.virtualKey == kF12 ? kF12Scan : step.virtualKey == kA ? kAScan : kShiftScan;
            const KeyDecision decision = DecideKey(state, hotKeys, step.virtualKey, scan, step.flags);
            EXPECT_EQ(decision.swallow, step.swallowed) << c.name << ", step " << i;
            EXPECT_EQ(decision.report.virtualKey, step.virtualKey) << c.name << ", step " << i;
        }
    }
}

// The held modifiers travel in three bits at kHeldModifiersShift, read back by HeldModifiersOf.
TEST(KeyDecision, APressCarriesTheModifiersHeldAtIt) {
    constexpr std::uint32_t kA = 'A', kAScan = 0x1E, kLeftShift = 0xA0, kShiftScan = 0x2A;
    KeyboardState state;
    const HotKeyTable none;
    EXPECT_EQ(HeldModifiersOf(DecideKey(state, none, kF12, kF12Scan, 0).report.keyData), 0);
    // F12 is released here so it does not count as still held.
    DecideKey(state, none, kF12, kF12Scan, kLowLevelUp);
    DecideKey(state, none, kRightCtrl, kCtrlScan, kLowLevelExtended);
    DecideKey(state, none, kLeftShift, kShiftScan, 0);
    const KeyDecision chord = DecideKey(state, none, kA, kAScan, 0);
    EXPECT_EQ(HeldModifiersOf(chord.report.keyData), kCtrl | kShift);
    // The rest of the key data is the key message's.
    EXPECT_EQ(chord.report.keyData & ~(7u << kHeldModifiersShift), 0x001E0001u);
    DecideKey(state, none, kRightCtrl, kCtrlScan, kLowLevelExtended | kLowLevelUp);
    // After right Ctrl is released only Shift remains, so the next press of A carries kShift
    // alone.
    EXPECT_EQ(HeldModifiersOf(DecideKey(state, none, kA, kAScan, 0).report.keyData), kShift);
}

}  // namespace
}  // namespace hsc
