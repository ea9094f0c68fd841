#pragma once
#include <memory>
#include <optional>
#include <string>

#include "settings/Settings.h"

namespace hsc {

// The platform half of what LoadSettings and SaveSettings need: files, folders,
// the Run keys. The main window supplies the window-facing half (key names,
// toolbar, hints, hook library, recorder, error box).
class PlatformSettingsEnvironment : public SettingsEnvironment {
public:
    std::wstring UserDataFolder() override;
    std::unique_ptr<ProfileStore> OpenProfile(const std::wstring& path) override;
    void PurgeOldCaptures(const std::wstring& folder, int saveDaysPosition) override;
    void PrepareTempFolder(const std::wstring& folder) override;
    std::optional<std::wstring> ReadAutostart(RunKeyScope scope) override;
    void WriteAutostart(const std::wstring& programPath) override;
    bool DeleteAutostart(RunKeyScope scope) override;
    std::wstring ProgramPath() override;
};

}  // namespace hsc
