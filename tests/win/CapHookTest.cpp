#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "app/HookLibrary.h"

// CapHook.dll sits beside this test exe, where the library search finds it.
namespace hsc {
namespace {

constexpr UINT kKeyReport = 1124;
constexpr UINT kMouseReport = 1125;
constexpr UINT kControl = WM_APP + 7;
constexpr WORD kF12 = VK_F12;
constexpr WORD kF12Scan = 0x58;
constexpr ULONGLONG kGenerousMs = 10000;
constexpr ULONGLONG kQuietMs = 300;

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CapHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"CapHookTestTarget";
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&windowClass);
        window_ = CreateTarget(100, 100);
        other_ = CreateTarget(400, 100);
        ASSERT_NE(window_, nullptr);
        ASSERT_NE(other_, nullptr);

        // A Wine desktop that has just started may drop the first input
        // events; wait until injected input reaches the window, hook or not.
        PointAtWindow();
        bool inputFlows = false;
        for (int step = 0; !inputFlows && step < 50; ++step) {
            Mouse(MOUSEEVENTF_MOVE, step % 2 ? -1 : 1);
            inputFlows = Pump([&] { return !Messages(window_, WM_MOUSEMOVE).empty(); }, 200);
        }
        ASSERT_TRUE(inputFlows) << "injected input never reached the test window";
        received_.clear();

        library_ = HookLibrary::Load();
        ASSERT_TRUE(library_) << "CapHook.dll not found beside the test exe";
        ASSERT_TRUE(library_.HasSetHook());
        library_.SetHook(window_);
    }

    void TearDown() override {
        library_.RemoveHook();
        if (window_) DestroyWindow(window_);
        if (other_) DestroyWindow(other_);
        Pump([] { return false; }, 0);
    }

    static HWND CreateTarget(int x, int y) {
        HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, L"CapHookTestTarget", L"hook target", WS_POPUP | WS_VISIBLE, x,
                                    y, 200, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (hwnd) UpdateWindow(hwnd);
        return hwnd;
    }

    // Runs messages, recording those of our windows, until done() or timeoutMs.
    bool Pump(const std::function<bool()>& done, ULONGLONG timeoutMs) {
        const ULONGLONG start = GetTickCount64();
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.hwnd == window_ || msg.hwnd == other_)
                    received_.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam});
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (done()) return true;
            const ULONGLONG elapsed = GetTickCount64() - start;
            if (elapsed >= timeoutMs) return false;
            const auto wait = static_cast<DWORD>(std::min<ULONGLONG>(50, timeoutMs - elapsed));
            MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
        }
    }

    std::vector<Received> Messages(HWND window, UINT message) const {
        std::vector<Received> found;
        for (const Received& r : received_)
            if (r.window == window && r.message == message) found.push_back(r);
        return found;
    }

    bool WaitFor(HWND window, UINT message, size_t count) {
        return Pump([&] { return Messages(window, message).size() >= count; }, kGenerousMs);
    }

    // Posts a message of our own and runs messages until it arrives, then a
    // little longer, so reports the hook posted before it have certainly come.
    void Settle() {
        const size_t before = Messages(window_, kControl).size();
        PostMessageW(window_, kControl, 0, 0);
        ASSERT_TRUE(WaitFor(window_, kControl, before + 1));
        Pump([] { return false; }, kQuietMs);
    }

    static void Key(WORD vk, WORD scan, bool release) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = scan;
        input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
        ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
    }

    static void Mouse(DWORD flags, LONG dx = 0) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = dx;
        input.mi.dwFlags = flags;
        ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
    }

    static void PressAndReleaseF12() {
        Key(kF12, kF12Scan, false);
        Key(kF12, kF12Scan, true);
    }

    // Puts the cursor in the middle of the first target window.
    POINT PointAtWindow() {
        RECT rect;
        GetWindowRect(window_, &rect);
        POINT center{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        SetCursorPos(center.x, center.y);
        return center;
    }

    // A pick whose press was reported and swallowed, then ended: the press's release is still due.
    void EndPickOwingARelease(PickMode mode, DWORD press) {
        PointAtWindow();
        library_.SetMouse(mode);
        Mouse(press);
        ASSERT_TRUE(WaitFor(window_, kMouseReport, 1));
        library_.SetLM();
    }

    static bool IsRelease(LPARAM keyData) { return (static_cast<DWORD>(keyData) & 0x80000000u) != 0; }

    HWND window_ = nullptr;
    HWND other_ = nullptr;
    HookLibrary library_;
    std::vector<Received> received_;
};

TEST_F(CapHookTest, F12PressAndReleaseReportedWithKeyData) {
    PressAndReleaseF12();
    ASSERT_TRUE(WaitFor(window_, kKeyReport, 2)) << "no key reports arrived";
    Settle();

    std::vector<Received> f12;
    for (const Received& r : Messages(window_, kKeyReport))
        if (r.wParam == kF12) f12.push_back(r);
    ASSERT_EQ(f12.size(), 2u) << "one report per event, no more";
    EXPECT_FALSE(IsRelease(f12[0].lParam));
    EXPECT_TRUE(IsRelease(f12[1].lParam));
    for (const Received& r : f12) {
        EXPECT_EQ((static_cast<DWORD>(r.lParam) >> 16) & 0xFF, kF12Scan);
        EXPECT_EQ(static_cast<DWORD>(r.lParam) & 0xFFFF, 1u) << "repeat count";
    }
    EXPECT_EQ(static_cast<DWORD>(f12[0].lParam) & 0x40000000u, 0u) << "first press is no repeat";
}

TEST_F(CapHookTest, SecondSetHookRetargetsWithoutDoubleReports) {
    library_.SetHook(other_);
    PressAndReleaseF12();
    ASSERT_TRUE(WaitFor(other_, kKeyReport, 2));
    Settle();
    EXPECT_EQ(Messages(other_, kKeyReport).size(), 2u);
    EXPECT_TRUE(Messages(window_, kKeyReport).empty());
}

TEST_F(CapHookTest, NullOrDestroyedTargetIsHarmless) {
    library_.SetHook(nullptr);
    PressAndReleaseF12();
    Settle();

    HWND gone = CreateTarget(700, 100);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    library_.SetHook(gone);
    PressAndReleaseF12();
    Settle();
    EXPECT_TRUE(Messages(window_, kKeyReport).empty());

    // Still working after that.
    library_.SetHook(window_);
    PressAndReleaseF12();
    EXPECT_TRUE(WaitFor(window_, kKeyReport, 2));
}

TEST_F(CapHookTest, RightClickDuringPickReportedAndSwallowed) {
    const POINT at = PointAtWindow();
    // Outside a pick the click reaches the window: the swallow check below means something.
    Mouse(MOUSEEVENTF_RIGHTDOWN);
    Mouse(MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(WaitFor(window_, WM_RBUTTONUP, 1)) << "the click never reached the window under the cursor";
    Settle();
    EXPECT_TRUE(Messages(window_, kMouseReport).empty());
    received_.clear();

    library_.SetMouse(PickMode::Window);
    Mouse(MOUSEEVENTF_RIGHTDOWN);
    Mouse(MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(WaitFor(window_, kMouseReport, 2));
    Settle();
    const std::vector<Received> reports = Messages(window_, kMouseReport);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].wParam, 0x204u);
    EXPECT_EQ(reports[1].wParam, 0x205u);
    EXPECT_EQ(static_cast<short>(LOWORD(reports[0].lParam)), at.x);
    EXPECT_EQ(static_cast<short>(HIWORD(reports[0].lParam)), at.y);
    EXPECT_TRUE(Messages(window_, WM_RBUTTONDOWN).empty());
    EXPECT_TRUE(Messages(window_, WM_RBUTTONUP).empty());
}

TEST_F(CapHookTest, NothingReportedAfterSetLM) {
    PointAtWindow();
    library_.SetMouse(PickMode::Window);
    library_.SetLM();
    Mouse(MOUSEEVENTF_RIGHTDOWN);
    Mouse(MOUSEEVENTF_RIGHTUP);
    // The click reaching the window is the sign it went past the hook.
    ASSERT_TRUE(WaitFor(window_, WM_RBUTTONUP, 1));
    Settle();
    EXPECT_TRUE(Messages(window_, kMouseReport).empty());
}

TEST_F(CapHookTest, ReleaseOfSwallowedPressSwallowedAfterSetLM) {
    ASSERT_NO_FATAL_FAILURE(EndPickOwingARelease(PickMode::Scroll, MOUSEEVENTF_RIGHTDOWN));
    Mouse(MOUSEEVENTF_RIGHTUP);
    // A later ordinary click: its press arriving shows the release before it was handled.
    Mouse(MOUSEEVENTF_RIGHTDOWN);
    Mouse(MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(WaitFor(window_, WM_RBUTTONUP, 1));
    Settle();

    std::vector<UINT> buttons;
    for (const Received& r : received_)
        if (r.window == window_ && (r.message == WM_RBUTTONDOWN || r.message == WM_RBUTTONUP))
            buttons.push_back(r.message);
    EXPECT_EQ(buttons, (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
    const std::vector<Received> reports = Messages(window_, kMouseReport);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].wParam, 0x204u);
}

// Runs action with the stack zeroed where the frames of the caller's earlier calls were.
__declspec(noinline) void WithOldFramesZeroed(const std::function<void()>& action) {
    char frames[64 * 1024];
    SecureZeroMemory(frames, sizeof frames);
    action();
}

// The hook thread wakes for the end of a pick long after the call that started
// it has returned: it must not read that call's stack then.
TEST_F(CapHookTest, HooksOutliveTheStackOfTheCallThatStartedThem) {
    ASSERT_NO_FATAL_FAILURE(EndPickOwingARelease(PickMode::Window, MOUSEEVENTF_LEFTDOWN));
    // The release of the swallowed press ends the pick: the hook thread is woken to drop its mouse hook.
    WithOldFramesZeroed([this] {
        Mouse(MOUSEEVENTF_LEFTUP);
        Settle();
    });
    received_.clear();
    PressAndReleaseF12();
    EXPECT_TRUE(WaitFor(window_, kKeyReport, 2)) << "the hook thread has ended";
}

TEST_F(CapHookTest, LeftClickDuringPickReportsPressOnly) {
    PointAtWindow();
    library_.SetMouse(PickMode::Window);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(WaitFor(window_, kMouseReport, 1));
    Settle();
    const std::vector<Received> reports = Messages(window_, kMouseReport);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].wParam, 0x201u);
    EXPECT_TRUE(Messages(window_, WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(Messages(window_, WM_LBUTTONUP).empty());
}

// The hooks run on the library's own thread: a calling thread that is busy
// holds up neither the system's input nor the reports, which wait for it in
// its queue.
TEST_F(CapHookTest, InputFlowsAndEveryReportArrivesWhileTheCallingThreadIsBusy) {
    constexpr int kPresses = 5;
    std::atomic<ULONGLONG> sentAt{0};
    const ULONGLONG busyFrom = GetTickCount64();
    std::thread typist([&] {
        for (int i = 0; i < kPresses; ++i) PressAndReleaseF12();
        sentAt = GetTickCount64();
    });
    Sleep(1000);  // the calling thread answers nothing meanwhile
    const ULONGLONG busyUntil = GetTickCount64();
    typist.join();
    EXPECT_LT(sentAt.load() - busyFrom, busyUntil - busyFrom)
        << "the key presses waited for the busy thread";
    ASSERT_TRUE(WaitFor(window_, kKeyReport, 2 * kPresses));
    Settle();
    EXPECT_EQ(Messages(window_, kKeyReport).size(), static_cast<size_t>(2 * kPresses));
}

TEST_F(CapHookTest, HotKeyPressIsKeptFromTheFocusedWindowOtherKeysReachIt) {
    HotKeyTable table;
    table.count = 1;
    table.keys[0] = static_cast<std::uint8_t>(kF12);
    library_.SetList(table);
    SetForegroundWindow(window_);
    SetFocus(window_);
    constexpr WORD kF4 = VK_F4, kF4Scan = 0x3E;
    // F4 reaching the window shows the keyboard goes there at all.
    Key(kF4, kF4Scan, false);
    Key(kF4, kF4Scan, true);
    ASSERT_TRUE(WaitFor(window_, WM_KEYUP, 1)) << "keys do not reach the focused window";
    PressAndReleaseF12();
    ASSERT_TRUE(WaitFor(window_, kKeyReport, 4));
    Settle();
    std::vector<WPARAM> keysSeen;
    for (const Received& r : received_)
        if (r.window == window_ && (r.message == WM_KEYDOWN || r.message == WM_KEYUP)) keysSeen.push_back(r.wParam);
    EXPECT_EQ(keysSeen, (std::vector<WPARAM>{kF4, kF4})) << "F12 is a hot key: kept from the window";

    // With an empty list (while hot keys are being typed in) F12 reaches the window again.
    library_.SetList(HotKeyTable{});
    PressAndReleaseF12();
    EXPECT_TRUE(WaitFor(window_, WM_KEYUP, 2));
}

}  // namespace
}  // namespace hsc
