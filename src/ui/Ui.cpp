/*
 * Holds the window helpers of the user interface: error boxes, message pumps, taking the
 * foreground, per-window DPI, rescaling of child windows and a modal loop. Each pump passes every
 * message first through PreviewKeyMessage. That function offers key-downs and wheel turns to
 * registered KeyPreview objects and keyboard messages to registered dialogs for their navigation.
 * Both registries are function-local static lists of raw pointers and handles, so an entry must be
 * unregistered before its object goes.
 */
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>

#include "ui/Ui.h"

#include <cwchar>
#include <string_view>
#include <utility>
#include <vector>

namespace hsc {

void ShowErrorBox(HWND owner, const std::wstring& message) {
    std::wstring text = message;
    // A sentence gets its full stop; one that ends in "!" or "?" has its own.
    if (!text.empty() && std::wstring_view(L".!?").find(text.back()) == std::wstring_view::npos) text += L'.';
    MessageBoxW(owner, text.c_str(), kAppTitle, MB_OK | MB_ICONERROR);
}

bool ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave it for the main loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            // False tells the caller the program is quitting and its waiting should end.
            return false;
        }
        if (PreviewKeyMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

bool WaitWithMessages(DWORD milliseconds) {
    // The deadline is fixed once, so time spent handling messages counts against the wait.
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        if (!ProcessMessages()) return false;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return true;
        // Sleeps for the time left or until any input arrives, including input already queued.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void BringToForeground(HWND window) {
    // The window system grants the foreground to a request made with current
    // input; a message taken now gives this thread's request a current time
    // (the message that started a hot-key command is older than the activation
    // of whatever window took over when the toolbar hid).
    const UINT fresh = RegisterWindowMessageW(L"HarrowmedeForegroundRequest");
    PostMessageW(window, fresh, 0, 0);
    MSG msg;
    PeekMessageW(&msg, window, fresh, fresh, PM_REMOVE);
    // A hot key is input for another program, so this thread may not take the
    // foreground on its own: sharing the active program's input state for the
    // moment of the switch lets it.
    const DWORD self = GetCurrentThreadId();
    HWND active = GetForegroundWindow();
    const DWORD activeThread = active ? GetWindowThreadProcessId(active, nullptr) : 0;
    // Attaching only when another thread owns the foreground; it is undone right after the switch.
    const bool attached = activeThread && activeThread != self && AttachThreadInput(self, activeThread, TRUE);
    SetForegroundWindow(window);
    BringWindowToTop(window);
    SetFocus(window);
    if (attached) AttachThreadInput(self, activeThread, FALSE);
}

namespace {
constexpr wchar_t kDpiProperty[] = L"HarrowmedeDpi";
}

int WindowDpi(HWND hwnd) {
    if (!hwnd) return 96;
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (!root) root = hwnd;
    // A DPI kept by KeepWindowDpi on the top-level window wins over the system's answer; a kept 0
    // reads as none.
    if (const auto kept = reinterpret_cast<INT_PTR>(GetPropW(root, kDpiProperty))) return static_cast<int>(kept);
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up once, since user32 may lack GetDpiForWindow; then every window reports 96.
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpi ? getDpi(hwnd) : 96;
    return dpi ? static_cast<int>(dpi) : 96;
}

void KeepWindowDpi(HWND hwnd, int dpi) {
    HWND root = GetAncestor(hwnd, GA_ROOT);
    SetPropW(root ? root : hwnd, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dpi)));
}

void ForgetWindowDpi(HWND hwnd) {
    RemovePropW(hwnd, kDpiProperty);
}

int ScaleForWindow(HWND hwnd, int size96) {
    // MulDiv rounds: 24 at 144 DPI gives 36.
    return MulDiv(size96, WindowDpi(hwnd), 96);
}

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

UniqueFont ScaleFont(HFONT font, int fromDpi, int toDpi) {
    LOGFONTW record{};
    if (!GetObjectW(font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT), sizeof(record), &record))
        return UniqueFont();
    // Heights are usually negative; MulDiv keeps the sign: -12 from 96 to 144 DPI becomes -18.
    record.lfHeight = MulDiv(record.lfHeight, toDpi, fromDpi);
    record.lfWidth = MulDiv(record.lfWidth, toDpi, fromDpi);
    return UniqueFont(CreateFontIndirectW(&record));
}

namespace {

// One ScaleChildren run: `fonts` pairs each font met with its scaled copy, so children sharing a
// font share one new font; `made` owns the new fonts.
struct ChildScaling {
    HWND window;
    int fromDpi;
    int toDpi;
    std::vector<std::pair<HFONT, HFONT>> fonts;  // the font before and after
    std::vector<UniqueFont> made;
};

BOOL CALLBACK ScaleChild(HWND child, LPARAM lp) {
    auto& scaling = *reinterpret_cast<ChildScaling*>(lp);
    HWND parent = GetParent(child);
    wchar_t className[32] = {};
    // A combo box places its own edit and list.
    GetClassNameW(parent, className, 32);
    if (_wcsicmp(className, WC_COMBOBOXW) == 0) return TRUE;
    RECT r;
    GetWindowRect(child, &r);
    GetClassNameW(child, className, 32);
    // A combo box's height is that of its open list.
    if (_wcsicmp(className, WC_COMBOBOXW) == 0)
        SendMessageW(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    auto scale = [&](LONG v) { return MulDiv(v, scaling.toDpi, scaling.fromDpi); };
    // Each edge is scaled alone and the size is taken as a difference, so controls sharing an edge
    // still share it after rounding.
    SetWindowPos(child, nullptr, scale(r.left), scale(r.top), scale(r.right) - scale(r.left),
                 scale(r.bottom) - scale(r.top), SWP_NOZORDER | SWP_NOACTIVATE);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
    if (!font) return TRUE;
    HFONT scaled = nullptr;
    for (const auto& [before, after] : scaling.fonts)
        if (before == font) scaled = after;
    if (!scaled) {
        scaling.made.push_back(ScaleFont(font, scaling.fromDpi, scaling.toDpi));
        scaled = scaling.made.back().Get();
        scaling.fonts.emplace_back(font, scaled);
    }
    if (scaled) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(scaled), TRUE);
    return TRUE;
}

}  // namespace

void ScaleChildren(HWND window, int fromDpi, int toDpi, std::vector<UniqueFont>& fonts) {
    // Equal DPIs return at once and leave `fonts` as it was.
    if (fromDpi == toDpi) return;
    ChildScaling scaling{window, fromDpi, toDpi, {}, {}};
    // Every descendant keeps its place in its own parent, so the order does not matter.
    EnumChildWindows(window, &ScaleChild, reinterpret_cast<LPARAM>(&scaling));
    // Replaces what `fonts` held only after every child has been sent its new font.
    fonts = std::move(scaling.made);
}

}  // namespace hsc

namespace hsc {

namespace {

struct ThreadWindows {
    HWND keep;
    std::vector<HWND> disabled;
};

BOOL CALLBACK DisableOthers(HWND hwnd, LPARAM lp) {
    auto& state = *reinterpret_cast<ThreadWindows*>(lp);
    // Only visible, enabled windows are disabled and remembered, so a window already disabled
    // stays disabled afterwards.
    if (hwnd != state.keep && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
        EnableWindow(hwnd, FALSE);
        state.disabled.push_back(hwnd);
    }
    return TRUE;
}

std::vector<KeyPreview*>& KeyPreviews() {
    static std::vector<KeyPreview*> previews;
    return previews;
}

std::vector<HWND>& DialogWindows() {
    static std::vector<HWND> dialogs;
    return dialogs;
}

bool DialogMessage(MSG& msg) {
    // Only keyboard messages are offered; the first registered dialog holding the target decides
    // whether it was handled.
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    for (HWND dialog : DialogWindows()) {
        if (msg.hwnd == dialog || IsChild(dialog, msg.hwnd)) return IsDialogMessageW(dialog, &msg) != FALSE;
    }
    return false;
}

}  // namespace

void ShowModal(HWND window) {
    ThreadWindows state{window, {}};
    EnumThreadWindows(GetCurrentThreadId(), DisableOthers, reinterpret_cast<LPARAM>(&state));
    ShowWindow(window, SW_SHOW);
    BringToForeground(window);
    MSG msg;
    // Runs until the window is hidden, not destroyed; a destroyed window also reads as not
    // visible.
    while (IsWindowVisible(window)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // GetMessageW gives 0 for WM_QUIT, posted again for the outer loop, and -1 on error,
            // which posts 0.
            PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 0);
            break;
        }
        if (PreviewKeyMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    for (HWND hwnd : state.disabled)
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
}

void RegisterKeyPreview(KeyPreview* window) { KeyPreviews().push_back(window); }

// std::erase removes every copy, so a double registration is undone in one call.
void UnregisterKeyPreview(KeyPreview* window) { std::erase(KeyPreviews(), window); }

void RegisterDialogWindow(HWND dialog) { DialogWindows().push_back(dialog); }

void UnregisterDialogWindow(HWND dialog) { std::erase(DialogWindows(), dialog); }

bool PreviewKeyMessage(const MSG& msg) {
    const bool key = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    if (key || msg.message == WM_MOUSEWHEEL) {
        for (KeyPreview* preview : KeyPreviews()) {
            HWND window = preview->PreviewWindow();
            // A preview takes messages for its window and all its descendants.
            if (!window || (msg.hwnd != window && !IsChild(window, msg.hwnd))) continue;
            if (!key) {
                const POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                // WM_MOUSEWHEEL carries screen coordinates in lParam; the first matching preview's
                // answer is final.
                return preview->PreviewMouseWheel(GET_WHEEL_DELTA_WPARAM(msg.wParam), screen);
            }
            if (preview->PreviewKeyDown(static_cast<UINT>(msg.wParam))) return true;
            // A key the preview declines still goes on to dialog navigation below.
            break;
        }
    }
    // IsDialogMessageW takes a non-const MSG, hence the copy.
    MSG copy = msg;
    return DialogMessage(copy);
}

}  // namespace hsc
