#pragma once
#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/HookLibrary.h"
#include "app/TCoolTrayIcon.h"
#include "app/ToolbarLayout.h"
#include "image/Image.h"
#include "settings/Settings.h"
#include "ui/Handles.h"
#include "ui/Window.h"

namespace hsc {

// Private messages of the main window.
constexpr UINT MSG_HOOK_KEY = WM_USER + 100;
constexpr UINT MSG_HOOK_MOUSE = WM_USER + 101;
constexpr UINT MSG_SHOW_TOOLBAR = WM_USER + 102;
constexpr UINT MSG_QUIT = WM_USER + 108;

// Timer1 of the main window: the blink of the window pick.
constexpr UINT_PTR kTimer1Id = 1;

inline constexpr wchar_t kMainWindowClass[] = L"Harrowmede Screen Capture";

enum class CaptureShape { Rectangle, Ellipse, Polygon };

// The shutter sound of a capture, Camera.wav beside the program, played
// without waiting for it.
void PlayShutterSound();

// The always-on-top toolbar window: its start-up, commands, tray icon and
// private messages.
class TzForm : public Window<TzForm> {
public:
    TzForm();
    ~TzForm() override;

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);

    void RunCommand(int command);
    // The single exit of every still capture: stores it (the library keeps it as
    // its current picture) and runs the output action.
    void DeliverCapture(Image capture, int bitsPerPixel);
    // Made at the first call: only the windows after the toolbar need it.
    HIMAGELIST ImageList4();
    void ShowToolbar();
    void QuitFromMessage();
    void FitToToolbar();

    // The stored arrangement of the capture buttons, applied to the toolbar.
    void ArrangeCaptureButtons(const std::array<ButtonPlacement, kHotKeySlots>& placements);
    void SetButtonHint(int tag, const std::wstring& hint);

    // The help items, which the library's help menu runs too.
    void HelpClick();
    void Submitmyquestion1Click();
    // Tells the user that a command is not part of this version yet.
    void ReportUnavailable(int command);

    // Scrolls a picked window from top to bottom and delivers the joined picture.
    void CaptureScroll(HWND window);

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();

    void CreateToolBar();
    void CreateMenus();
    void ReadWindowSettings();
    void LoadHookLibrary();
    void ReadHotKeyTable();
    void CreateTrayIcon();
    void RebuildToolbarButtons(const std::vector<MainToolbarButton>& layout);

    void FullScreenCapture();
    void StoreCapture(Image capture, int bitsPerPixel);
    void OnCommand(UINT id);
    void ToolButton1Click(int tag);
    void ToolButton9Click();
    void SelectShape(CaptureShape shape);
    void ShapeDropDown(const RECT& buttonRect);
    void TrayMouseUp(UINT button);
    void ShowMainWindow1Click();
    void Exit1Click();
    void OnHookKey(WPARAM wp, LPARAM lp);
    // Window pick of the window and scroll commands.
    void StartPick(bool scrollPick);
    void Timer1Timer();
    void StopTimer1();
    void OnHookMouse(WPARAM code);
    void CaptureWindow(HWND window);
    void FinishPick();
    void EnableTrayItems(int count, bool enabled);
    LRESULT OnNotify(const NMHDR& header);
    void MeasureMenuImage(MEASUREITEMSTRUCT& item);
    void DrawMenuImage(const DRAWITEMSTRUCT& item);

    HWND toolBar1_ = nullptr;
    UniqueImageList imageList1_;  // 24 x 24: tray icon and menus
    UniqueImageList imageList2_;  // 32 x 32: toolbar
    UniqueImageList imageList4_;  // 32 x 32: output chooser
    UniqueMenu popupMenu1_;       // shapes
    UniqueMenu popupMenu2_;       // tray
    std::unique_ptr<TCoolTrayIcon> TrayIcon;
    HookLibrary hookLibrary_;
    bool tiFirst_ = false;
    CaptureShape shape_ = CaptureShape::Rectangle;
    CaptureButtonBars captureBars_;
    std::vector<int> buttonOrder_;           // toolbar tags from the left
    std::array<std::wstring, 9> hints_;      // by tag
    HWND HighlightedWindow = nullptr;
    bool timer1Enabled_ = false;
    int timer1Tag_ = 0;  // ticks on one window
};

}  // namespace hsc
