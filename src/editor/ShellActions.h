#pragma once
#include <windows.h>

#include <string>

namespace hsc {

// Asks the shell to "open" the program "mspaint.exe" with the file in double quotes
// as its one parameter, no working folder, shown normally. Failures show nothing;
// the result only tells tests whether the shell accepted the request.
bool OpenInPaint(HWND owner, const std::wstring& path);

// Asks the shell to "open" the folder (the file browser shows it), shown normally.
bool OpenFolder(HWND owner, const std::wstring& folder);

}  // namespace hsc
