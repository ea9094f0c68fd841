/*
 * Runs a small modal bar of buttons that decides what becomes of the capture just taken. The
 * constructor builds the popup window and its toolbar from kButtons, and ShowChooser centres it on
 * the monitor under the pointer before running it modally. Button clicks arrive as WM_COMMAND in
 * OnMessage and go to OnCommand, which hands the output to the editor and then always closes
 * through FormClose. DeleteOnClose is the state they share: FormClose deletes the capture while it
 * is set, and otherwise sets it back to true for the next showing.
 */
#include <windows.h>
#include <commctrl.h>

#include "capture/TAsk.h"

#include <utility>

#include "app/Application.h"
#include "editor/ShellActions.h"
#include "editor/TEditor.h"
#include "image/BmpFile.h"
#include "image/ImageFiles.h"
#include "settings/UserData.h"
#include "ui/AppIcons.h"
#include "ui/Monitors.h"
#include "ui/Toolbar.h"

namespace hsc {

namespace {

constexpr wchar_t kClassName[] = L"HarrowmedeOutputChooser";

constexpr int kButtonWidth = 51;
constexpr int kImageSize = 32;  // ImageList4's

// Ids start at 1, so 0 is never a command here; OnCommand returns without closing for any id
// outside this list.
enum ButtonId : int { kSave = 1, kPrint, kClipboard, kMail, kEditor, kLater, kTools, kDelete };

// Each entry gives the command id, the caption and a picture index in the image list. Only Mail
// carries BTNS_DROPDOWN, and its arrow comes back as TBN_DROPDOWN in OnMessage.
const ToolButtonDef kButtons[] = {
    {kSave, L"Save", 4},     {kPrint, L"Print", 1},  {kClipboard, L"Clipboard", 2}, {kMail, L"Mail", 5, BTNS_DROPDOWN},
    {kEditor, L"Editor", 0}, {kLater, L"Later", 7},  {kTools, L"Tools", 11},        {0, nullptr, 8},
    {kDelete, L"Delete", 3},
};

}  // namespace

TAsk::TAsk(HIMAGELIST images) {
    RegisterClass(kClassName);
    CreateHandle(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, L"Output", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                 CW_USEDEFAULT, CW_USEDEFAULT, ScaleForWindow(nullptr, 459), ScaleForWindow(nullptr, 48));
    toolBar1_ = CreateToolbar(Handle(), images, kButtonWidth, kButtons);
    FitWindowToToolbar(Handle(), toolBar1_);
    // With key preview registered, Escape reaches PreviewKeyDown whichever control has the focus.
    // The destructor unregisters it.
    RegisterKeyPreview(this);
}

TAsk::~TAsk() { UnregisterKeyPreview(this); }

void TAsk::ShowChooser() {
    FitAndCentreOnMonitor(Handle(), toolBar1_, App().Monitors(), PointerPosition());
    ShowModal(Handle());
}

bool TAsk::PreviewKeyDown(UINT virtualKey) {
    // Other keys, and any key while the bar is hidden, return false so they pass on.
    if (virtualKey != VK_ESCAPE || !IsWindowVisible(Handle())) return false;
    // Closes through the same WM_CLOSE path as the caption's close box, so the capture is deleted
    // unless something kept it.
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
    return true;
}

void TAsk::EditorClick() {
    Hide();
    // Paint gets a copy in the user's own folder: the program folder is read-only once installed.
    try {
        const std::wstring path = GetUserDataFolder() + L"editor.bmp";
        WriteFileAtomically(path, [](const ByteSink& sink) { EncodeBmp(App().Editor().Picture(), 24, sink); });
        OpenInPaint(Handle(), path);
    } catch (const UserError& e) {
        ShowErrorBox(Handle(), e.Message());
    }
}

void TAsk::OnCommand(UINT id) {
    TEditor& library = App().Editor();
    switch (id) {
        case kSave:
        case kPrint:
        case kClipboard:
        case kMail: {
            Hide();
            // The chooser closes whatever becomes of the output, but the capture
            // goes only once its output has happened: a cancelled output keeps it,
            // and so does a failed one, which the error box reports.
            const LRESULT done = GuardedDispatch(Handle(), [&]() -> LRESULT {
                switch (id) {
                    case kSave: return library.ToolButton1Click();
                    case kPrint: return library.ToolButton2Click();
                    case kClipboard: return library.ToolButton3Click();
                    default: return library.ToolButton4Click();
                }
            });
            // A zero result keeps the capture for this close only; FormClose sets the flag back
            // afterwards.
            if (!done) DeleteOnClose = false;
            break;
        }
        case kEditor: EditorClick(); break;
        case kLater:
        case kTools: DeleteOnClose = false; break;
        // Delete leaves the flag set, so the FormClose below deletes the capture.
        case kDelete: break;
        default: return;
    }
    FormClose();
    // The library is shown only after the bar has closed and hidden.
    if (id == kTools) library.ShowLibrary(true);
}

void TAsk::FormClose() {
    Hide();
    // Set again here, so a capture kept this time does not make the next showing keep its capture
    // too.
    if (DeleteOnClose)
        App().Editor().ToolButton8Click();
    else
        DeleteOnClose = true;
}

LRESULT TAsk::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND: OnCommand(LOWORD(wp)); return 0;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lp);
            if (header.hwndFrom == toolBar1_ && header.code == TBN_DROPDOWN) {
                // The library's format menu mails at once; the chooser stays open.
                GuardedDispatch(Handle(), [this] {
                    App().Editor().DropDownFormatMenu(Handle(), ToolbarButtonScreenRect(toolBar1_, kMail));
                    return 0;
                });
                return TBDDRET_DEFAULT;
            }
            return 0;
        }
        case WM_CLOSE: FormClose(); return 0;
        case WM_DPICHANGED: {
            // Read before default handling moves the window to the new DPI, so ScaleBarWindow
            // still knows the old scale.
            const int fromDpi = WindowDpi(Handle());
            DefaultHandling(msg, wp, lp);
            // The bar's own pictures at the new scale.
            ScaleBarWindow(Handle(), toolBar1_, fromDpi, kButtonWidth, kImageSize, MainImageList(4).icons,
                           scaledImages_, scaledFont_);
            return 0;
        }
        default: return DefaultHandling(msg, wp, lp);
    }
}

}  // namespace hsc
