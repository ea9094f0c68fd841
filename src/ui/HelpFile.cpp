#include <windows.h>
#include <shellapi.h>

#include "ui/HelpFile.h"

namespace hsc {
namespace {

// HtmlHelpW of the platform's help viewer library, loaded the first time a topic
// is asked for: most runs never need it.
using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
constexpr UINT kDisplayTopic = 0;  // HH_DISPLAY_TOPIC

HtmlHelpFunction HtmlHelp() {
    static const HtmlHelpFunction function = [] {
        const HMODULE viewer = LoadLibraryW(L"hhctrl.ocx");  // kept loaded for the run
        return viewer ? reinterpret_cast<HtmlHelpFunction>(
                            reinterpret_cast<void*>(GetProcAddress(viewer, "HtmlHelpW")))
                      : nullptr;
    }();
    return function;
}

}  // namespace

void OpenHelpFile(HWND owner, const std::wstring& helpFile) {
    ShellExecuteW(owner, nullptr, helpFile.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void OpenHelpTopic(HWND owner, const std::wstring& helpFile, const wchar_t* topic) {
    const HtmlHelpFunction htmlHelp = HtmlHelp();
    const std::wstring address = helpFile + L"::/" + topic;
    if (!htmlHelp || !htmlHelp(owner, address.c_str(), kDisplayTopic, 0)) OpenHelpFile(owner, helpFile);
}

}  // namespace hsc
