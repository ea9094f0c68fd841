#pragma once
#include <windows.h>

#include <string>

namespace hsc {

// The help file's name in the program folder.
inline constexpr wchar_t kHelpFileName[] = L"Help.CHM";

// Opens the help file at its start page through the shell, as opening the file does.
void OpenHelpFile(HWND owner, const std::wstring& helpFile);
// Opens one topic (a page of the help file, "options-output.htm") in the
// platform's help viewer; the start page through the shell when the viewer
// cannot be loaded.
void OpenHelpTopic(HWND owner, const std::wstring& helpFile, const wchar_t* topic);

}  // namespace hsc
