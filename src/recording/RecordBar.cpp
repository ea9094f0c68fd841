/*
 * Helpers shared by the recording windows, all stateless and working only on the window handles
 * they are given. Toolbar buttons are enabled and queried with toolbar messages, so a button's
 * enabled state can stand for recording state. After a DPI change the bar is rebuilt from image
 * list 4. The Pause button swaps to a Resume caption and picture. The remaining helpers build the
 * elapsed-time caption from local wall time and show the discard, save-copy and open dialogs.
 */
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include "recording/RecordBar.h"

#include <vector>

#include "editor/ShellActions.h"
#include "image/ImageFiles.h"
#include "ui/IconArt.h"
#include "ui/Toolbar.h"
#include "ui/Ui.h"

namespace hsc {

void EnableToolButton(HWND toolbar, int id, bool enabled) {
    // TB_ENABLEBUTTON reads the enable flag from the low word of lParam.
    SendMessageW(toolbar, TB_ENABLEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(enabled ? TRUE : FALSE, 0));
}

bool ToolButtonEnabled(HWND toolbar, int id) {
    // TB_ISBUTTONENABLED returns nonzero only for an enabled button.
    return SendMessageW(toolbar, TB_ISBUTTONENABLED, static_cast<WPARAM>(id), 0) != 0;
}

void ScaleRecordingBar(HWND window, HWND toolbar, int fromDpi, int buttonWidth, UniqueImageList& images,
                       UniqueFont& font) {
    const ImageListContents pictures = MainImageList(4);
    ScaleBarWindow(window, toolbar, fromDpi, buttonWidth, pictures.size, pictures.icons, images, font);
}

void SetPauseToolButton(HWND toolbar, int id, bool paused) {
    constexpr int kResumeImage = 9;  // the Record picture
    static const wchar_t kResumeCaption[] = L"Resume";
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT | TBIF_IMAGE;
    // pszText is a non-const pointer in TBBUTTONINFOW, hence the cast. Both captions are static
    // arrays, so the pointer stays valid for the whole message.
    info.pszText = const_cast<wchar_t*>(paused ? kResumeCaption : kPauseCaption);
    info.iImage = paused ? kResumeImage : kPauseImage;
    SendMessageW(toolbar, TB_SETBUTTONINFOW, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info));
}

LocalDateTime LocalNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Milliseconds are dropped, so the caption's time moves in whole seconds.
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::wstring ElapsedCaption(const std::wstring& title, const TakeClock& clock) {
    return title + L"  ( " + ElapsedText(clock.Seconds(LocalNow())) + L" )";
}

bool ConfirmDiscardRecording(HWND owner) {
    return MessageBoxW(owner, L"Are you sure?", L"Discard Recording", MB_YESNO | MB_ICONWARNING) == IDYES;
}

std::optional<std::wstring> AskCopyName(HWND owner, const std::wstring& extension) {
    const std::wstring pattern = L"*." + extension;
    // Description and pattern alike, each ended by a null, the list by a second one.
    std::wstring filter = pattern + L'\0' + pattern + L'\0';
    // The zero fill makes the dialog open with an empty name. nMaxFile counts characters, not
    // bytes.
    std::vector<wchar_t> name(MAX_PATH * 4, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrDefExt = extension.c_str();
    // OFN_OVERWRITEPROMPT is absent, so an existing name is accepted silently and CopyRecording
    // later replaces that file.
    dialog.Flags = OFN_HIDEREADONLY | OFN_CREATEPROMPT | OFN_ENABLESIZING | OFN_EXPLORER | OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameW(&dialog)) return std::nullopt;
    // The dialog leaves a null-terminated path in the buffer, and constructing from data() stops
    // at that null.
    return std::wstring(name.data());
}

bool CopyRecording(HWND owner, const std::wstring& recording, const std::wstring& copy) {
    // FALSE for bFailIfExists lets the copy overwrite an existing file.
    if (CopyFileW(recording.c_str(), copy.c_str(), FALSE)) return true;
    // GetLastError is read while the message is built, before the box is shown.
    ShowErrorBox(owner, L"The recording could not be saved as " + copy + L": " + SystemErrorText(GetLastError()));
    return false;
}

void OpenWithShell(HWND owner, const std::wstring& path) {
    // The shell's "open" of a file plays it, of a folder browses it.
    if (!OpenFolder(owner, path))
        ShowErrorBox(owner, L"No program could open " + path + L": " + SystemErrorText(GetLastError()));
}

}  // namespace hsc
