#pragma once
#include <optional>
#include <string>

#include "settings/Settings.h"

namespace hsc {

// Name of the autostart value under the Run keys.
inline constexpr wchar_t kAutostartValueName[] = L"Harrowmede Screen Capture";

// The local application-data folder followed by "Harrowmede\screen capture\",
// created when missing. Raises UserError "Can not initialized user data" (maker
// folder) or "Can not create user data" (program folder).
std::wstring GetUserDataFolder();

// Makes sure Temp\ exists in the user data folder; raises "Can not create user
// data" when it has to be created and cannot be.
void EnsureTempFolder(const std::wstring& userDataFolder);

// Moves each settings file of the user data folder that is damaged (holds none
// of its sections: empty, cut short, overwritten) or cannot be read aside under
// a dated name, so the defaults take its place; says so for each.
SettingsProblems SetAsideDamagedSettingsFiles(const std::wstring& userDataFolder);

// Copies each default settings file that the user data folder lacks from the
// program folder; a failed copy is ignored (missing keys then read as 0).
void ProvisionSettingsFiles(const std::wstring& userDataFolder, const std::wstring& programFolder);

// Full path of the running executable, and its folder with a trailing backslash.
std::wstring ProgramPath();
std::wstring ProgramFolder();

bool FolderExists(const std::wstring& path);
// A file or folder of that name exists.
bool FileExists(const std::wstring& path);

// "Config.ini" in the user data folder (which GetUserDataFolder makes sure exists).
std::wstring ConfigFilePath();

// Deletes the *.bmp files of the folder that are too old for the save-days
// position: their creation date (UTC) against today's local date.
void PurgeOldCaptures(const std::wstring& folder, int saveDaysPosition);

// The .bmp files of the folder that are not named as the program names its captures.
int CountOtherPictures(const std::wstring& folder);

// Makes the capture folder ready at OK: every missing level created, then a
// probe file written and deleted. Raises UserError "The capture folder <path>
// cannot be created." or "... cannot be written.".
void PrepareCaptureFolder(const std::wstring& folder);

// The autostart value under ...\CurrentVersion\Run of HKCU or HKLM; the key is
// opened, never created, for reading.
std::optional<std::wstring> ReadAutostartValue(RunKeyScope scope);
// Into HKCU's Run key, created when missing. Raises UserError "Failed to set
// data for 'Harrowmede Screen Capture'".
void WriteAutostartValue(const std::wstring& programPath);
// False when the value is there and stays (no right to remove it).
bool DeleteAutostartValue(RunKeyScope scope);

}  // namespace hsc
