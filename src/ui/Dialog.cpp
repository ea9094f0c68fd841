/*
 * Builds dialogs from templates made in memory that hold only the frame, caption and font, and
 * runs them modally or modeless through one static procedure. That procedure binds the C++ object
 * to its window at WM_INITDIALOG by storing the pointer in DWLP_USER. It then sends each later
 * message to the virtual OnMessage, handles a change of scale itself, and drops the binding at
 * WM_NCDESTROY so the object can outlive its window. Helpers read and set control values, and
 * TrackSpin keeps a track bar and a spin edit on one value, using setting_ to ignore the change
 * notices its own writes cause.
 */
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include "ui/Dialog.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "image/GdiImage.h"
#include "ui/Ui.h"

namespace hsc {

namespace {

constexpr wchar_t kImageViewClass[] = L"HarrowmedeImageView";
constexpr wchar_t kDialogFont[] = L"MS Shell Dlg";
constexpr WORD kDialogFontPoints = 8;

void AppendText(std::vector<WORD>& words, const wchar_t* text) {
    for (const wchar_t* p = text; *p; ++p) words.push_back(static_cast<WORD>(*p));
    words.push_back(0);
}

// A dialog template without items: the frame, caption and font; the controls
// are made at WM_INITDIALOG.
std::vector<WORD> MakeTemplate(const wchar_t* caption, int widthDlu, int heightDlu, DWORD exStyle = 0) {
    // The header takes the first sizeof(DLGTEMPLATE)/2 words and is written before any push_back
    // can move the storage; with no items cdit stays 0, and x and y stay 0 since DS_CENTER places
    // the frame.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto& header = *reinterpret_cast<DLGTEMPLATE*>(words.data());
    header.style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    header.dwExtendedStyle = exStyle;
    header.cx = static_cast<short>(widthDlu);
    header.cy = static_cast<short>(heightDlu);
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    AppendText(words, caption);
    // DS_SETFONT makes the point size and face name follow the caption in the template.
    words.push_back(kDialogFontPoints);
    AppendText(words, kDialogFont);
    return words;
}

// A visible child of the dialog at a place in pixels, in the dialog's font.
HWND AddChild(HWND dialog, const wchar_t* className, const wchar_t* text, DWORD style, const RECT& rect, int id,
              DWORD exStyle = 0) {
    HWND control =
        CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // Controls made in code would get the system font; this gives them the one the template set,
    // without a redraw.
    SendMessageW(control, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
    return control;
}

}  // namespace

INT_PTR ModalDialog::RunModal(HWND owner, const wchar_t* caption, int widthDlu, int heightDlu) {
    const std::vector<WORD> dialogTemplate = MakeTemplate(caption, widthDlu, heightDlu);
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                owner, &DialogBase::Proc, reinterpret_cast<LPARAM>(this));
    // The call returns only after the window is destroyed, so the handle is stale here.
    hwnd_ = nullptr;
    return result;
}

void ModelessDialog::CreateModeless(HWND owner, const wchar_t* caption, int widthDlu, int heightDlu, DWORD exStyle) {
    const std::vector<WORD> dialogTemplate = MakeTemplate(caption, widthDlu, heightDlu, exStyle);
    // Made hidden, the dialog would still take the activation with the focus its
    // first control gets at WM_INITDIALOG: the window that had it keeps it.
    const HWND active = GetActiveWindow();
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                               owner, &DialogBase::Proc, reinterpret_cast<LPARAM>(this));
    if (active && GetActiveWindow() != active) SetActiveWindow(active);
    // hwnd_ is set only if WM_INITDIALOG ran; the registration is undone by the destructor or at
    // WM_NCDESTROY.
    if (hwnd_) RegisterDialogWindow(hwnd_);
}

ModelessDialog::~ModelessDialog() {
    if (!hwnd_) return;
    UnregisterDialogWindow(hwnd_);
    HWND hwnd = std::exchange(hwnd_, nullptr);
    // The derived object is gone: the destruction's messages are not its own.
    SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    // With DWLP_USER cleared, Proc finds no object and answers FALSE to every message the
    // destruction sends, WM_NCDESTROY included.
    DestroyWindow(hwnd);
}

void DialogBase::ScaleChanged(int dpi, const RECT& suggested) {
    // Read before KeepWindowDpi records the new value, so the controls scale from the old DPI;
    // OnScaleChanged gets it too.
    const int fromDpi = WindowDpi(hwnd_);
    ScaleChildren(hwnd_, fromDpi, dpi, scaledFonts_);
    KeepWindowDpi(hwnd_, dpi);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    OnScaleChanged(fromDpi);
}

INT_PTR CALLBACK DialogBase::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<DialogBase*>(lp);
        // Messages that come before WM_INITDIALOG find DWLP_USER still zero and are answered FALSE
        // below.
        SetWindowLongPtrW(hwnd, DWLP_USER, lp);
        self->hwnd_ = hwnd;
        // The dialog manager of Windows 10 would scale the dialog on a change
        // of scale by itself; the dialog does it alike on every system instead.
        using SetBehaviorFn = BOOL(WINAPI*)(HWND, int, int);
        // The function is looked up by name once per process; where user32 lacks it, the call is
        // skipped.
        static const auto setBehavior = reinterpret_cast<SetBehaviorFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetDialogDpiChangeBehavior")));
        constexpr int kDisableAll = 1;  // DDC_DISABLE_ALL
        if (setBehavior) setBehavior(hwnd, kDisableAll, kDisableAll);
        HWND first = nullptr;
        if (!GuardedDispatch(hwnd, [&]() -> LRESULT {
                first = self->OnInitDialog();
                return 1;
            })) {
            // A modal dialog ends here; a modeless one stays hidden.
            EndDialog(hwnd, IDCANCEL);
            return TRUE;
        }
        // TRUE lets the dialog manager focus the first tab stop; after SetFocus, FALSE keeps the
        // focus where it was put.
        if (!first) return TRUE;
        SetFocus(first);
        return FALSE;
    }
    auto* self = reinterpret_cast<DialogBase*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!self || !self->hwnd_) return FALSE;
    if (msg == WM_DPICHANGED) {
        // LOWORD of wParam is the new DPI, and lParam points at the rectangle the system suggests
        // for it.
        self->ScaleChanged(LOWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return TRUE;
    }
    if (msg == WM_NCDESTROY) {
        ForgetWindowDpi(hwnd);
        // Gone with its owner, or ended: the object outlives the window.
        UnregisterDialogWindow(hwnd);
        self->hwnd_ = nullptr;
        return FALSE;
    }
    // Any other message goes to the derived dialog through GuardedDispatch, its result read under
    // the dialog-procedure rules.
    return static_cast<INT_PTR>(
        GuardedDispatch(hwnd, [&] { return static_cast<LRESULT>(self->OnMessage(msg, wp, lp)); }));
}

RECT DialogBase::ToPixels(DialogRect place) const {
    // Example: {7, 7, 50, 14} becomes {7, 7, 57, 21} in dialog units, which MapDialogRect then
    // turns into pixels by the dialog's font.
    RECT rect{place.x, place.y, place.x + place.width, place.y + place.height};
    MapDialogRect(hwnd_, &rect);
    return rect;
}

HWND DialogBase::AddControl(const wchar_t* className, const wchar_t* text, DWORD style, DialogRect place, int id,
                             DWORD exStyle) {
    return AddChild(hwnd_, className, text, style, ToPixels(place), id, exStyle);
}

std::optional<COLORREF> ChooseColour(HWND owner, COLORREF start, COLORREF (&customColours)[16]) {
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = owner;
    choose.rgbResult = start;
    choose.lpCustColors = customColours;
    // CC_RGBINIT opens on start and CC_FULLOPEN shows the custom-colour panel; the dialog reads
    // and rewrites the caller's sixteen custom colours.
    choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    if (!ChooseColorW(&choose)) return std::nullopt;
    return choose.rgbResult;
}

bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND button, bool checked) {
    SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::wstring ControlText(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    // The length may be more than the copy needs, so the string is cut to the count GetWindowTextW
    // returns.
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::optional<int> ControlInt(HWND control) {
    // Text past 31 characters is not read.
    wchar_t text[32] = {};
    GetWindowTextW(control, text, static_cast<int>(std::size(text)));
    wchar_t* end = nullptr;
    // wcstoll skips leading white space; trailing spaces are allowed, and anything else after the
    // digits gives nothing. Example: " 42 " is 42, "-" and "4x" are nothing, and "5000000000" is
    // held at 2147483647.
    const long long value = std::wcstoll(text, &end, 10);
    if (end == text) return std::nullopt;
    while (*end == L' ') ++end;
    if (*end) return std::nullopt;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

void SetControlInt(HWND control, int value) {
    SetWindowTextW(control, std::to_wstring(value).c_str());
}

void TrackSpin::Create(HWND dialog, int firstId, int minimum, int maximum, const RECT& bar, const RECT& edit) {
    minimum_ = minimum;
    maximum_ = maximum;
    bar_ = AddChild(dialog, TRACKBAR_CLASSW, nullptr, WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, bar, firstId);
    SendMessageW(bar_, TBM_SETRANGEMIN, FALSE, minimum);
    SendMessageW(bar_, TBM_SETRANGEMAX, FALSE, maximum);
    // A page is a tenth of the range, at least 1: 0 to 100 gives 10, and 0 to 5 gives 1.
    SendMessageW(bar_, TBM_SETPAGESIZE, 0, std::max(1, (maximum - minimum) / 10));
    edit_ = AddChild(dialog, WC_EDITW, nullptr, WS_TABSTOP | ES_RIGHT, edit, firstId + 1, WS_EX_CLIENTEDGE);
    // The arrows place themselves at the edit's right edge.
    HWND arrows = AddChild(dialog, UPDOWN_CLASSW, nullptr,
                           UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, {}, firstId + 2);
    SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit_), 0);
    // UDS_SETBUDDYINT makes the arrows write the edit's text, so they change the value through the
    // same EN_CHANGE path as typing.
    SendMessageW(arrows, UDM_SETRANGE32, minimum, maximum);
    SetValue(minimum);
}

void TrackSpin::SetValue(int value) {
    value_ = std::clamp(value, minimum_, maximum_);
    // setting_ makes Handle ignore the EN_CHANGE that SetControlInt causes.
    setting_ = true;
    SendMessageW(bar_, TBM_SETPOS, TRUE, value_);
    SetControlInt(edit_, value_);
    setting_ = false;
}

bool TrackSpin::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_HSCROLL && reinterpret_cast<HWND>(lp) == bar_) {
        const int value = static_cast<int>(SendMessageW(bar_, TBM_GETPOS, 0, 0));
        // The bar sends several scroll notices for one move, such as the end of a drag; only a new
        // position counts as a change.
        if (value == value_) return false;
        value_ = value;
        setting_ = true;
        SetControlInt(edit_, value_);
        setting_ = false;
        return true;
    }
    if (msg == WM_COMMAND && reinterpret_cast<HWND>(lp) == edit_ && HIWORD(wp) == EN_CHANGE && !setting_) {
        // A half-typed number ("", "-") waits for the next key.
        const std::optional<int> typed = ControlInt(edit_);
        if (!typed) return false;
        const int value = std::clamp(*typed, minimum_, maximum_);
        // Typed text beyond the range is rewritten to the nearest bound and selected, so the next
        // key replaces it. Example: with a range of 1 to 100, "250" becomes "100".
        if (value != *typed) {
            setting_ = true;
            SetControlInt(edit_, value);
            SendMessageW(edit_, EM_SETSEL, 0, -1);
            setting_ = false;
        }
        if (value == value_) return false;
        value_ = value;
        SendMessageW(bar_, TBM_SETPOS, TRUE, value_);
        return true;
    }
    return false;
}

ImageView::ImageView(HWND parent, const RECT& place) {
    RegisterClass(kImageViewClass, 0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    CreateHandle(WS_EX_CLIENTEDGE, kImageViewClass, nullptr, WS_CHILD | WS_VISIBLE, place.left, place.top,
                 place.right - place.left, place.bottom - place.top, parent);
}

void ImageView::SetImage(Image picture) {
    picture_ = std::move(picture);
    InvalidateRect(Handle(), nullptr, FALSE);
    // UpdateWindow paints now rather than when the message queue is next empty.
    UpdateWindow(Handle());
}

LRESULT ImageView::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ERASEBKGND) return 1;  // painted whole in WM_PAINT
    if (msg != WM_PAINT) return DefaultHandling(msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    RECT client;
    GetClientRect(Handle(), &client);
    // Filled first so the face colour shows around a picture smaller than the client area.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (!picture_.Empty()) {
        const BITMAPINFO info = TopDownBitmapInfo(picture_.width, picture_.height, 32);
        // Drawn at its own size, centred: a 120-pixel-wide picture in a 200-pixel client starts at
        // x = 40, and a larger one gets a negative offset and is cut on both sides.
        StretchDIBits(dc, (client.right - picture_.width) / 2, (client.bottom - picture_.height) / 2, picture_.width,
                      picture_.height, 0, 0, picture_.width, picture_.height, picture_.pixels.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
    }
    EndPaint(Handle(), &ps);
    return 0;
}

}  // namespace hsc
