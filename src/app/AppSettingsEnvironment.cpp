/*
 * Implements the settings code's environment for the running program. Each override forwards to
 * the main toolbar window it holds, to the Application reached through App(), to a hook library
 * loaded for the call, or to an error box. A call whose target is absent does nothing.
 */
#include <windows.h>

#include "app/AppSettingsEnvironment.h"

#include "app/HookLibrary.h"
#include "app/KeyName.h"
#include "app/Application.h"
#include "app/TzForm.h"
#include "recording/TScreenCam.h"
#include "ui/Ui.h"

namespace hsc {

std::wstring AppSettingsEnvironment::KeyName(std::uint8_t virtualKey) { return hsc::KeyName(virtualKey); }

void AppSettingsEnvironment::ApplyToolbarArrangement(const std::array<ButtonPlacement, kHotKeySlots>& placements) {
    mainForm_.ArrangeCaptureButtons(placements);
}

void AppSettingsEnvironment::SetHotKeyHint(int slot, const std::wstring& hint) { mainForm_.SetButtonHint(slot, hint); }

// SaveSettings hands over only the usable slots.
void AppSettingsEnvironment::HandHotKeysToHook(const HotKeyTable& table) {
    // The library is loaded anew for this one call. When it cannot be loaded, the list is not
    // handed over.
    if (const HookLibrary library = HookLibrary::Load()) library.SetList(table);
}

void AppSettingsEnvironment::ApplyButtonSize(int buttonSize) { mainForm_.SetButtonSize(buttonSize); }

void AppSettingsEnvironment::ApplyShowCaption(bool show) { mainForm_.SetShowCaption(show); }

void AppSettingsEnvironment::ApplyVideoSettings(const Settings& settings) {
    // No recorder exists before the first Video command. ReplaceRecorder applies the current
    // settings to each new recorder itself.
    if (TScreenCam* recorder = App().Recorder()) hsc::ApplyVideoSettings(*recorder, settings);
}

void AppSettingsEnvironment::ReportSettingsProblems(const SettingsProblems& problems) {
    App().ReportSettingsProblems(problems);
}

std::wstring AppSettingsEnvironment::CaptureFolderInUse(const std::wstring& chosen) {
    return App().CaptureFolderInUse(chosen);
}

void AppSettingsEnvironment::ReportError(const std::wstring& message) {
    ShowErrorBox(GetActiveWindow(), message);
}

}  // namespace hsc
