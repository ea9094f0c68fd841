// Several monitors through a layout the test hands the program: the real
// screen split into two monitors (the right one at 150 %) and a third one left
// of them at negative coordinates, which no screen shows. A pattern window
// covers the real screen, so every captured pixel there is known.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/Application.h"
#include "app/TzForm.h"
#include "capture/CaptureCommands.h"
#include "capture/TAsk.h"
#include "capture/TCaptureForm.h"
#include "editor/TColorForm.h"
#include "editor/TEditor.h"
#include "editor/TResizeForm.h"
#include "effects/TBorderForm.h"
#include "effects/TTextForm.h"
#include "image/GdiImage.h"
#include "recording/TAudioForm.h"
#include "recording/TVideoAsk.h"
#include "recording/TVideoForm.h"
#include "settings/TConfig.h"
#include "settings/TConfigIds.h"
#include "settings/UserData.h"
#include "ui/Handles.h"
#include "ui/Monitors.h"
#include "ui/Toolbar.h"
#include "ui/Ui.h"
#include "ApplicationSuite.h"
#include "ScratchFiles.h"

namespace hsc {
namespace {

using testing::ScratchFolder;

std::uint32_t PatternAt(int x, int y) {
    // 0x00RRGGBB, never black on the real screen.
    return (static_cast<std::uint32_t>(x & 255) << 16) | (static_cast<std::uint32_t>(y & 255) << 8) |
           static_cast<std::uint32_t>(0x80 | ((x >> 8) << 3) | (y >> 8));
}

// A top-most window over the whole real screen showing PatternAt.
class PatternWindow {
public:
    explicit PatternWindow(Rect screen) : screen_(screen) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MonitorsTestPattern";
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, screen.left,
                                screen.top, screen.Width(), screen.Height(), nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(hwnd_, SW_SHOWNA);
        UpdateWindow(hwnd_);
        ProcessMessages();
    }
    ~PatternWindow() { DestroyWindow(hwnd_); }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_ERASEBKGND) return 1;
        if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wp, lp);
        auto* self = reinterpret_cast<PatternWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (self) {
            const int w = self->screen_.Width(), h = self->screen_.Height();
            Image picture(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) picture.At(x, y) = PatternAt(x, y);
            const BITMAPINFO info = TopDownBitmapInfo(w, h, 32);
            SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, picture.pixels.data(), &info, DIB_RGB_COLORS);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }

    Rect screen_;
    HWND hwnd_ = nullptr;
};

Rect RealScreen() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

MonitorLayout ThreeMonitors() {
    const Rect real = RealScreen();
    const int half = real.right / 2;
    return {{
        {{0, 0, half, real.bottom}, {0, 0, half, real.bottom - 30}, 96, true},
        {{half, 0, real.right, real.bottom}, {half, 0, real.right, real.bottom}, 144, false},
        {{-1024, 100, 0, 868}, {-1024, 100, 0, 868}, 120, false},
    }};
}

class MonitorsTest : public testing::ApplicationSuite {
protected:
    static void SetUpTestSuite() {
        ApplicationSuite::SetUpTestSuite();
        App().ReplaceMonitors(std::make_unique<FixedMonitors>(ThreeMonitors()));
    }

    void SetUp() override {
        Settings& settings = App().CurrentSettings;
        settings.outputAction = output::kTemp;
        settings.playSound = false;
        App().ChooseCaptureFolder(folder_.Path(), true);
    }
    void TearDown() override { App().ChooseCaptureFolder(App().UserDataFolder + L"Temp\\", true); }

    // Checks the picture of the virtual-screen area against the pattern on the
    // real screen and black where no monitor is.
    static void ExpectPatternOf(const Image& picture, const Rect& area) {
        const MonitorLayout layout = ThreeMonitors();
        const Rect real = RealScreen();
        int checked = 0;
        for (int y = 0; y < picture.height; y += 5) {
            for (int x = 0; x < picture.width; x += 5) {
                const Point at{x + area.left, y + area.top};
                if (!MonitorAt(layout, at)) {
                    ASSERT_EQ(picture.At(x, y), 0u) << "uncovered " << at.x << "," << at.y;
                } else if (at.x >= real.left && at.x < real.right && at.y >= real.top && at.y < real.bottom) {
                    ASSERT_EQ(picture.At(x, y), PatternAt(at.x, at.y)) << at.x << "," << at.y;
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 0);
    }

    ScratchFolder folder_{L"monitors"};
    const int rightMonitorLeft_ = ThreeMonitors().monitors[1].bounds.left;
};

TEST_F(MonitorsTest, FullScreenTakesTheChosenScreen) {
    const MonitorLayout layout = ThreeMonitors();
    PatternWindow pattern(RealScreen());
    const Rect right = layout.monitors[1].bounds;
    SetCursorPos(right.left + 20, 40);
    struct Case {
        int setting;
        Rect area;
    } cases[] = {
        {0, layout.monitors[0].bounds},
        {1, right},
        {2, VirtualScreen(layout)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        App().CurrentSettings.fullScreen = c.setting;
        const Image picture = CaptureFullScreen();
        ASSERT_EQ(picture.width, c.area.Width());
        ASSERT_EQ(picture.height, c.area.Height());
        ExpectPatternOf(picture, c.area);
    }
}

TEST_F(MonitorsTest, OverlayCoversEveryMonitorAndItsPanelKeepsToTheCursorsMonitor) {
    const MonitorLayout layout = ThreeMonitors();
    const Rect desktop = VirtualScreen(layout);
    PatternWindow pattern(RealScreen());
    TCaptureForm& overlay = App().CaptureForm();
    overlay.ShowFrozenScreen(OverlayShape::Rectangle);
    RECT shown;
    GetWindowRect(overlay.Handle(), &shown);
    EXPECT_EQ(FromRECT(shown), desktop);

    HWND panel = FindWindowExW(overlay.Handle(), nullptr, L"TCaptureFormPanel", nullptr);
    ASSERT_TRUE(panel);
    SendMessageW(overlay.Handle(), WM_TIMER, 1, 0);  // the panel timer
    auto moveTo = [&](Point screen) {
        const LPARAM at = MAKELPARAM(screen.x - desktop.left, screen.y - desktop.top);
        SendMessageW(overlay.Handle(), WM_MOUSEMOVE, 0, at);
    };
    // Each move goes onto a monitor near its top-left corner: the panel then
    // stands whole in the bottom-right corner of that monitor, at its scale.
    for (const MonitorInfo& m : layout.monitors) {
        SCOPED_TRACE(m.bounds.left);
        moveTo({m.bounds.left + 5, m.bounds.top + 5});
        ASSERT_TRUE(IsWindowVisible(panel));
        RECT r;
        GetWindowRect(panel, &r);
        const Rect expected{m.bounds.right - kPanelMargin - ScaleForDpi(kPanelWidth, m.dpi),
                            m.bounds.bottom - kPanelMargin - ScaleForDpi(kPanelHeight, m.dpi),
                            m.bounds.right - kPanelMargin, m.bounds.bottom - kPanelMargin};
        EXPECT_EQ(FromRECT(r), expected);
    }

    // A selection from the left monitor across the real screen's two halves.
    const Point from{-200, 150}, to{layout.monitors[1].bounds.left + 50, 400};
    auto click = [&](Point screen) {
        const LPARAM at = MAKELPARAM(screen.x - desktop.left, screen.y - desktop.top);
        SendMessageW(overlay.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(overlay.Handle(), WM_LBUTTONUP, 0, at);
    };
    click(from);
    moveTo(to);
    click(to);
    EXPECT_FALSE(overlay.Visible());
    const Image& picture = App().Editor().Picture();
    const Rect area{from.x, from.y, to.x, to.y};
    ASSERT_EQ(picture.width, area.Width());
    ASSERT_EQ(picture.height, area.Height());
    ExpectPatternOf(picture, area);
}

TEST_F(MonitorsTest, BarsOpenCentredOnThePointersMonitorInsideItsWorkArea) {
    const MonitorLayout layout = ThreeMonitors();
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, WC_STATICW, L"", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(window);
    struct Case {
        Point pointer;
        Rect placed;
    } cases[] = {
        {{-500, 500}, {-662, 434, -362, 534}},     // the left monitor
        {{-500, 20}, {-662, 434, -362, 534}},      // above it, on no monitor: the nearest
        {{layout.monitors[1].bounds.left + 1, 1},  // the right monitor
         {layout.monitors[1].bounds.left + (layout.monitors[1].bounds.Width() - 300) / 2,
          (layout.monitors[1].bounds.Height() - 100) / 2, 0, 0}},
    };
    for (Case& c : cases) {
        if (c.placed.right == 0) c.placed.right = c.placed.left + 300, c.placed.bottom = c.placed.top + 100;
        CentreOnMonitor(window, layout, c.pointer);
        RECT r;
        GetWindowRect(window, &r);
        EXPECT_EQ(FromRECT(r), c.placed) << c.pointer.x << "," << c.pointer.y;
    }
    // Shown again on the monitor it is on, it stays where the user left it;
    // the pointer on another monitor brings it there.
    SetWindowPos(window, nullptr, -900, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    BringOntoMonitor(window, layout, {-10, 800});
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(FromRECT(r), (Rect{-900, 200, -600, 300}));
    BringOntoMonitor(window, layout, {5, 5});
    GetWindowRect(window, &r);
    const Rect primary = layout.monitors[0].bounds;
    EXPECT_EQ(FromRECT(r), (Rect{(primary.Width() - 300) / 2, (primary.Height() - 100) / 2,
                                 (primary.Width() - 300) / 2 + 300, (primary.Height() - 100) / 2 + 100}));
    DestroyWindow(window);
}

TEST_F(MonitorsTest, VideoRegionAndItsBarOpenOnThePointersMonitor) {
    const MonitorLayout layout = ThreeMonitors();
    TVideoAsk& bar = App().VideoAsk();
    TVideoForm& region = App().VideoForm();
    // The right monitor, then the primary: each time the region comes to the
    // pointer's monitor, and both stand whole in its work area.
    for (const MonitorInfo& m : {layout.monitors[1], layout.monitors[0]}) {
        SCOPED_TRACE(m.bounds.left);
        SetCursorPos(m.bounds.left + 20, m.bounds.top + 20);
        bar.ShowForCommand(L"Video", L"Stop");
        for (HWND window : {region.Handle(), bar.Handle()}) {
            ASSERT_TRUE(IsWindowVisible(window));
            RECT r;
            GetWindowRect(window, &r);
            EXPECT_GE(r.left, m.work.left);
            EXPECT_GE(r.top, m.work.top);
            EXPECT_LE(r.right, m.work.right);
            EXPECT_LE(r.bottom, m.work.bottom);
        }
        bar.Hide();
        region.Hide();
    }
}

TEST_F(MonitorsTest, ScaleChangeTakesTheSuggestedRectangle) {
    // The library takes the place and size the system suggests.
    HWND library = App().Editor().Handle();
    RECT suggested{-900, 150, -900 + 700, 150 + 500};
    SendMessageW(library, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT r;
    GetWindowRect(library, &r);
    EXPECT_EQ(FromRECT(r), FromRECT(suggested));

    // The toolbar takes the suggested place and stays fitted to its buttons.
    HWND toolbar = App().MainForm().Handle();
    RECT before;
    GetWindowRect(toolbar, &before);
    RECT moved{rightMonitorLeft_ + 40, 60, rightMonitorLeft_ + 40 + 999, 60 + 999};
    SendMessageW(toolbar, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&moved));
    GetWindowRect(toolbar, &r);
    EXPECT_EQ(FromRECT(r), (Rect{moved.left, moved.top, moved.left + before.right - before.left,
                                 moved.top + before.bottom - before.top}));

    // The library back at 100 %, as the other tests find it.
    SendMessageW(library, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
}

// What a change of scale makes again, measured on one control of a window.
struct ControlLook {
    int iconSize = 0;  // a toolbar's pictures
    int buttonWidth = 0;
    int buttonHeight = 0;
    LONG fontHeight = 0;
    int captionWidth = 0;  // a toolbar's widest caption in its font
    Rect place;            // in its parent
};

ControlLook LookOf(HWND control) {
    ControlLook look;
    LOGFONTW font{};
    if (auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)))
        if (GetObjectW(handle, sizeof(font), &font)) look.fontHeight = font.lfHeight;
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    look.place = FromRECT(r);
    wchar_t className[64] = {};
    GetClassNameW(control, className, 64);
    if (std::wstring(className) == TOOLBARCLASSNAMEW) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(SendMessageW(control, TB_GETIMAGELIST, 0, 0)), &cx, &cy);
        look.iconSize = cx;
        const auto size = static_cast<DWORD>(SendMessageW(control, TB_GETBUTTONSIZE, 0, 0));
        look.buttonWidth = LOWORD(size);
        look.buttonHeight = HIWORD(size);
        WindowDC dc(control);
        ScopedSelect font(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
        const int count = static_cast<int>(SendMessageW(control, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TBBUTTON button{};
            SendMessageW(control, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
            wchar_t caption[128] = {};
            const int length = static_cast<int>(
                SendMessageW(control, TB_GETBUTTONTEXTW, static_cast<WPARAM>(button.idCommand),
                             reinterpret_cast<LPARAM>(caption)));
            SIZE extent{};
            if (length > 0 && GetTextExtentPoint32W(dc.Get(), caption, length, &extent))
                look.captionWidth = std::max(look.captionWidth, static_cast<int>(extent.cx));
        }
    }
    return look;
}

void SendScale(HWND window, int dpi, const RECT& suggested) {
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

RECT ScaledRect(const RECT& r, int dpi, int fromDpi) {
    return {r.left, r.top, r.left + MulDiv(r.right - r.left, dpi, fromDpi),
            r.top + MulDiv(r.bottom - r.top, dpi, fromDpi)};
}

// The window sent 150 % and then 100 %: the control's pictures and font
// exactly 1.5 times as large, its buttons measured again, a dialog's control
// moved in the ratio; and back at 100 % every measure what it was. A
// toolbar whose widest caption sets its buttons' width is captionWide.
void ExpectMadeAgainAtTheNewScale(HWND window, HWND control, bool laidOutInRatio, bool captionWide = false) {
    ASSERT_TRUE(control);
    RECT at100;
    GetWindowRect(window, &at100);
    const ControlLook before = LookOf(control);
    ASSERT_NE(before.fontHeight, 0);
    ASSERT_TRUE(before.buttonWidth == 0 || before.iconSize > 0) << "a toolbar without pictures";

    SendScale(window, 144, ScaledRect(at100, 144, 96));
    const ControlLook scaled = LookOf(control);
    // Pictures drawn at the new size and fonts made at the new height, exactly.
    EXPECT_EQ(scaled.iconSize, MulDiv(before.iconSize, 144, 96));
    EXPECT_EQ(scaled.fontHeight, MulDiv(before.fontHeight, 144, 96));
    // Buttons measured again: captions need not grow in the exact ratio,
    // and the toolbar's own margins stay.
    EXPECT_NEAR(scaled.buttonHeight, MulDiv(before.buttonHeight, 144, 96), before.buttonHeight / 10 + 2);
    if (captionWide) {
        // As wide as the widest caption in the new font, with the same margins.
        EXPECT_GT(scaled.captionWidth, before.captionWidth);
        EXPECT_NEAR(scaled.buttonWidth - scaled.captionWidth, before.buttonWidth - before.captionWidth, 1);
    } else {
        EXPECT_NEAR(scaled.buttonWidth, MulDiv(before.buttonWidth, 144, 96), before.buttonWidth / 10 + 2);
    }
    if (laidOutInRatio) {
        EXPECT_NEAR(scaled.place.left, MulDiv(before.place.left, 144, 96), 1);
        EXPECT_NEAR(scaled.place.top, MulDiv(before.place.top, 144, 96), 1);
        EXPECT_NEAR(scaled.place.Width(), MulDiv(before.place.Width(), 144, 96), 1);
        EXPECT_NEAR(scaled.place.Height(), MulDiv(before.place.Height(), 144, 96), 1);
    }

    // Back at 100 %, every measure is what it was.
    SendScale(window, 96, at100);
    const ControlLook after = LookOf(control);
    EXPECT_EQ(after.iconSize, before.iconSize);
    EXPECT_EQ(after.fontHeight, before.fontHeight);
    EXPECT_EQ(after.buttonWidth, before.buttonWidth);
    EXPECT_EQ(after.buttonHeight, before.buttonHeight);
    EXPECT_EQ(after.place, before.place);
}

TEST_F(MonitorsTest, WindowsAreMadeAgainAtTheNewScale) {
    HWND toolbar = App().MainForm().Handle();
    HWND chooser = App().Ask().Handle();
    HWND library = App().Editor().Handle();
    HWND options = App().Options().Handle();
    HWND videoBar = App().VideoAsk().Handle();
    HWND audio = App().AudioForm().Handle();
    TTextForm text(library);
    HWND libraryTools = FindWindowExW(library, nullptr, TOOLBARCLASSNAMEW, nullptr);
    HWND outputBar = FindWindowExW(options, nullptr, TOOLBARCLASSNAMEW, nullptr);
    while (outputBar && GetDlgCtrlID(outputBar) != 0)  // the capture bars have ids
        outputBar = FindWindowExW(options, outputBar, TOOLBARCLASSNAMEW, nullptr);
    struct Case {
        const char* name;
        HWND window;
        HWND control;
        bool laidOutInRatio;     // a dialog's control keeps its place in the ratio of the scales
        bool captionWide = false;  // the widest caption sets the buttons' width
    } cases[] = {
        {"main toolbar", toolbar, FindWindowExW(toolbar, nullptr, TOOLBARCLASSNAMEW, nullptr), false},
        {"output chooser", chooser, FindWindowExW(chooser, nullptr, TOOLBARCLASSNAMEW, nullptr), false},
        {"library tools", library, libraryTools, false},
        {"library edit tools", library, FindWindowExW(library, libraryTools, TOOLBARCLASSNAMEW, nullptr), false},
        {"options OK", options, GetDlgItem(options, config_ids::kOk), true},
        {"options output bar", options, outputBar, true},
        {"video bar", videoBar, FindWindowExW(videoBar, nullptr, TOOLBARCLASSNAMEW, nullptr), false, true},
        {"audio window", audio, FindWindowExW(audio, nullptr, TOOLBARCLASSNAMEW, nullptr), false, true},
        {"text Close", text.Handle(), FindWindowExW(text.Handle(), nullptr, WC_BUTTONW, L"Close"), true},
        {"text B", text.Handle(), FindWindowExW(text.Handle(), nullptr, WC_BUTTONW, L"B"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectMadeAgainAtTheNewScale(c.window, c.control, c.laidOutInRatio, c.captionWide);
    }
}

// The dialogs that exist only while they show: measured from inside their
// own message loop, then cancelled.
TEST_F(MonitorsTest, ModalDialogsAreLaidOutAgainAtTheNewScale) {
    HWND owner = App().Editor().Handle();
    struct Case {
        const wchar_t* title;
        std::function<void()> open;
    } cases[] = {
        {L"ResizeForm",
         [&] {
             TResizeForm dialog;
             int width = 200, height = 100;
             EXPECT_FALSE(dialog.AskNewSize(owner, width, height));
         }},
        {L"Color balance",
         [&] {
             TColorForm dialog;
             dialog.AskColorBalance(owner, Image(40, 30));
         }},
        {L"BorderForm",
         [&] {
             TBorderForm dialog;
             Image picture(40, 30);
             EXPECT_FALSE(dialog.ApplyBorderEffect(owner, picture));
         }},
    };
    static const wchar_t* title = nullptr;
    static int measured = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.title)));
        title = c.title;
        measured = 0;
        // A thread timer runs in the dialog's own loop once it shows.
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
            HWND dialog = FindWindowW(L"#32770", title);
            if (!dialog || !IsWindowVisible(dialog)) return;
            KillTimer(nullptr, id);
            ExpectMadeAgainAtTheNewScale(dialog, FindWindowExW(dialog, nullptr, WC_BUTTONW, L"OK"), true);
            ++measured;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        ASSERT_NE(timer, 0u);
        c.open();
        KillTimer(nullptr, timer);
        EXPECT_EQ(measured, 1);
    }
}

int IconSize(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

// Pictures drawn outside toolbars: the tray and Shape menus' (with the size
// their items ask for) and the text window's alignment buttons'.
TEST_F(MonitorsTest, PicturesBesideTheToolbarsAreDrawnAtTheNewScale) {
    TzForm& form = App().MainForm();
    TTextForm text(App().Editor().Handle());
    auto menuItemSize = [&] {
        MEASUREITEMSTRUCT item{};
        item.CtlType = ODT_MENU;
        item.itemData = 1;
        EXPECT_TRUE(SendMessageW(form.Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(item.itemWidth, item.itemHeight);
        return static_cast<int>(item.itemHeight);
    };
    auto menuPictureSize = [&] {
        int cx = 0, cy = 0;
        EXPECT_TRUE(ImageList_GetIconSize(form.MenuImages(), &cx, &cy));
        EXPECT_EQ(cx, cy);
        return cx;
    };
    struct Case {
        const char* name;
        HWND window;
        std::function<int()> size;
    } cases[] = {
        {"menu item", form.Handle(), menuItemSize},
        {"menu picture", form.Handle(), menuPictureSize},
        {"text align left", text.Handle(), [&] { return IconSize(text.AlignIcon(0)); }},
        {"text align right", text.Handle(), [&] { return IconSize(text.AlignIcon(2)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT at100;
        GetWindowRect(c.window, &at100);
        const int before = c.size();
        ASSERT_GT(before, 0);
        SendScale(c.window, 144, ScaledRect(at100, 144, 96));
        EXPECT_EQ(c.size(), MulDiv(before, 144, 96));
        SendScale(c.window, 96, at100);
        EXPECT_EQ(c.size(), before);
    }
    // The menu items are the size of their pictures.
    EXPECT_EQ(menuItemSize(), menuPictureSize());
}

}  // namespace
}  // namespace hsc
