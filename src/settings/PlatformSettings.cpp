/*
 * Gives SettingsEnvironment's platform calls to free functions, forwarding each one without adding
 * state. OpenProfile returns a new IniProfileStore on each call, so every load or save reads the
 * file afresh.
 */
#include <windows.h>

#include "settings/PlatformSettings.h"

#include "settings/IniProfileStore.h"
#include "settings/UserData.h"
#include "ui/Errors.h"

namespace hsc {

std::wstring PlatformSettingsEnvironment::UserDataFolder() {
    return GetUserDataFolder();
}

std::unique_ptr<ProfileStore> PlatformSettingsEnvironment::OpenProfile(const std::wstring& path) {
    return std::make_unique<IniProfileStore>(path);
}

void PlatformSettingsEnvironment::PurgeOldCaptures(const std::wstring& folder, int saveDaysPosition) {
    // The hsc:: qualifier selects the free function; without it, the call would name this member
    // and recurse.
    hsc::PurgeOldCaptures(folder, saveDaysPosition);
}

void PlatformSettingsEnvironment::PrepareTempFolder(const std::wstring& folder) { PrepareCaptureFolder(folder); }

std::optional<std::wstring> PlatformSettingsEnvironment::ReadAutostart(RunKeyScope scope) {
    return ReadAutostartValue(scope);
}

void PlatformSettingsEnvironment::WriteAutostart(const std::wstring& programPath) {
    WriteAutostartValue(programPath);
}

bool PlatformSettingsEnvironment::DeleteAutostart(RunKeyScope scope) { return DeleteAutostartValue(scope); }

std::wstring PlatformSettingsEnvironment::ProgramPath() {
    // Qualified for the same reason: unqualified, the call would reach this member again.
    return hsc::ProgramPath();
}

}  // namespace hsc
