#include "settings/Settings.h"

#include <cstdint>
#include <cwctype>
#include <limits>

#include "settings/TempFolder.h"
#include "ui/Errors.h"

namespace hsc {

namespace {

constexpr wchar_t kHotKeyFile[] = L"HotKey.ini";
// The settings name it so; file names compare without case.
constexpr wchar_t kConfigFile[] = L"config.ini";
constexpr wchar_t kTempSubfolder[] = L"Temp\\";

constexpr wchar_t kOutPut[] = L"OutPut";
constexpr wchar_t kInterface[] = L"Interface";
constexpr wchar_t kVideo[] = L"Video";
constexpr wchar_t kAudio[] = L"Audio";
constexpr wchar_t kOther[] = L"Other";
constexpr wchar_t kHotKey[] = L"HotKey";

constexpr wchar_t kAutostartStays[] =
    L"The program still starts with Windows: its Run key value cannot be removed "
    L"(for every user of this computer only an administrator can remove it).";

std::wstring Indexed(const wchar_t* key, int i) {
    return key + std::to_wstring(i);
}

void WriteInt(ProfileStore& store, const std::wstring& section, const std::wstring& key, int value) {
    store.WriteString(section, key, std::to_wstring(value));
}

void WriteFlag(ProfileStore& store, const std::wstring& section, const std::wstring& key, bool value) {
    WriteInt(store, section, key, value ? 1 : 0);
}

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<std::wint_t>(a[i])) != std::towlower(static_cast<std::wint_t>(b[i])))
            return false;
    }
    return true;
}

std::wstring WithTrailingBackslash(const std::wstring& folder) {
    return folder.empty() || folder.back() == L'\\' ? folder : folder + L'\\';
}

// An empty TempFolder, the "0" of a missing key or a removed folder falls back
// to Temp\ in the user data folder, created when missing.
std::wstring ResolveTempFolder(SettingsEnvironment& env, const std::wstring& userData, const std::wstring& value) {
    if (!value.empty() && env.FolderExists(value)) return WithTrailingBackslash(value);
    const std::wstring fallback = userData + kTempSubfolder;
    if (!env.FolderExists(fallback)) env.CreateFolder(fallback);
    return fallback;
}

void ReadToolbarArrangement(const ProfileStore& config, Settings& settings) {
    // From the last position to the first, as the arrangement moves each
    // handled button to the front.
    for (int i = kHotKeySlots - 1; i >= 0; --i) {
        auto& placement = settings.toolbar[static_cast<std::size_t>(i)];
        placement.tag = ReadSettingInt(config, kInterface, Indexed(L"Button", i));
        placement.shown = ReadSettingInt(config, kInterface, Indexed(L"IsShow", i)) != 0;
    }
}

constexpr RunKeyScope kRunKeyScopes[] = {RunKeyScope::User, RunKeyScope::Machine};

// On when either Run key holds the program's own path; a value left there by
// another copy of the program is removed where the user may.
void ReadAutostartFlag(SettingsEnvironment& env, Settings& settings) {
    settings.autostart = false;
    for (const RunKeyScope scope : kRunKeyScopes) {
        const auto value = env.ReadAutostart(scope);
        if (!value) continue;
        if (EqualIgnoringCase(*value, env.ProgramPath()))
            settings.autostart = true;
        else
            env.DeleteAutostart(scope);
    }
}

// The program starts with Windows through the user's own Run key, which every
// user may write; a machine-wide value (an earlier version's) goes where the
// user may remove it. A failure is reported and saving goes on.
void SaveAutostart(SettingsEnvironment& env, bool on) {
    if (on) {
        try {
            env.WriteAutostart(env.ProgramPath());
        } catch (const UserError& e) {
            // The machine-wide value, if any, is all that still starts the program.
            env.ReportError(e.Message());
            return;
        }
    } else if (!env.DeleteAutostart(RunKeyScope::User)) {
        env.ReportError(kAutostartStays);
        return;
    }
    if (!env.DeleteAutostart(RunKeyScope::Machine) && !on) env.ReportError(kAutostartStays);
}

std::wstring SlotHint(SettingsEnvironment& env, const HotKeyTable& hotKeys, int slot) {
    const auto i = static_cast<std::size_t>(slot);
    return HotKeyHint(slot, HotKeyText(hotKeys.modifiers[i], env.KeyName(hotKeys.keys[i])));
}

}  // namespace

std::wstring ReadTempFolderSetting(const ProfileStore& config) {
    return WithTrailingBackslash(config.ReadString(kOutPut, L"TempFolder", L""));
}

std::int32_t ParseSettingInt(const std::wstring& text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == L'-' || text[pos] == L'+')) {
        negative = text[pos] == L'-';
        ++pos;
    }
    if (pos == text.size()) throw ConversionError(text);
    // Accumulate the magnitude, which may reach 2^31 for the smallest value.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const wchar_t c = text[pos];
        if (c < L'0' || c > L'9') throw ConversionError(text);
        magnitude = magnitude * 10 + (c - L'0');
        if (magnitude > kLimit) throw ConversionError(text);
    }
    if (!negative && magnitude == kLimit) throw ConversionError(text);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t ReadSettingInt(const ProfileStore& store, const std::wstring& section, const std::wstring& key) {
    return ParseSettingInt(store.ReadString(section, key, L"0"));
}

std::wstring HotKeyHint(int slot, const std::wstring& hotKeyText) {
    return HotKeyActionName(slot) + L" - " + hotKeyText;
}

int ReadHotKeyCount(const ProfileStore& hotKeyIni) {
    const std::int32_t count = ReadSettingInt(hotKeyIni, kHotKey, L"Count");
    if (count < 0) return 0;
    return count > kHotKeyCapacity ? kHotKeyCapacity : count;
}

void ReadHotKeySlot(const ProfileStore& hotKeyIni, int slot, HotKeyTable& table) {
    const auto i = static_cast<std::size_t>(slot);
    // A missing key means no key; the reading rule's "0" would bind the digit 0.
    table.keys[i] = HotKeyTextToCode(hotKeyIni.ReadString(kHotKey, Indexed(L"HotKey", slot), L""));
    table.modifiers[i] = static_cast<std::uint8_t>(
        static_cast<std::uint32_t>(ReadSettingInt(hotKeyIni, kHotKey, Indexed(L"CASKey", slot))) & 0xFFu);
}

void ReadStartupHotKeys(const ProfileStore& hotKeyIni, HotKeyTable& table) {
    table.count = ReadHotKeyCount(hotKeyIni);
    for (int i = 0; i < table.count; ++i) ReadHotKeySlot(hotKeyIni, i, table);
}

MainWindowSettings ReadMainWindowSettings(const ProfileStore& config) {
    MainWindowSettings result;
    result.trayHintFirst = ReadSettingInt(config, kOther, L"TIFirst") != 0;
    result.left = ReadSettingInt(config, kOther, L"Left");
    result.top = ReadSettingInt(config, kOther, L"Top");
    return result;
}

void LoadSettings(SettingsEnvironment& env, Settings& settings, HotKeyTable& hotKeys) {
    const std::wstring userData = env.UserDataFolder();
    {
        const auto config = env.OpenProfile(userData + kConfigFile);

        settings.sampleRate = ReadSettingInt(*config, kAudio, L"Rate");
        settings.sampleSize = ReadSettingInt(*config, kAudio, L"Size");
        settings.channels = ReadSettingInt(*config, kAudio, L"Track");

        settings.recordAudio = ReadSettingInt(*config, kVideo, L"Audio") != 0;
        settings.videoQuality = ReadSettingInt(*config, kVideo, L"Quality");
        settings.fps = ReadSettingInt(*config, kVideo, L"Fps");
        settings.keyFrames = std::to_wstring(ReadSettingInt(*config, kVideo, L"Key Frames"));

        settings.outputAction = ReadSettingInt(*config, kOutPut, L"OutPut");

        settings.tempFolder = ResolveTempFolder(env, userData, config->ReadString(kOutPut, L"TempFolder", L"0"));

        settings.saveDays = ReadSettingInt(*config, kOutPut, L"SaveDays");
        env.PurgeOldCaptures(settings.tempFolder, settings.saveDays);

        settings.scrollTime = ReadSettingInt(*config, kOutPut, L"ScrollTime");

        settings.defaultFormat = ReadSettingInt(*config, kOutPut, L"DefaultFormat");
        if (settings.defaultFormat >= 1 && settings.defaultFormat <= 4) settings.formatChoice = settings.defaultFormat;

        settings.showToolsBar = ReadSettingInt(*config, kInterface, L"ShowToolsBar") != 0;
        settings.playSound = ReadSettingInt(*config, kInterface, L"PlaySound") != 0;
        ReadToolbarArrangement(*config, settings);
        env.ApplyToolbarArrangement(settings.toolbar);

        settings.jpgQuality = ReadSettingInt(*config, kOutPut, L"Jpg");

        const int buttonSize = ReadSettingInt(*config, kInterface, L"ButtonSize");
        if (buttonSize >= 1 && buttonSize <= 3) {
            settings.buttonSize = buttonSize;
            env.ApplyButtonSize(buttonSize);
        }

        settings.showCaption = ReadSettingInt(*config, kInterface, L"ShowCaption") != 0;
        env.ApplyShowCaption(settings.showCaption);

        ReadAutostartFlag(env, settings);
    }

    const auto hotKeyIni = env.OpenProfile(userData + kHotKeyFile);
    hotKeys.count = ReadHotKeyCount(*hotKeyIni);
    // The dialog shows all six slots whatever Count says.
    for (int slot = 0; slot < kHotKeySlots; ++slot) {
        ReadHotKeySlot(*hotKeyIni, slot, hotKeys);
        env.SetHotKeyHint(slot, SlotHint(env, hotKeys, slot));
    }
}

void SaveSettings(SettingsEnvironment& env, Settings& settings, const HotKeyTable& hotKeys) {
    const std::wstring userData = env.UserDataFolder();
    std::wstring tempFolder = NormaliseTempFolder(settings.tempFolder);
    if (tempFolder.empty()) tempFolder = userData + kTempSubfolder;
    // A folder the captures cannot go to stops OK before anything is written.
    env.PrepareTempFolder(tempFolder);
    settings.tempFolder = tempFolder;
    {
        const auto config = env.OpenProfile(userData + kConfigFile);

        WriteInt(*config, kOutPut, L"OutPut", settings.outputAction);
        config->WriteString(kOutPut, L"TempFolder", tempFolder);
        WriteInt(*config, kOutPut, L"SaveDays", settings.saveDays);
        settings.defaultFormat = settings.formatChoice;
        WriteInt(*config, kOutPut, L"DefaultFormat", settings.formatChoice);
        WriteInt(*config, kOutPut, L"Jpg", settings.jpgQuality);
        WriteInt(*config, kOutPut, L"ScrollTime", settings.scrollTime);

        for (int i = 0; i < kMainToolbarButtons; ++i) {
            // Tools, Options and Products follow the capture buttons, always shown.
            const ButtonPlacement placement =
                i < kHotKeySlots ? settings.toolbar[static_cast<std::size_t>(i)] : ButtonPlacement{i, true};
            WriteInt(*config, kInterface, Indexed(L"Button", i), placement.tag);
            WriteFlag(*config, kInterface, Indexed(L"IsShow", i), placement.shown);
        }
        WriteInt(*config, kInterface, L"ButtonSize", settings.buttonSize);
        WriteFlag(*config, kInterface, L"ShowCaption", settings.showCaption);
        WriteFlag(*config, kInterface, L"ShowToolsBar", settings.showToolsBar);
        WriteFlag(*config, kInterface, L"PlaySound", settings.playSound);

        SaveAutostart(env, settings.autostart);

        WriteFlag(*config, kVideo, L"Audio", settings.recordAudio);
        WriteInt(*config, kVideo, L"Quality", settings.videoQuality);
        WriteInt(*config, kVideo, L"Fps", settings.fps);
        WriteInt(*config, kVideo, L"Key Frames", ParseSettingInt(settings.keyFrames));
        env.ApplyVideoSettings(settings);

        WriteInt(*config, kAudio, L"Rate", settings.sampleRate);
        WriteInt(*config, kAudio, L"Size", settings.sampleSize);
        WriteInt(*config, kAudio, L"Track", settings.channels);
    }

    const auto hotKeyIni = env.OpenProfile(userData + kHotKeyFile);
    WriteInt(*hotKeyIni, kHotKey, L"Count", hotKeys.count);
    const int saved = hotKeys.count < kHotKeyCapacity ? hotKeys.count : kHotKeyCapacity;
    for (int slot = 0; slot < saved; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        hotKeyIni->WriteString(kHotKey, Indexed(L"HotKey", slot), HotKeyCodeToText(hotKeys.keys[i]));
        // Written as a signed byte, so a deleted slot's 255 is stored as -1.
        WriteInt(*hotKeyIni, kHotKey, Indexed(L"CASKey", slot), static_cast<std::int8_t>(hotKeys.modifiers[i]));
        if (slot < kHotKeySlots) env.SetHotKeyHint(slot, SlotHint(env, hotKeys, slot));
    }

    env.HandHotKeysToHook(hotKeys);
}

}  // namespace hsc
