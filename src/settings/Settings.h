#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "settings/HotKeys.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsReader.h"

namespace hsc {

// The main settings file in the user data folder.
inline constexpr wchar_t kConfigFileName[] = L"Config.ini";

// Output action after a still capture (key OutPut).
namespace output {
enum Action : int { kAsk = 0, kSave, kPrint, kClipboard, kMail, kEditor, kTemp, kTools };
}

// Buttons of the main toolbar: the six capture buttons (tags 0..5), which the
// options dialog arranges, then Tools, Options and Products (tags 6..8), which
// always stay shown at the end.
constexpr int kMainToolbarButtons = 9;

// Position i of the main toolbar's capture buttons: Button<i> and IsShow<i>.
struct ButtonPlacement {
    int tag = 0;
    bool shown = false;
};

// The current settings. Start values are the options dialog's initial values;
// LoadSettings replaces them with what the files say.
struct Settings {
    // [OutPut]
    int outputAction = output::kAsk;
    std::wstring tempFolder;  // as chosen (Temp\ in the user data folder when none), ends in a backslash
    int saveDays = 6;         // position in "1".."90","No limit"
    int scrollTime = 200;
    int defaultFormat = 1;  // the current default format as read: 1 Bmp, 2 Jpg, 3 Png, 4 Gif
    int formatChoice = 1;   // the dialog's format buttons; only a value 1..4 read moves them
    int jpgQuality = 80;
    int fullScreen = 0;  // "Full screen captures:" 0 the primary screen, 1 the screen under the pointer, 2 all screens
    // [Interface]
    bool showToolsBar = true;
    bool playSound = true;
    // In main-toolbar order: the shown capture buttons, then the hidden ones.
    std::array<ButtonPlacement, kHotKeySlots> toolbar{
        {{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true}}};
    int buttonSize = 2;  // 1 small, 2 medium, 3 large
    bool showCaption = true;
    // [Video]
    bool recordAudio = true;
    int videoQuality = 50;
    int fps = 20;
    std::wstring keyFrames;  // shown as text; converted when saved
    // [Audio]
    int sampleRate = 0;
    int sampleSize = 0;
    int channels = 0;
    // Run key
    bool autostart = true;
};

// Where the autostart value lives: the user's own Run key, where the program
// writes it, or the machine-wide one, which it still recognises.
enum class RunKeyScope { User, Machine };

// What loading and saving the settings need of the platform and of the windows
// that show the values.
class SettingsEnvironment {
public:
    virtual ~SettingsEnvironment() = default;
    // The user data folder, created when missing; raises UserError.
    virtual std::wstring UserDataFolder() = 0;
    virtual std::unique_ptr<ProfileStore> OpenProfile(const std::wstring& path) = 0;
    // The folder captures go to while `chosen` is the capture folder setting:
    // that folder while it is there, else Temp\ in the user data folder. Never
    // waits on the folder itself (a network path can take seconds to answer).
    virtual std::wstring CaptureFolderInUse(const std::wstring& chosen) = 0;
    virtual void PurgeOldCaptures(const std::wstring& folder, int saveDaysPosition) = 0;
    // The capture folder chosen at OK: created when missing (every level) and
    // written to once; raises UserError with a message that names the folder.
    virtual void PrepareTempFolder(const std::wstring& folder) = 0;
    // The autostart value under the per-user or the machine-wide Run key.
    virtual std::optional<std::wstring> ReadAutostart(RunKeyScope scope) = 0;
    // Into the per-user Run key, created when missing. Raises UserError
    // "Failed to set data for 'Harrowmede Screen Capture'" when it cannot be written.
    virtual void WriteAutostart(const std::wstring& programPath) = 0;
    // False when the value is there and cannot be removed (an ordinary user
    // and the machine-wide key); a missing value is no failure.
    virtual bool DeleteAutostart(RunKeyScope scope) = 0;
    virtual std::wstring ProgramPath() = 0;
    virtual std::wstring KeyName(std::uint8_t virtualKey) = 0;
    // The windows that show the values.
    virtual void ApplyToolbarArrangement(const std::array<ButtonPlacement, kHotKeySlots>& placements) = 0;
    // Button size 1..3 on the main toolbar and the dialog's bars, applied as
    // soon as it is read. Nothing to do where no toolbar is shown.
    virtual void ApplyButtonSize(int /*buttonSize*/) {}
    // ShowCaption on the main toolbar, applied as soon as it is read.
    virtual void ApplyShowCaption(bool /*show*/) {}
    virtual void SetHotKeyHint(int slot, const std::wstring& hint) = 0;
    // The hook library's SetList, when the library and the export are found.
    virtual void HandHotKeysToHook(const HotKeyTable& table) = 0;
    // Quality, Fps and Key Frames to the current screen recorder, when there is one.
    virtual void ApplyVideoSettings(const Settings& settings) = 0;
    // An error that does not stop the step that met it, shown to the user.
    virtual void ReportError(const std::wstring& message) = 0;
    // Values that reading replaced or left unused; each is told to the user once.
    virtual void ReportSettingsProblems(const SettingsProblems& problems) = 0;
};

// Reads config.ini, the autostart value and HotKey.ini into settings and
// hotKeys, purging old captures on the way. A missing key takes its shipped
// default; a value that is not an integer or lies outside its range takes the
// default too and is reported, as are hot keys that are not used.
void LoadSettings(SettingsEnvironment& env, Settings& settings, HotKeyTable& hotKeys);

// Writes settings and hot keys back, each file as one new copy, applies the
// video values to the recorder and hands the usable hot keys to the hook
// library. A key-frames text that is not an integer raises ConversionError
// before anything is written. The temp folder is normalised (empty: Temp\ in
// the user data folder); a newly chosen one is prepared first, and a folder
// that cannot be created or written raises UserError before anything is
// written. An autostart value that cannot be written is reported and the rest
// still saved.
void SaveSettings(SettingsEnvironment& env, Settings& settings, const HotKeyTable& hotKeys);

// Reading rule: a strict signed 32-bit decimal integer, else ConversionError.
std::int32_t ParseSettingInt(const std::wstring& text);
std::int32_t ReadSettingInt(const ProfileStore& store, const std::wstring& section, const std::wstring& key);

// Hint of the main toolbar button of slot i: "Video Capture - F8".
std::wstring HotKeyHint(int slot, const std::wstring& hotKeyText);

// Count of HotKey.ini, 0..99 entries.
int ReadHotKeyCount(const ProfileStore& hotKeyIni, SettingsProblems& problems);
// Key code and modifier set of one slot of HotKey.ini into the table.
void ReadHotKeySlot(const ProfileStore& hotKeyIni, int slot, HotKeyTable& table, SettingsProblems& problems);
// The main window's start-up read of HotKey.ini: Count, then slots below it.
void ReadStartupHotKeys(const ProfileStore& hotKeyIni, HotKeyTable& table, SettingsProblems& problems);

// The capture folder a settings text (or the Options field) names, normalised;
// a blank one stands for Temp\ in the user data folder.
std::wstring ConfiguredTempFolder(const std::wstring& userData, const std::wstring& value);

// config.ini read by the program's rules (SettingsReader), its problems noted.
SettingsReader ConfigReader(const ProfileStore& config, SettingsProblems& problems);

// Section Other of config.ini as the main window reads it at start-up.
struct MainWindowSettings {
    bool trayHintFirst = false;  // TIFirst
    int left = 0;                // -1 centres the window
    int top = 0;
};
MainWindowSettings ReadMainWindowSettings(const ProfileStore& config, SettingsProblems& problems);

}  // namespace hsc
