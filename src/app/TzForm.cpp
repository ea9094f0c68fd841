#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "app/TzForm.h"

#include "app/Application.h"
#include "app/DirectDrawEmulation.h"
#include "app/HotKeyDecision.h"
#include "app/Product.h"
#include "capture/TAsk.h"
#include "capture/TCaptureForm.h"
#include "editor/TEditor.h"
#include "settings/IniProfileStore.h"
#include "settings/UserData.h"
#include "ui/AppIcons.h"
#include "ui/Toolbar.h"

namespace hsc {

namespace {

constexpr int kButtonWidth = 60;
constexpr int kProductsTag = 8;
constexpr int kFullScreenCommand = 0;
constexpr int kWindowCommand = 1;
constexpr int kShapeCommand = 3;
constexpr int kToolsCommand = 6;
constexpr int kOptionsCommand = 7;

// Menu and toolbar command identifiers. Items that start a command carry
// kCommandBase + their tag, as the toolbar buttons do.
enum MenuId : UINT {
    kCommandBase = 100,  // .. 108
    kHelpContents = 200,
    kSubmitQuestion,
    kRectangleItem,
    kEllipseItem,
    kPolygonItem,
    kRectangleCapture,
    kEllipseCapture,
    kPolygonCapture,
    kShowMainWindow,
    kExit,
};

struct ButtonInfo {
    const wchar_t* caption;
    BYTE style;
};
constexpr ButtonInfo kButtons[9] = {
    {L"Full Screen", BTNS_BUTTON}, {L"Window", BTNS_BUTTON},  {L"Scroll", BTNS_BUTTON},
    {L"Shape", BTNS_DROPDOWN},     {L"Video", BTNS_BUTTON},   {L"Audio", BTNS_BUTTON},
    {L"Tools", BTNS_BUTTON},       {L"Options", BTNS_BUTTON}, {L"Products", BTNS_BUTTON},
};

// Names used where the program tells the user about a command.
constexpr const wchar_t* kCommandNames[8] = {
    L"Full Screen Capture", L"Window Capture", L"Scroll Capture", L"Shape Capture",
    L"Video Capture",       L"Audio Capture",  L"Tools",          L"Options",
};

// The tray menu, in its order: caption (null for a separator), id, image.
struct TrayItem {
    const wchar_t* caption;
    UINT id;
    int image;
};
constexpr TrayItem kTrayItems[] = {
    {L"Help", 0, 12},  // submenu
    {nullptr, 0, -1},
    {L"Options", kCommandBase + kOptionsCommand, 7},
    {nullptr, 0, -1},
    {L"Full Screen Capture", kCommandBase + 0, 0},
    {L"Window Capture", kCommandBase + 1, 1},
    {L"Scroll Capture", kCommandBase + 2, 2},
    {L"Rectangle Capture", kRectangleCapture, 3},
    {L"Ellipse Capture", kEllipseCapture, 3},
    {L"Polygon Capture", kPolygonCapture, 3},
    {L"Video Capture", kCommandBase + 4, 4},
    {L"Audio Capture", kCommandBase + 5, 5},
    {nullptr, 0, -1},
    {L"Show Main Window", kShowMainWindow, 10},
    {nullptr, 0, -1},
    {L"Exit", kExit, 9},
};

constexpr int kTrayIconImage = 11;
constexpr int kMenuImageSize = 24;

void AppendMenuItem(HMENU menu, const wchar_t* caption, UINT id, int image, HMENU subMenu = nullptr) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    if (!caption) {
        info.fMask = MIIM_FTYPE;
        info.fType = MFT_SEPARATOR;
    } else {
        info.fMask = MIIM_STRING | MIIM_ID | MIIM_DATA | (subMenu ? MIIM_SUBMENU : 0u) |
                     (image >= 0 ? MIIM_BITMAP : 0u);
        info.dwTypeData = const_cast<wchar_t*>(caption);
        info.wID = id;
        info.hSubMenu = subMenu;
        info.dwItemData = static_cast<ULONG_PTR>(image + 1);  // 0 means no picture
        info.hbmpItem = HBMMENU_CALLBACK;
    }
    InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &info);
}

void AppendRadioItem(HMENU menu, const wchar_t* caption, UINT id) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING | MIIM_ID | MIIM_FTYPE;
    info.fType = MFT_RADIOCHECK;
    info.dwTypeData = const_cast<wchar_t*>(caption);
    info.wID = id;
    InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &info);
}

}  // namespace

TzForm::TzForm() {
    RegisterClass(kMainWindowClass);
    // A tool window keeps the toolbar off the task bar; topmost keeps it above normal windows.
    CreateHandle(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kMainWindowClass, kAppTitle,
                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                 ScaleForWindow(nullptr, 637), ScaleForWindow(nullptr, 77));
    GuardedDispatch(Handle(), [this] {
        FormCreate();
        return 0;
    });
}

TzForm::~TzForm() = default;

void TzForm::FormCreate() {
    // Windows that exist whatever happens to the rest of the start-up.
    CreateToolBar();
    CreateMenus();

    App().EmulationSwitchedOn = SwitchDirectDrawEmulationOn();

    App().UserDataFolder = GetUserDataFolder();
    EnsureTempFolder(App().UserDataFolder);
    App().ConfigPath = App().UserDataFolder + L"Config.ini";
    ProvisionSettingsFiles(App().UserDataFolder, ProgramFolder());
    App().TempFolderPath = App().UserDataFolder + L"Temp\\";

    // The toolbar is sized first so that a centred window is centred at its real size.
    FitToToolbar();
    ReadWindowSettings();
    LoadHookLibrary();
    ReadHotKeyTable();
    CreateTrayIcon();
}

HIMAGELIST TzForm::ImageList4() {
    if (!imageList4_) imageList4_ = MakeImageList(4);
    return imageList4_.Get();
}

void TzForm::CreateToolBar() {
    imageList1_ = MakeImageList(1);
    imageList2_ = MakeImageList(2);
    // The Products button shows the products picture of each list.
    ImageList_Copy(imageList1_.Get(), kProductsTag, imageList1_.Get(), 14, ILCF_MOVE);
    ImageList_Copy(imageList2_.Get(), kProductsTag, imageList2_.Get(), 9, ILCF_MOVE);

    toolBar1_ = CreateToolbar(Handle(), imageList2_.Get(), kButtonWidth, {});
    std::vector<MainToolbarButton> layout;
    for (int tag = 0; tag < static_cast<int>(std::size(kButtons)); ++tag) {
        layout.push_back({tag, true});
        hints_[tag] = kButtons[tag].caption;
    }
    hints_[kProductsTag] = L"Harrowmede other Products";
    RebuildToolbarButtons(layout);
}

void TzForm::RebuildToolbarButtons(const std::vector<MainToolbarButton>& layout) {
    while (SendMessageW(toolBar1_, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageW(toolBar1_, TB_DELETEBUTTON, 0, 0);
    buttonOrder_.clear();
    for (const auto& button : layout) {
        TBBUTTON tb{};
        tb.iBitmap = button.tag;
        tb.idCommand = static_cast<int>(kCommandBase + button.tag);
        tb.fsState = static_cast<BYTE>(TBSTATE_ENABLED | (button.visible ? 0 : TBSTATE_HIDDEN));
        tb.fsStyle = kButtons[button.tag].style;
        tb.iString = reinterpret_cast<INT_PTR>(kButtons[button.tag].caption);
        SendMessageW(toolBar1_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&tb));
        buttonOrder_.push_back(button.tag);
    }
    SendMessageW(toolBar1_, TB_AUTOSIZE, 0, 0);
}

void TzForm::CreateMenus() {
    popupMenu1_.Reset(CreatePopupMenu());
    AppendRadioItem(popupMenu1_.Get(), L"Rectangle", kRectangleItem);
    AppendRadioItem(popupMenu1_.Get(), L"Ellipse", kEllipseItem);
    AppendRadioItem(popupMenu1_.Get(), L"Polygon", kPolygonItem);
    SelectShape(CaptureShape::Rectangle);

    popupMenu2_.Reset(CreatePopupMenu());
    for (const TrayItem& item : kTrayItems) {
        HMENU subMenu = nullptr;
        if (item.caption && item.id == 0) {  // Help
            subMenu = CreatePopupMenu();
            AppendMenuItem(subMenu, L"Screen Capture Help", kHelpContents, 12);
            AppendMenuItem(subMenu, L"Submit My Question / Bug", kSubmitQuestion, 12);
        }
        AppendMenuItem(popupMenu2_.Get(), item.caption, item.id, item.image, subMenu);
    }
}

void TzForm::ReadWindowSettings() {
    const MainWindowSettings stored = ReadMainWindowSettings(IniProfileStore(App().ConfigPath));
    tiFirst_ = stored.trayHintFirst;
    int x = stored.left, y = stored.top;
    if (stored.left == -1) {
        // Centred on the primary screen.
        RECT rect;
        GetWindowRect(Handle(), &rect);
        x = (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 2;
    }
    SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TzForm::LoadHookLibrary() {
    hookLibrary_ = HookLibrary::Load();
    if (!hookLibrary_ || !hookLibrary_.HasSetHook()) {
        MessageBoxW(Handle(), L"DLL: Can't loading program", kAppTitle, MB_OK | MB_ICONERROR);
        hookLibrary_ = HookLibrary();
        // Leave the DirectDraw value as the user had it.
        if (App().EmulationSwitchedOn) SwitchDirectDrawEmulationOff();
        ExitProcess(1);
    }
    hookLibrary_.SetHook(Handle());
}

void TzForm::ReadHotKeyTable() {
    ReadStartupHotKeys(IniProfileStore(App().UserDataFolder + L"HotKey.ini"), App().HotKeys);
    hookLibrary_.SetList(App().HotKeys);
}

void TzForm::CreateTrayIcon() {
    UniqueIcon icon(ImageList_GetIcon(imageList1_.Get(), kTrayIconImage, ILD_NORMAL));
    TrayIcon = std::make_unique<TCoolTrayIcon>(Handle(), std::move(icon), popupMenu2_.Get(),
                                               L"Click here to show Toolbar\nRight click to exit",
                                               [this](UINT button) { TrayMouseUp(button); });
}

void TzForm::FitToToolbar() { FitWindowToToolbar(Handle(), toolBar1_); }

void TzForm::ArrangeCaptureButtons(const std::array<ButtonPlacement, kHotKeySlots>& placements) {
    hsc::ArrangeCaptureButtons(captureBars_, placements);
    RebuildToolbarButtons(LayOutMainToolbar(captureBars_, buttonOrder_));
    FitToToolbar();
}

void TzForm::SetButtonHint(int tag, const std::wstring& hint) {
    if (tag >= 0 && tag < static_cast<int>(hints_.size())) hints_[tag] = hint;
}

void TzForm::FormShow() {
    App().CommandIdle = true;
    FitToToolbar();
    EnableTrayItems(14, true);
}

void TzForm::EnableTrayItems(int count, bool enabled) {
    for (int i = 0; i < count; ++i)
        EnableMenuItem(popupMenu2_.Get(), i, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}

void TzForm::RunCommand(int command) {
    Application& app = App();
    app.CurrentCommand = command;
    if (command < 6) {
        app.CommandIdle = false;
        EnableTrayItems(13, false);
    }
    app.Ask().Hide();
    app.Editor().CloseLibrary();
    switch (command) {
        case kFullScreenCommand: FullScreenCapture(); break;
        case kWindowCommand: StartPick(false); break;
        case kScrollCommand: StartPick(true); break;
        case kShapeCommand: app.CaptureForm().StartShape(shape_); break;
        case kToolsCommand: app.Editor().ShowLibrary(); break;
        default:
            if (command >= 0 && command <= kOptionsCommand) ReportUnavailable(command);
            break;
    }
}

// Commands whose windows this version does not have yet say so and leave the
// program ready for the next command.
void TzForm::ReportUnavailable(int command) {
    const std::wstring text = std::wstring(kCommandNames[command]) + L" is not available in this version.";
    MessageBoxW(Handle(), text.c_str(), kAppTitle, MB_OK | MB_ICONINFORMATION);
    App().CurrentCommand = -1;
    App().CommandIdle = true;
    EnableTrayItems(14, true);
}

void TzForm::ShowToolbar() {
    if (IsWindowVisible(Handle()))
        SetForegroundWindow(Handle());
    else
        Show();
}

void TzForm::QuitFromMessage() { Exit1Click(); }

void TzForm::Exit1Click() {
    App().QuitRequested = true;
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TzForm::FormClose() {
    Application& app = App();
    if (app.QuitRequested) {
        RECT rect;
        GetWindowRect(Handle(), &rect);
        if (!app.ConfigPath.empty()) {
            IniProfileStore config(app.ConfigPath);
            config.WriteString(L"Other", L"Left", std::to_wstring(rect.left));
            config.WriteString(L"Other", L"Top", std::to_wstring(rect.top));
        }
        hookLibrary_.RemoveHook();
        hookLibrary_ = HookLibrary();
        if (app.EmulationSwitchedOn) SwitchDirectDrawEmulationOff();
        DestroyWindow(Handle());
        return;
    }
    Hide();
    if (tiFirst_ && TrayIcon) {
        TrayIcon->ShowBalloonHint(L"Minimize here", L"You can click here to show Toolbar\nRight click to exit",
                                  NIIF_INFO, 220000);
        tiFirst_ = false;
        IniProfileStore(app.ConfigPath).WriteString(L"Other", L"TIFirst", L"0");
    }
}

void TzForm::FormDestroy() {
    TrayIcon.reset();
    PostQuitMessage(0);
}

void TzForm::TrayMouseUp(UINT button) {
    if (button != WM_LBUTTONUP) return;
    // While the video bar is in use a click on the icon belongs to the recording.
    if (App().CurrentCommand != kVideoCommand) ShowMainWindow1Click();
}

void TzForm::ShowMainWindow1Click() {
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    Show();
    SetForegroundWindow(Handle());
}

void TzForm::ToolButton1Click(int tag) { RunCommand(tag); }

void TzForm::ToolButton9Click() {
    ShellExecuteW(Handle(), L"open", L"iexplore.exe", kProductsPage, nullptr, SW_SHOWNORMAL);
}

void TzForm::HelpClick() {
    const std::wstring helpFile = ProgramFolder() + L"Help.CHM";
    ShellExecuteW(Handle(), nullptr, helpFile.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TzForm::Submitmyquestion1Click() {
    ShellExecuteW(Handle(), L"open", kSupportMailto, nullptr, nullptr, SW_SHOWNORMAL);
}

void TzForm::SelectShape(CaptureShape shape) {
    shape_ = shape;
    CheckMenuRadioItem(popupMenu1_.Get(), kRectangleItem, kPolygonItem,
                       kRectangleItem + static_cast<UINT>(shape), MF_BYCOMMAND);
}

void TzForm::ShapeDropDown(const RECT& buttonRect) {
    RECT rect = buttonRect;
    MapWindowPoints(toolBar1_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    TrackPopupMenu(popupMenu1_.Get(), TPM_LEFTALIGN | TPM_TOPALIGN, rect.left, rect.bottom, 0, Handle(), nullptr);
}

void TzForm::OnCommand(UINT id) {
    if (id >= kCommandBase && id < kCommandBase + kProductsTag) {
        ToolButton1Click(static_cast<int>(id - kCommandBase));
        return;
    }
    switch (id) {
        case kCommandBase + kProductsTag: ToolButton9Click(); break;
        case kRectangleItem:
        case kEllipseItem:
        case kPolygonItem:
        case kRectangleCapture:
        case kEllipseCapture:
        case kPolygonCapture: {
            const UINT first = id >= kRectangleCapture ? kRectangleCapture : kRectangleItem;
            SelectShape(static_cast<CaptureShape>(id - first));
            ToolButton1Click(kShapeCommand);
            break;
        }
        case kHelpContents: HelpClick(); break;
        case kSubmitQuestion: Submitmyquestion1Click(); break;
        case kShowMainWindow: ShowMainWindow1Click(); break;
        case kExit: Exit1Click(); break;
        default: break;
    }
}

void TzForm::OnHookKey(WPARAM wp, LPARAM lp) {
    Application& app = App();
    // The keys go to other programs, so the modifiers are read from the
    // asynchronous key state rather than this thread's.
    auto down = [](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; };
    KeyEvent event;
    event.virtualKey = static_cast<std::uint8_t>(wp);
    event.keyData = static_cast<std::uint32_t>(lp);
    event.modifiers = static_cast<std::uint8_t>((down(VK_CONTROL) ? kCtrl : 0) | (down(VK_MENU) ? kAlt : 0) |
                                                (down(VK_SHIFT) ? kShift : 0));
    HotKeyContext context;
    context.optionsShowing = app.OptionsShowing;
    context.commandIdle = app.CommandIdle;
    context.currentCommand = app.CurrentCommand;
    const HotKeyDecision decision = DecideHotKey(app.HotKeys, event, context);
    if (decision.stopScrolling) app.AutoScrolling = false;
    if (decision.action == HotKeyAction::RunCommand) RunCommand(decision.command);
}

LRESULT TzForm::OnNotify(const NMHDR& header) {
    if (header.hwndFrom == toolBar1_ && header.code == TBN_DROPDOWN) {
        const auto& info = reinterpret_cast<const NMTOOLBARW&>(header);
        ShapeDropDown(info.rcButton);
        return TBDDRET_DEFAULT;
    }
    if (header.code == TTN_GETDISPINFOW) {
        auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
        const auto tag = static_cast<int>(header.idFrom) - static_cast<int>(kCommandBase);
        if (tag >= 0 && tag < static_cast<int>(hints_.size())) info.lpszText = const_cast<wchar_t*>(hints_[tag].c_str());
    }
    return 0;
}

void TzForm::MeasureMenuImage(MEASUREITEMSTRUCT& item) {
    item.itemWidth = static_cast<UINT>(ScaleForWindow(Handle(), kMenuImageSize));
    item.itemHeight = item.itemWidth;
}

void TzForm::DrawMenuImage(const DRAWITEMSTRUCT& item) {
    if (item.itemData == 0) return;
    const int image = static_cast<int>(item.itemData) - 1;
    const UINT style = (item.itemState & ODS_GRAYED) ? ILD_BLEND50 : ILD_TRANSPARENT;
    ImageList_Draw(imageList1_.Get(), image, item.hDC, item.rcItem.left, item.rcItem.top, style);
}

LRESULT TzForm::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (TrayIcon && TrayIcon->HandleMessage(msg, wp, lp)) return 0;
    switch (msg) {
        case MSG_HOOK_KEY: OnHookKey(wp, lp); return 0;
        case MSG_HOOK_MOUSE: OnHookMouse(wp); return 0;
        case WM_TIMER:
            if (wp == kTimer1Id) {
                Timer1Timer();
                return 0;
            }
            break;
        case MSG_SHOW_TOOLBAR: ShowToolbar(); return 0;
        case MSG_QUIT: QuitFromMessage(); return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wp));
            return 0;
        case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lp));
        case WM_MEASUREITEM:
            if (wp == 0) {
                MeasureMenuImage(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
                return TRUE;
            }
            break;
        case WM_DRAWITEM:
            if (wp == 0) {
                DrawMenuImage(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
                return TRUE;
            }
            break;
        case WM_SHOWWINDOW:
            if (wp) FormShow();
            break;
        case WM_CLOSE: FormClose(); return 0;
        case WM_DESTROY: FormDestroy(); return 0;
        default: break;
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace hsc
