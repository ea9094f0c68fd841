#pragma once
#include "settings/PlatformSettings.h"

namespace hsc {

class TzForm;

// Settings loading and saving as the running program does them: the values
// reach the main toolbar, the hook library and the screen recorder.
class AppSettingsEnvironment : public PlatformSettingsEnvironment {
public:
    explicit AppSettingsEnvironment(TzForm& mainForm) : mainForm_(mainForm) {}

    std::wstring KeyName(std::uint8_t virtualKey) override;
    void ApplyToolbarArrangement(const std::array<ButtonPlacement, kHotKeySlots>& placements) override;
    void SetHotKeyHint(int slot, const std::wstring& hint) override;
    void HandHotKeysToHook(const HotKeyTable& table) override;
    void ApplyButtonSize(int buttonSize) override;
    void ApplyShowCaption(bool show) override;
    void ApplyVideoSettings(const Settings& settings) override;
    // The error box, owned by the window in front (the Options dialog at OK).
    void ReportError(const std::wstring& message) override;
    void ReportSettingsProblems(const SettingsProblems& problems) override;
    std::wstring CaptureFolderInUse(const std::wstring& chosen) override;

private:
    TzForm& mainForm_;
};

}  // namespace hsc
