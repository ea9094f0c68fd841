#include <gtest/gtest.h>

#include <map>
#include <string>

#include "capture/WindowPick.h"

using namespace hsc;

TEST(WindowPick, ReportedCodeDecidesCaptureCancelStopOrEnd) {
    struct Case {
        std::uint32_t code;
        PickButton button;
        HookMouseAction picking;    // AutoScrolling clear: a pick is waiting for its click
        HookMouseAction scrolling;  // AutoScrolling set: a scroll capture is running
    } cases[] = {
        {0x201, PickButton::Left, HookMouseAction::TakeWindow, HookMouseAction::StopScrolling},
        {0xA1, PickButton::Left, HookMouseAction::TakeWindow, HookMouseAction::StopScrolling},
        {0x204, PickButton::Right, HookMouseAction::CancelPick, HookMouseAction::StopScrolling},
        {0x205, PickButton::Right, HookMouseAction::CancelPick, HookMouseAction::StopScrolling},
        {0xA4, PickButton::Right, HookMouseAction::CancelPick, HookMouseAction::StopScrolling},
        {0xA5, PickButton::Right, HookMouseAction::CancelPick, HookMouseAction::StopScrolling},
        // Anything else, a left release included, ends the reports in either state.
        {0x202, PickButton::None, HookMouseAction::EndReports, HookMouseAction::EndReports},
        {0xA2, PickButton::None, HookMouseAction::EndReports, HookMouseAction::EndReports},
        {0x200, PickButton::None, HookMouseAction::EndReports, HookMouseAction::EndReports},
        {0x206, PickButton::None, HookMouseAction::EndReports, HookMouseAction::EndReports},
        {0x207, PickButton::None, HookMouseAction::EndReports, HookMouseAction::EndReports},
        {0x20A, PickButton::None, HookMouseAction::EndReports, HookMouseAction::EndReports},
        {0xA0, PickButton::None, HookMouseAction::EndReports, HookMouseAction::EndReports},
        {0, PickButton::None, HookMouseAction::EndReports, HookMouseAction::EndReports},
        {0x10201, PickButton::None, HookMouseAction::EndReports, HookMouseAction::EndReports},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << c.code);
        EXPECT_EQ(PickButtonOf(c.code), c.button);
        EXPECT_EQ(DecideHookMouse(c.code, false), c.picking);
        EXPECT_EQ(DecideHookMouse(c.code, true), c.scrolling);
    }
}

TEST(WindowPick, LeftClickRouteAndFlags) {
    const std::wstring browser = kBrowserDocumentClass;
    struct Case {
        bool scrollPick;
        bool verticalScroll;
        std::wstring className;
        PickRoute route;
        bool scrollPickAfter;
        bool autoScrollingAfter;
    } cases[] = {
        // A window pick takes the window whatever it is.
        {false, true, browser, PickRoute::WindowCapture, false, false},
        {false, false, L"Edit", PickRoute::WindowCapture, false, false},
        // A scroll pick scrolls windows with the style (keeping ScrollPick) and browser documents.
        {true, true, L"Edit", PickRoute::ScrollCapture, true, true},
        {true, true, browser, PickRoute::ScrollCapture, true, true},
        {true, false, browser, PickRoute::ScrollCapture, false, true},
        // Otherwise it falls back to a window capture (which clears AutoScrolling itself).
        {true, false, L"Button", PickRoute::WindowCapture, false, true},
        {true, false, L"internet explorer_server", PickRoute::WindowCapture, false, true},
        {true, false, browser + L"2", PickRoute::WindowCapture, false, true},
        {true, false, L"", PickRoute::WindowCapture, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scrollPick << c.verticalScroll << " class "
                                        << testing::PrintToString(c.className));
        PickFlags flags{c.scrollPick, false};
        EXPECT_EQ(ChoosePickRoute(flags, c.verticalScroll, c.className), c.route);
        EXPECT_EQ(flags.ScrollPick, c.scrollPickAfter);
        EXPECT_EQ(flags.AutoScrolling, c.autoScrollingAfter);
    }
}

TEST(WindowPick, FrameBlinksSixHundredMillisecondsOnAndOffAndFollowsTheCursor) {
    // Windows are letters; 0 is none. The frame of each window is on or off.
    char highlighted = 0;
    int tickCount = 0;
    std::map<char, bool> frame;
    auto tick = [&](char underCursor) {
        HighlightTick t = AdvanceHighlight(tickCount, underCursor == highlighted);
        if (t.erase && highlighted) frame[highlighted] = false;
        if (t.adopt) highlighted = underCursor;
        if (t.draw && highlighted) frame[highlighted] = true;
    };

    std::string shownOnA;  // one letter per 200 ms tick
    for (int i = 0; i < 13; ++i) {
        tick('A');
        shownOnA += frame['A'] ? '#' : '.';
    }
    EXPECT_EQ(shownOnA, "###...###...#");
    EXPECT_EQ(kHighlightTimerInterval * kHighlightHideTick, 600);

    // The cursor moves on while A's frame is on: A is cleaned, B gets the frame at once.
    tick('B');
    EXPECT_FALSE(frame['A']);
    EXPECT_TRUE(frame['B']);
    EXPECT_EQ(highlighted, 'B');
    EXPECT_EQ(tickCount, 0);
    tick('B');
    tick('B');
    tick('B');
    EXPECT_FALSE(frame['B']);
    // Moving to A while B's frame is off restarts the blink on A.
    tick('A');
    EXPECT_FALSE(frame['B']);
    EXPECT_TRUE(frame['A']);
    tick('A');
    tick('A');
    EXPECT_TRUE(frame['A']);
    tick('A');
    EXPECT_FALSE(frame['A']);
}

TEST(WindowPick, FrameAndCaptureCoverTheWholeWindowRectangle) {
    EXPECT_EQ(WindowDeviceArea({100, 50, 400, 300}), (Rect{0, 0, 300, 250}));
    EXPECT_EQ(WindowDeviceArea({-8, -8, 1288, 808}), (Rect{0, 0, 1296, 816}));  // a maximised window
}
