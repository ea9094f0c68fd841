#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "recording/ElapsedTime.h"
#include "ui/Handles.h"

namespace hsc {

// What the video bar and the audio window have in common: buttons that come
// and go with the recording, the elapsed time in the caption, the question
// before a recording is thrown away, and keeping or playing the file.

void EnableToolButton(HWND toolbar, int id, bool enabled);
bool ToolButtonEnabled(HWND toolbar, int id);

// A recording bar after its WM_DPICHANGED (the suggested rectangle taken): its
// pictures, those of the main window's image list 4, font and buttons made again
// at the new scale; `images` and `font` own them.
void ScaleRecordingBar(HWND window, HWND toolbar, int fromDpi, int buttonWidth, UniqueImageList& images,
                       UniqueFont& font);

// Pause, after Stop on both: "Resume" with the Record picture while paused.
inline constexpr wchar_t kPauseCaption[] = L"Pause";
inline constexpr int kPauseImage = 20;
void SetPauseToolButton(HWND toolbar, int id, bool paused);

LocalDateTime LocalNow();
// "<title>  ( HH:MM:SS )": the take's running time.
std::wstring ElapsedCaption(const std::wstring& title, const TakeClock& clock);

// "Are you sure?" before a running recording is discarded; true on Yes.
bool ConfirmDiscardRecording(HWND owner);

// The save dialog for a copy of a recording: one type, "*.<extension>", which
// a name typed without it gets. No overwrite question. Empty on Cancel.
std::optional<std::wstring> AskCopyName(HWND owner, const std::wstring& extension);

// Copies the recording to the chosen name, replacing a file there; a failure is
// reported. True when the copy exists.
bool CopyRecording(HWND owner, const std::wstring& recording, const std::wstring& copy);

// Asks the shell to open the file or folder as the user's own double click
// would; a failure (nothing registered to play it) is reported.
void OpenWithShell(HWND owner, const std::wstring& path);

}  // namespace hsc
