#pragma once
#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/Command.h"
#include "app/TCoolTrayIcon.h"
#include "app/ToolbarLayout.h"
#include "capture/SelectionGeometry.h"
#include "settings/Settings.h"
#include "ui/Handles.h"
#include "ui/Menus.h"
#include "ui/Window.h"

namespace hsc {

// Private messages of the main window.
constexpr UINT MSG_HOOK_KEY = WM_USER + 100;
constexpr UINT MSG_HOOK_MOUSE = WM_USER + 101;
constexpr UINT MSG_SHOW_TOOLBAR = WM_USER + 102;
constexpr UINT MSG_QUIT = WM_USER + 108;
// The capture folder watch's answer: WPARAM 1 there, 0 not; LPARAM its generation.
constexpr UINT MSG_CAPTURE_FOLDER = WM_USER + 110;

// Timer1 of the main window: the blink of the window pick.
constexpr UINT_PTR kTimer1Id = 1;

inline constexpr wchar_t kMainWindowClass[] = L"Harrowmede Screen Capture";

// The always-on-top toolbar window: its start-up, commands, tray icon and
// private messages.
class TzForm : public Window<TzForm> {
public:
    TzForm();
    ~TzForm() override;

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);

    void RunCommand(Command command);
    // The two ends of every command. Begin: the command becomes current, a
    // capture command makes the program busy (no hot key starts another, the
    // tray's command items greyed), the other windows step aside. End, on every
    // path of a capture command, failures included: the toolbar back as
    // ShowToolsBar says, the program idle, the tray items enabled.
    void BeginCommand(Command command);
    void EndCommand();
    // Made at the first call: only the windows after the toolbar need it.
    HIMAGELIST ImageList4();
    // What the toolbar on screen does not need, made once it shows: the tray
    // icon and the menus with their pictures.
    void CreateTrayAndMenus();
    // Sets the hook library's hooks, which report the hot keys and the clicks
    // of a pick, with the hot keys read at start; once the toolbar shows.
    void StartHotKeys();
    // The pictures the tray and Shape menus draw, at the window's scale.
    HIMAGELIST MenuImages() const { return menuImages_.Get(); }
    void ShowToolbar();
    void QuitFromMessage();
    void FitToToolbar();

    // The stored arrangement of the capture buttons, applied to the toolbar.
    void ArrangeCaptureButtons(const std::array<ButtonPlacement, kHotKeySlots>& placements);
    void SetButtonHint(int tag, const std::wstring& hint);
    // ButtonSize 1 small (24 x 24 pictures), 2 medium (32), 3 large (48), and
    // ShowCaption: the toolbar takes them at once and the window fits it.
    void SetButtonSize(int buttonSize);
    void SetShowCaption(bool show);
    // The toolbar's pictures at that ButtonSize, for the Options dialog's bars.
    HIMAGELIST ToolbarImages(int buttonSize);
    // While the Options dialog takes hot keys, the hook library gets an empty
    // list so typed combinations reach the dialog instead of being kept by the
    // library; Resume hands it App().HotKeys again (Cancel, Esc). OK needs no
    // Resume: SaveSettings hands the library the new table.
    void SuspendHotKeys();
    void ResumeHotKeys();

    // The help items, which the library's help menu runs too.
    void HelpClick();
    void Submitmyquestion1Click();
    // The Options dialog opened on one of its pages, by the recording windows.
    void ShowOptions(int page);
    // The tray icon shows picture `image` of ImageList1, with this hint.
    void SetTrayIcon(int image);
    void SetTrayHint(const std::wstring& hint);
    // A notice that needs no answer, in a balloon of the tray icon.
    void ShowTrayBalloon(const std::wstring& title, const std::wstring& text);

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    // Exit's last steps: the position kept, the hooks removed, the DirectDraw value restored.
    // Every exit step runs whatever fails: a position that cannot be written
    // is reported (not when the session ends) and exiting goes on.
    void SaveStateAndRelease(bool sessionEnding);

    void CreateToolBar();
    void CreateMenus();
    void MakeMenuPictures();
    void ReadWindowSettings(SettingsProblems& problems);
    void LoadHookLibrary();
    void ReadHotKeyTable(SettingsProblems& problems);
    void CreateTrayIcon();
    void RebuildToolbarButtons(const std::vector<MainToolbarButton>& layout);
    // Pictures, button size and captions of the toolbar as buttonSize_ and showCaption_ say.
    void ApplyButtonLook();
    // Moved onto a monitor of another scale (the new one is the window's now).
    void ScaleChanged(int fromDpi);
    int CaptionHeight() const;
    int CaptionWidth() const;

    void OnCommand(UINT id);
    void ToolButton1Click(int tag);
    void ToolButton9Click();
    void SelectShape(OverlayShape shape);
    void ShapeDropDown(const RECT& buttonRect);
    void TrayMouseUp(UINT button);
    void ShowMainWindow1Click();
    void Exit1Click();
    void OnHookKey(WPARAM wp, LPARAM lp);
    void EnableTrayItems(int count, bool enabled);
    // A running recording owns the program: its window comes forward instead
    // of another command. True when there was one.
    bool BringRecordingForward();
    LRESULT OnNotify(const NMHDR& header);

    HWND toolBar1_ = nullptr;
    UniqueImageList imageList1_;  // 24 x 24: tray icon and menus
    std::array<UniqueImageList, 3> toolbarImages_;  // 24, 32 and 48 pixels at the window's scale, made when first used
    UniqueFont toolbarFont_;                        // the captions' font after a change of scale
    UniqueImageList imageList4_;  // 32 x 32: output chooser
    UniqueMenu popupMenu1_;       // shapes
    UniqueMenu popupMenu2_;       // tray
    UniqueImageList menuImages_;  // ImageList1's pictures at the window's scale, for the menus
    std::unique_ptr<MenuPictures> menuPictures_;
    std::unique_ptr<TCoolTrayIcon> TrayIcon;
    bool tiFirst_ = false;
    OverlayShape shape_ = OverlayShape::Rectangle;
    CaptureButtonBars captureBars_;
    std::vector<MainToolbarButton> toolbarLayout_;  // the toolbar's buttons from the left
    int buttonSize_ = 2;
    bool showCaption_ = true;
    std::array<std::wstring, kToolbarButtonCount> hints_;  // by tag
};

}  // namespace hsc
