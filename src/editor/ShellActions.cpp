#include "editor/ShellActions.h"

#include <windows.h>
#include <shellapi.h>

namespace hsc {

namespace {

// SEE_MASK_FLAG_NO_UI: a failed request must not put up an error box, which would
// also keep the caller waiting until someone dismisses it.
bool ShellOpen(HWND owner, const std::wstring& file, const std::wstring& parameters) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

}  // namespace

bool OpenInPaint(HWND owner, const std::wstring& path) {
    return ShellOpen(owner, L"mspaint.exe", L"\"" + path + L"\"");
}

bool OpenFolder(HWND owner, const std::wstring& folder) {
    return ShellOpen(owner, folder, L"");
}

}  // namespace hsc
