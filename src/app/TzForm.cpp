#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "app/TzForm.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "app/Application.h"
#include "app/CommandEnd.h"
#include "app/DirectDrawEmulation.h"
#include "app/HotKeyDecision.h"
#include "hook/HookReport.h"
#include "capture/CaptureCommands.h"
#include "capture/TAsk.h"
#include "capture/TCaptureForm.h"
#include "editor/TEditor.h"
#include "recording/TAudioForm.h"
#include "recording/TVideoAsk.h"
#include "recording/TVideoForm.h"
#include "settings/HotKeyRules.h"
#include "settings/IniProfileStore.h"
#include "settings/TConfig.h"
#include "settings/UserData.h"
#include "ui/AppIcons.h"
#include "ui/HelpFile.h"
#include "ui/Product.h"
#include "ui/Toolbar.h"

namespace hsc {

namespace {

constexpr int kButtonWidth = 60;
// The widest a button grows for a long caption (96-DPI pixels).
constexpr int kMaxButtonWidth = 90;
// Tray menu items 0..12 are the command items a busy program greys; 13 is
// "Show Main Window", which comes back with them.
constexpr int kBusyTrayItems = 13;
constexpr int kIdleTrayItems = 14;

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

constexpr UINT CommandId(Command command) { return kCommandBase + static_cast<UINT>(Tag(command)); }

struct ButtonInfo {
    const wchar_t* caption;
    BYTE style;
};
// By tag.
constexpr ButtonInfo kButtons[kToolbarButtonCount] = {
    {L"Full Screen", BTNS_BUTTON}, {L"Window", BTNS_BUTTON},  {L"Scroll", BTNS_BUTTON},
    {L"Shape", BTNS_DROPDOWN},     {L"Video", BTNS_BUTTON},   {L"Audio", BTNS_BUTTON},
    {L"Tools", BTNS_BUTTON},       {L"Options", BTNS_BUTTON}, {L"Products", BTNS_BUTTON},
};

// The shape items of the drop-down and of the tray, in the same order.
constexpr OverlayShape kShapes[] = {OverlayShape::Rectangle, OverlayShape::Ellipse, OverlayShape::Polygon};

constexpr MenuEntry kShapeMenu[] = {{L"Rectangle", kRectangleItem}, {L"Ellipse", kEllipseItem}, {L"Polygon", kPolygonItem}};

constexpr MenuEntry kHelpItems[] = {{L"Screen Capture Help", kHelpContents, 12},
                                    {L"Submit My Question / Bug", kSubmitQuestion, 12}};
constexpr MenuEntry kTrayMenu[] = {
    SubMenu(L"Help", kHelpItems, 12),
    {},
    {L"Options", CommandId(Command::Options), 7},
    {},
    {L"Full Screen Capture", CommandId(Command::FullScreen), 0},
    {L"Window Capture", CommandId(Command::Window), 1},
    {L"Scroll Capture", CommandId(Command::Scroll), 2},
    {L"Rectangle Capture", kRectangleCapture, 3},
    {L"Ellipse Capture", kEllipseCapture, 3},
    {L"Polygon Capture", kPolygonCapture, 3},
    {L"Video Capture", CommandId(Command::Video), 4},
    {L"Audio Capture", CommandId(Command::Audio), 5},
    {},
    {L"Show Main Window", kShowMainWindow, 10},
    {},
    {L"Exit", kExit, 9},
};

constexpr int kTrayIconImage = 11;
constexpr int kMenuImageSize = 24;

}  // namespace

CommandEnd::~CommandEnd() {
    if (armed_) App().MainForm().EndCommand();
}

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

    App().EmulationSwitchedOn = SwitchDirectDrawEmulationOn();

    App().UserDataFolder = GetUserDataFolder();
    EnsureTempFolder(App().UserDataFolder);
    App().ConfigPath = App().UserDataFolder + L"Config.ini";
    // A damaged settings file is kept under another name and replaced by the default.
    SettingsProblems problems = SetAsideDamagedSettingsFiles(App().UserDataFolder);
    ProvisionSettingsFiles(App().UserDataFolder, ProgramFolder());
    App().TempFolderPath = App().UserDataFolder + L"Temp\\";

    // The toolbar is sized first so that a centred window is centred at its real size.
    FitToToolbar();
    ReadWindowSettings(problems);
    LoadHookLibrary();
    ReadHotKeyTable(problems);
    // Told once every window exists, with what loading the settings finds.
    App().ReportSettingsProblems(problems);
}

HIMAGELIST TzForm::ImageList4() {
    // Drawn at the program's scale: the chooser, the recording bars and the
    // Options dialog show them.
    if (!imageList4_) {
        const ImageListContents contents = MainImageList(4);
        imageList4_ = MakeImageList(ScaleForWindow(Handle(), contents.size), contents.icons);
    }
    return imageList4_.Get();
}

void TzForm::CreateTrayAndMenus() {
    imageList1_ = MakeImageList(1);
    // The Products item shows the products picture of each list.
    ImageList_Copy(imageList1_.Get(), Tag(Command::Products), imageList1_.Get(), 14, ILCF_MOVE);
    CreateMenus();
    CreateTrayIcon();
}

void TzForm::CreateToolBar() {
    const int products = Tag(Command::Products);
    toolBar1_ = CreateToolbar(Handle(), ToolbarImages(buttonSize_), kButtonWidth, {});
    std::vector<MainToolbarButton> layout;
    for (int tag = 0; tag < kToolbarButtonCount; ++tag) {
        layout.push_back({tag, true});
        hints_[tag] = kButtons[tag].caption;
    }
    hints_[products] = L"Harrowmede other Products";
    RebuildToolbarButtons(layout);
}

HIMAGELIST TzForm::ToolbarImages(int buttonSize) {
    const int imageSize = MainToolbarLookOf(buttonSize, false, 0).imageSize;
    const std::size_t slot = imageSize == 24 ? 0 : imageSize == 32 ? 1 : 2;
    UniqueImageList& list = toolbarImages_[slot];
    if (!list) {
        // Drawn at the window's scale, pixel for pixel.
        list = MakeImageList(ScaleForWindow(Handle(), imageSize), MainImageList(2).icons);
        // The Products button shows the products picture.
        ImageList_Copy(list.Get(), Tag(Command::Products), list.Get(), 9, ILCF_MOVE);
    }
    return list.Get();
}

// Height of a caption line in the toolbar's font, in 96-DPI pixels.
int TzForm::CaptionHeight() const {
    WindowDC dc(toolBar1_);
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(toolBar1_, WM_GETFONT, 0, 0));
    ScopedSelect select(dc.Get(), font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Get(), &metrics);
    return MulDiv(metrics.tmHeight, 96, ScaleForWindow(Handle(), 96));
}

// Width of the widest button caption in the toolbar's font, in 96-DPI pixels.
int TzForm::CaptionWidth() const {
    WindowDC dc(toolBar1_);
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(toolBar1_, WM_GETFONT, 0, 0));
    ScopedSelect select(dc.Get(), font ? font : GetStockObject(DEFAULT_GUI_FONT));
    int widest = 0;
    for (const ButtonInfo& button : kButtons) {
        SIZE size{};
        const std::wstring_view caption = button.caption;
        if (GetTextExtentPoint32W(dc.Get(), caption.data(), static_cast<int>(caption.size()), &size))
            widest = std::max(widest, static_cast<int>(size.cx));
    }
    return MulDiv(widest, 96, ScaleForWindow(Handle(), 96));
}

void TzForm::ApplyButtonLook() {
    const MainToolbarLook look = MainToolbarLookOf(buttonSize_, showCaption_, CaptionHeight(), CaptionWidth());
    SendMessageW(toolBar1_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ToolbarImages(buttonSize_)));
    // No text rows leaves the pictures alone; the hints still name the buttons.
    SendMessageW(toolBar1_, TB_SETMAXTEXTROWS, showCaption_ ? 1 : 0, 0);
    const int width = ScaleForWindow(Handle(), look.buttonWidth);
    const int widest = showCaption_ ? std::max(width, ScaleForWindow(Handle(), kMaxButtonWidth)) : width;
    SendMessageW(toolBar1_, TB_SETBUTTONWIDTH, 0, MAKELPARAM(width, widest));
    SendMessageW(toolBar1_, TB_SETBUTTONSIZE, 0, MAKELPARAM(width, ScaleForWindow(Handle(), look.buttonHeight)));
    SendMessageW(toolBar1_, TB_AUTOSIZE, 0, 0);
    InvalidateRect(toolBar1_, nullptr, TRUE);
}

void TzForm::ScaleChanged(int fromDpi) {
    // The caption font and the pictures made again at the new scale, then the
    // buttons measured again; the old ones go once the toolbar has the new.
    UniqueFont font =
        ScaleFont(reinterpret_cast<HFONT>(SendMessageW(toolBar1_, WM_GETFONT, 0, 0)), fromDpi, WindowDpi(Handle()));
    if (font) SendMessageW(toolBar1_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
    const UniqueFont oldFont = std::exchange(toolbarFont_, std::move(font));
    const std::array<UniqueImageList, 3> oldImages = std::exchange(toolbarImages_, {});
    ApplyButtonLook();
    FitToToolbar();
    // The menus exist once the toolbar has shown.
    if (menuPictures_) MakeMenuPictures();
}

void TzForm::SetButtonSize(int buttonSize) {
    // Loading the settings hands over every value, most of them unchanged.
    if (buttonSize == buttonSize_) return;
    buttonSize_ = buttonSize;
    ApplyButtonLook();
    FitToToolbar();
}

void TzForm::SetShowCaption(bool show) {
    if (show == showCaption_) return;
    showCaption_ = show;
    ApplyButtonLook();
    FitToToolbar();
}

void TzForm::SuspendHotKeys() { App().Hooks.SetList(HotKeyTable{}); }

void TzForm::ResumeHotKeys() { App().Hooks.SetList(UsableHotKeys(App().HotKeys)); }

void TzForm::RebuildToolbarButtons(const std::vector<MainToolbarButton>& layout) {
    while (SendMessageW(toolBar1_, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageW(toolBar1_, TB_DELETEBUTTON, 0, 0);
    for (const auto& button : layout) {
        TBBUTTON tb{};
        tb.iBitmap = button.tag;
        tb.idCommand = static_cast<int>(kCommandBase + button.tag);
        tb.fsState = static_cast<BYTE>(TBSTATE_ENABLED | (button.visible ? 0 : TBSTATE_HIDDEN));
        tb.fsStyle = kButtons[button.tag].style;
        tb.iString = reinterpret_cast<INT_PTR>(kButtons[button.tag].caption);
        SendMessageW(toolBar1_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&tb));
    }
    toolbarLayout_ = layout;
    // New buttons take the toolbar's measure of their text: the size is set again.
    ApplyButtonLook();
}

void TzForm::CreateMenus() {
    popupMenu1_ = MakePopupMenu(kShapeMenu);
    for (UINT id = kRectangleItem; id <= kPolygonItem; ++id) {
        MENUITEMINFOW radio{};
        radio.cbSize = sizeof(radio);
        radio.fMask = MIIM_FTYPE;
        radio.fType = MFT_RADIOCHECK;
        SetMenuItemInfoW(popupMenu1_.Get(), id, FALSE, &radio);
    }
    SelectShape(OverlayShape::Rectangle);
    popupMenu2_ = MakePopupMenu(kTrayMenu);
    MakeMenuPictures();
}

void TzForm::MakeMenuPictures() {
    // The menus' pictures drawn at the window's scale, pixel for pixel; the
    // previous ones go once the menus draw with the new.
    const ImageListContents contents = MainImageList(1);
    UniqueImageList images = MakeImageList(ScaleForWindow(Handle(), contents.size), contents.icons);
    // The Products item shows the products picture, as in ImageList1.
    ImageList_Copy(images.Get(), Tag(Command::Products), images.Get(), 14, ILCF_MOVE);
    menuPictures_ = std::make_unique<MenuPictures>(images.Get(), kMenuImageSize);
    menuImages_ = std::move(images);
}

void TzForm::ReadWindowSettings(SettingsProblems& problems) {
    const MainWindowSettings stored = ReadMainWindowSettings(IniProfileStore(App().ConfigPath), problems);
    tiFirst_ = stored.trayHintFirst;
    // Centred on the primary monitor when Left is -1 or the saved place lies
    // on no monitor present now (a monitor since removed).
    RECT rect;
    GetWindowRect(Handle(), &rect);
    const Point at = ToolbarPlace(App().Monitors(), {stored.left, stored.top},
                                  {rect.right - rect.left, rect.bottom - rect.top});
    SetWindowPos(Handle(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TzForm::LoadHookLibrary() {
    HookLibrary& hooks = App().Hooks;
    hooks = HookLibrary::Load();
    if (!hooks || !hooks.HasSetHook()) {
        MessageBoxW(Handle(), L"DLL: Can't loading program", kAppTitle, MB_OK | MB_ICONERROR);
        hooks = HookLibrary();
        // Leave the DirectDraw value as the user had it.
        if (App().EmulationSwitchedOn) SwitchDirectDrawEmulationOff();
        ExitProcess(1);
    }
}

void TzForm::ReadHotKeyTable(SettingsProblems& problems) {
    ReadStartupHotKeys(IniProfileStore(App().UserDataFolder + L"HotKey.ini"), App().HotKeys, problems);
}

void TzForm::StartHotKeys() {
    App().Hooks.SetHook(Handle());
    ResumeHotKeys();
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
    std::vector<int> order;
    for (const MainToolbarButton& button : toolbarLayout_) order.push_back(button.tag);
    const std::vector<MainToolbarButton> layout = LayOutMainToolbar(captureBars_, order);
    if (layout == toolbarLayout_) return;
    RebuildToolbarButtons(layout);
    FitToToolbar();
}

void TzForm::SetButtonHint(int tag, const std::wstring& hint) {
    if (tag >= 0 && tag < static_cast<int>(hints_.size())) hints_[tag] = hint;
}

void TzForm::FormShow() {
    App().CommandIdle = true;
    FitToToolbar();
    EnableTrayItems(kIdleTrayItems, true);
}

void TzForm::EnableTrayItems(int count, bool enabled) {
    for (int i = 0; i < count; ++i)
        EnableMenuItem(popupMenu2_.Get(), i, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}

void TzForm::RunCommand(Command command) {
    Application& app = App();
    // A message box of the start-up runs messages before every window exists.
    if (!app.WindowsReady) return;
    if (BringRecordingForward()) return;
    BeginCommand(command);
    switch (command) {
        case Command::FullScreen: app.Captures().FullScreen(); break;
        case Command::Window: app.Captures().StartPick(false); break;
        case Command::Scroll: app.Captures().StartPick(true); break;
        case Command::Shape: app.CaptureForm().StartShape(shape_); break;
        case Command::Tools: app.Editor().ShowLibrary(); break;
        case Command::Video:
            app.ReplaceRecorder();
            app.VideoAsk().ShowForCommand(hints_[Tag(Command::Video)] + L" Start recording",
                                          hints_[Tag(Command::Video)] + L" Stop recording");
            break;
        case Command::Audio: app.AudioForm().ShowForCommand(); break;
        case Command::Options: app.Options().ShowFromMainWindow(); break;
        case Command::None:
        case Command::Products: break;
    }
}

void TzForm::BeginCommand(Command command) {
    Application& app = App();
    app.CurrentCommand = command;
    if (IsCaptureCommand(command)) {
        app.CommandIdle = false;
        EnableTrayItems(kBusyTrayItems, false);
        Hide();
    }
    app.Ask().Hide();
    app.Editor().CloseLibrary();
    app.AudioForm().Hide();
    app.VideoAsk().Hide();
    app.VideoForm().Hide();
}

bool TzForm::BringRecordingForward() {
    Application& app = App();
    if (app.VideoAsk().Busy()) {
        Hide();
        app.VideoAsk().Show();
        app.VideoAsk().BringForward();
        return true;
    }
    if (app.AudioForm().Recording()) {
        Hide();
        app.AudioForm().ShowForCommand();
        return true;
    }
    return false;
}

void TzForm::EndCommand() {
    Application& app = App();
    if (app.CurrentSettings.showToolsBar) Show();
    app.CommandIdle = true;
    EnableTrayItems(kIdleTrayItems, true);
}

void TzForm::ShowOptions(int page) { App().Options().ShowOnPage(page); }

void TzForm::SetTrayIcon(int image) {
    if (TrayIcon) TrayIcon->SetIcon(UniqueIcon(ImageList_GetIcon(imageList1_.Get(), image, ILD_NORMAL)));
}

void TzForm::ShowTrayBalloon(const std::wstring& title, const std::wstring& text) {
    if (TrayIcon) TrayIcon->ShowBalloonHint(title, text, NIIF_INFO, 20000);
}

void TzForm::SetTrayHint(const std::wstring& hint) {
    if (TrayIcon) TrayIcon->SetHint(hint);
}

void TzForm::ShowToolbar() {
    if (IsWindowVisible(Handle()))
        BringToForeground(Handle());
    else
        Show();
}

void TzForm::QuitFromMessage() { Exit1Click(); }

void TzForm::Exit1Click() {
    App().QuitRequested = true;
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TzForm::FormClose() {
    if (App().QuitRequested) {
        // The recording's file is completed first, so it plays.
        if (!App().FinishRecordings()) return;
        SaveStateAndRelease(false);
        DestroyWindow(Handle());
        return;
    }
    Hide();
    if (tiFirst_ && TrayIcon) {
        TrayIcon->ShowBalloonHint(L"Minimize here", L"You can click here to show Toolbar\nRight click to exit",
                                  NIIF_INFO, 220000);
        tiFirst_ = false;
        // Not writable: the balloon comes once more at the next start, no worse.
        try {
            IniProfileStore config(App().ConfigPath);
            config.WriteString(L"Other", L"TIFirst", L"0");
            config.Commit();
        } catch (const UserError&) {
        }
    }
}

void TzForm::SaveStateAndRelease(bool sessionEnding) {
    Application& app = App();
    RECT rect;
    GetWindowRect(Handle(), &rect);
    if (!app.ConfigPath.empty()) {
        try {
            IniProfileStore config(app.ConfigPath);
            config.WriteString(L"Other", L"Left", std::to_wstring(rect.left));
            config.WriteString(L"Other", L"Top", std::to_wstring(rect.top));
            config.Commit();
        } catch (const UserError& e) {
            // Nobody is there to read a box while the session ends.
            if (!sessionEnding)
                ShowErrorBox(Handle(), e.Message() + L"\n\nThe toolbar's place is not kept; the program ends all the same.");
        }
    }
    app.Hooks.RemoveHook();
    app.Hooks = HookLibrary();
    if (app.EmulationSwitchedOn) {
        SwitchDirectDrawEmulationOff();
        app.EmulationSwitchedOn = false;
    }
}

void TzForm::FormDestroy() {
    TrayIcon.reset();
    PostQuitMessage(0);
}

void TzForm::TrayMouseUp(UINT button) {
    if (button != WM_LBUTTONUP) return;
    // While the video bar is in use a click on the icon belongs to the recording:
    // it stops a running one.
    if (App().CurrentCommand != Command::Video) {
        ShowMainWindow1Click();
        return;
    }
    if (App().VideoAsk().Buttons().Recording()) App().VideoAsk().ToolButton2Click();
}

void TzForm::ShowMainWindow1Click() {
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    Show();
    BringToForeground(Handle());
}

void TzForm::ToolButton1Click(int tag) { RunCommand(CommandOfTag(tag)); }

void TzForm::ToolButton9Click() {
    ShellExecuteW(Handle(), L"open", L"iexplore.exe", kProductsPage, nullptr, SW_SHOWNORMAL);
}

void TzForm::HelpClick() { OpenHelpFile(Handle(), ProgramFolder() + kHelpFileName); }

void TzForm::Submitmyquestion1Click() {
    ShellExecuteW(Handle(), L"open", kSupportMailto, nullptr, nullptr, SW_SHOWNORMAL);
}

void TzForm::SelectShape(OverlayShape shape) {
    shape_ = shape;
    const auto position = static_cast<UINT>(std::find(std::begin(kShapes), std::end(kShapes), shape) - kShapes);
    CheckMenuRadioItem(popupMenu1_.Get(), kRectangleItem, kPolygonItem, kRectangleItem + position, MF_BYCOMMAND);
}

void TzForm::ShapeDropDown(const RECT& buttonRect) {
    RECT rect = buttonRect;
    MapWindowPoints(toolBar1_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    TrackPopupMenu(popupMenu1_.Get(), TPM_LEFTALIGN | TPM_TOPALIGN, rect.left, rect.bottom, 0, Handle(), nullptr);
}

void TzForm::OnCommand(UINT id) {
    if (id == CommandId(Command::Products)) {
        ToolButton9Click();
        return;
    }
    if (id >= kCommandBase && id < CommandId(Command::Products)) {
        ToolButton1Click(static_cast<int>(id - kCommandBase));
        return;
    }
    switch (id) {
        case kRectangleItem:
        case kEllipseItem:
        case kPolygonItem:
        case kRectangleCapture:
        case kEllipseCapture:
        case kPolygonCapture: {
            const UINT first = id >= kRectangleCapture ? kRectangleCapture : kRectangleItem;
            SelectShape(kShapes[id - first]);
            ToolButton1Click(Tag(Command::Shape));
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
    KeyEvent event;
    event.virtualKey = static_cast<std::uint8_t>(wp);
    event.keyData = static_cast<std::uint32_t>(lp);
    // As the hook library saw them at the press: the keys may be up by now.
    event.modifiers = HeldModifiersOf(event.keyData);
    HotKeyContext context;
    context.optionsShowing = app.OptionsShowing;
    context.commandIdle = app.CommandIdle;
    context.currentCommand = app.CurrentCommand;
    if (app.WindowsReady) context.videoBar = app.VideoAsk().Buttons();
    // The hook library reports every key: only the usable slots may start a command.
    const HotKeyDecision decision = DecideHotKey(UsableHotKeys(app.HotKeys), event, context);
    if (decision.stopScrolling) app.AutoScrolling = false;
    switch (decision.action) {
        case HotKeyAction::RunCommand: RunCommand(decision.command); break;
        case HotKeyAction::ClickRecord: app.VideoAsk().ToolButton1Click(); break;
        case HotKeyAction::ClickStop: app.VideoAsk().ToolButton2Click(); break;
        case HotKeyAction::None: break;
    }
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

LRESULT TzForm::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (TrayIcon && TrayIcon->HandleMessage(msg, wp, lp)) return 0;
    switch (msg) {
        case MSG_HOOK_KEY: OnHookKey(wp, lp); return 0;
        case MSG_HOOK_MOUSE: App().Captures().OnHookMouse(wp); return 0;
        case WM_TIMER:
            if (wp == kTimer1Id) {
                App().Captures().PickTimerTick();
                return 0;
            }
            break;
        case MSG_SHOW_TOOLBAR: ShowToolbar(); return 0;
        case MSG_QUIT: QuitFromMessage(); return 0;
        case WM_DPICHANGED: {
            const int fromDpi = WindowDpi(Handle());
            DefaultHandling(msg, wp, lp);
            ScaleChanged(fromDpi);
            return 0;
        }
        case MSG_CAPTURE_FOLDER: App().CaptureFolderAnswered(wp != 0, lp); return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wp));
            return 0;
        case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lp));
        case WM_MEASUREITEM:
            if (menuPictures_ && menuPictures_->Measure(Handle(), *reinterpret_cast<MEASUREITEMSTRUCT*>(lp)))
                return TRUE;
            break;
        case WM_DRAWITEM:
            if (menuPictures_ && menuPictures_->Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) return TRUE;
            break;
        case WM_SHOWWINDOW:
            if (wp) FormShow();
            break;
        case WM_CLOSE: FormClose(); return 0;
        case WM_ENDSESSION:
            // The session ends without an Exit: keep what Exit keeps, and the recordings.
            if (wp) {
                App().FinishRecordings();
                SaveStateAndRelease(true);
            }
            return 0;
        case WM_DESTROY: FormDestroy(); return 0;
        default: break;
    }
    return DefaultHandling(msg, wp, lp);
}

}  // namespace hsc
