/*
 * Manages one notification-area icon, identified by its owner window and a fixed id. The
 * constructor adds it and the destructor deletes it. Each setter sends the shell only the fields
 * it changes. HandleMessage adds the icon again when the registered TaskbarCreated message
 * arrives. It turns the icon's callback message into the pop-up menu and the mouse-up handler.
 */
#include <windows.h>
#include <shellapi.h>

#include "app/TCoolTrayIcon.h"

namespace hsc {

namespace {
// The shell posts mouse events on the icon to the owner as this message, with the mouse message in
// the low word of lParam.
constexpr UINT kTrayCallbackMessage = WM_APP + 1;
constexpr UINT kTrayIconId = 1;

template <size_t N>
void CopyText(wchar_t (&target)[N], const std::wstring& text) {
    // Copies at most N - 1 characters plus a terminator, so a long text is cut short.
    lstrcpynW(target, text.c_str(), static_cast<int>(N));
}
}  // namespace

TCoolTrayIcon::TCoolTrayIcon(HWND owner, UniqueIcon icon, HMENU popupMenu, std::wstring hint, MouseUpHandler onMouseUp)
    : owner_(owner),
      icon_(std::move(icon)),
      popupMenu_(popupMenu),
      hint_(std::move(hint)),
      onMouseUp_(std::move(onMouseUp)),
      taskbarCreatedMessage_(RegisterWindowMessageW(L"TaskbarCreated")) {
    Add();
}

TCoolTrayIcon::~TCoolTrayIcon() {
    NOTIFYICONDATAW data = BaseData();
    Shell_NotifyIconW(NIM_DELETE, &data);
}

// Every call names the icon by the same window and id, so any call after Add reaches the same
// icon.
NOTIFYICONDATAW TCoolTrayIcon::BaseData() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = owner_;
    data.uID = kTrayIconId;
    return data;
}

bool TCoolTrayIcon::Add() {
    NOTIFYICONDATAW data = BaseData();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = icon_.Get();
    CopyText(data.szTip, hint_);
    return Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

void TCoolTrayIcon::SetIcon(UniqueIcon icon) {
    NOTIFYICONDATAW data = BaseData();
    data.uFlags = NIF_ICON;
    data.hIcon = icon.Get();
    Shell_NotifyIconW(NIM_MODIFY, &data);
    icon_ = std::move(icon);  // the shell has its copy: the old one may go
}

void TCoolTrayIcon::SetHint(std::wstring hint) {
    hint_ = std::move(hint);
    NOTIFYICONDATAW data = BaseData();
    data.uFlags = NIF_TIP;
    CopyText(data.szTip, hint_);
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TCoolTrayIcon::ShowBalloonHint(const std::wstring& title, const std::wstring& text, DWORD infoFlags,
                                    UINT timeoutMs) {
    NOTIFYICONDATAW data = BaseData();
    data.uFlags = NIF_INFO;
    CopyText(data.szInfoTitle, title);
    CopyText(data.szInfo, text);
    data.dwInfoFlags = infoFlags;
    data.uTimeout = timeoutMs;
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

bool TCoolTrayIcon::HandleMessage(UINT msg, WPARAM, LPARAM lp) {
    if (msg == taskbarCreatedMessage_) {
        Add();  // the shell restarted and forgot the icon
        return true;
    }
    if (msg != kTrayCallbackMessage) return false;
    const UINT mouseMessage = LOWORD(lp);
    if (mouseMessage == WM_RBUTTONUP && popupMenu_) {
        POINT at;
        GetCursorPos(&at);
        // The menu closes properly when the owner is foreground during tracking.
        SetForegroundWindow(owner_);
        TrackPopupMenu(popupMenu_, TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, at.x, at.y, 0, owner_, nullptr);
        // The posted empty message lets the menu close properly after tracking.
        PostMessageW(owner_, WM_NULL, 0, 0);
    }
    // A right-button release reaches the handler too, after its menu has closed.
    if (mouseMessage == WM_LBUTTONUP || mouseMessage == WM_RBUTTONUP || mouseMessage == WM_MBUTTONUP)
        onMouseUp_(mouseMessage);
    return true;
}

}  // namespace hsc
