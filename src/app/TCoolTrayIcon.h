#pragma once
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

#include "ui/Handles.h"

namespace hsc {

// The notification-area icon of a window, with its hint, balloon and pop-up
// menu. The owner window forwards its messages through HandleMessage.
class TCoolTrayIcon {
public:
    using MouseUpHandler = std::function<void(UINT button)>;  // WM_LBUTTONUP, WM_RBUTTONUP, ...

    TCoolTrayIcon(HWND owner, UniqueIcon icon, HMENU popupMenu, std::wstring hint, MouseUpHandler onMouseUp);
    TCoolTrayIcon(const TCoolTrayIcon&) = delete;
    TCoolTrayIcon& operator=(const TCoolTrayIcon&) = delete;
    ~TCoolTrayIcon();

    // The recording blinks the icon and tells how to stop it in the hint.
    void SetIcon(UniqueIcon icon);
    void SetHint(std::wstring hint);

    void ShowBalloonHint(const std::wstring& title, const std::wstring& text, DWORD infoFlags, UINT timeoutMs);

    // True when the message was the icon's; the owner's window procedure calls this first.
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp);

private:
    bool Add();
    NOTIFYICONDATAW BaseData() const;

    HWND owner_;
    UniqueIcon icon_;
    HMENU popupMenu_;
    std::wstring hint_;
    MouseUpHandler onMouseUp_;
    UINT taskbarCreatedMessage_;
};

}  // namespace hsc
