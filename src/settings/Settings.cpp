#include "settings/Settings.h"

#include <cstdint>
#include <limits>

#include "settings/HotKeyRules.h"
#include "settings/IniText.h"
#include "settings/PurgeRule.h"
#include "settings/SettingsReader.h"
#include "settings/TConfigIds.h"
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

void ReadToolbarArrangement(const SettingsReader& config, Settings& settings) {
    // From the last position to the first, as the arrangement moves each
    // handled button to the front.
    for (int i = kHotKeySlots - 1; i >= 0; --i) {
        auto& placement = settings.toolbar[static_cast<std::size_t>(i)];
        placement.tag = config.Int(kInterface, Indexed(L"Button", i), 0, kHotKeySlots - 1);
        placement.shown = config.Flag(kInterface, Indexed(L"IsShow", i));
    }
}

SettingsReader HotKeyReader(const ProfileStore& hotKeyIni, SettingsProblems& problems) {
    return SettingsReader(hotKeyIni, kHotKeyFile, ShippedHotKeys(), problems);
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

std::wstring SlotHotKeyText(SettingsEnvironment& env, const HotKeyTable& hotKeys, int slot) {
    const auto i = static_cast<std::size_t>(slot);
    return HotKeyText(hotKeys.modifiers[i], env.KeyName(hotKeys.keys[i]));
}

// The texts of the six capture slots' hot keys ("Ctrl + F5").
using HotKeyTexts = std::array<std::wstring, kHotKeySlots>;

// Notes each of the six slots that the hook library is not given, and why.
void NoteRefusedHotKeys(const HotKeyTable& table, const HotKeyTexts& texts, SettingsProblems& problems) {
    for (int slot = 0; slot < kHotKeySlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        const std::wstring why = SlotRefusal(table, slot, texts[i]);
        if (!why.empty())
            problems.push_back({kHotKeyFile, kHotKey, Indexed(L"HotKey", slot), texts[i], HotKeyActionName(slot) +
                                L" is not used: " + why});
    }
}

}  // namespace

SettingsReader ConfigReader(const ProfileStore& config, SettingsProblems& problems) {
    return SettingsReader(config, kConfigFile, ShippedConfig(), problems);
}

std::wstring ConfiguredTempFolder(const std::wstring& userData, const std::wstring& value) {
    const std::wstring folder = NormaliseTempFolder(value);
    return folder.empty() ? userData + kTempSubfolder : folder;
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

int ReadHotKeyCount(const ProfileStore& hotKeyIni, SettingsProblems& problems) {
    return HotKeyReader(hotKeyIni, problems).Int(kHotKey, L"Count", 0, kHotKeyCapacity);
}

void ReadHotKeySlot(const ProfileStore& hotKeyIni, int slot, HotKeyTable& table, SettingsProblems& problems) {
    const auto i = static_cast<std::size_t>(slot);
    const SettingsReader reader = HotKeyReader(hotKeyIni, problems);
    table.keys[i] = HotKeyTextToCode(reader.Text(kHotKey, Indexed(L"HotKey", slot)));
    // 0..7, or -1 for a deleted slot, kept as its low byte 255.
    table.modifiers[i] = static_cast<std::uint8_t>(
        static_cast<std::uint32_t>(reader.Int(kHotKey, Indexed(L"CASKey", slot), -1, 7)) & 0xFFu);
}

void ReadStartupHotKeys(const ProfileStore& hotKeyIni, HotKeyTable& table, SettingsProblems& problems) {
    table.count = ReadHotKeyCount(hotKeyIni, problems);
    for (int i = 0; i < table.count; ++i) ReadHotKeySlot(hotKeyIni, i, table, problems);
}

MainWindowSettings ReadMainWindowSettings(const ProfileStore& config, SettingsProblems& problems) {
    const SettingsReader reader = ConfigReader(config, problems);
    MainWindowSettings result;
    result.trayHintFirst = reader.Flag(kOther, L"TIFirst");
    result.left = reader.Int(kOther, L"Left");
    result.top = reader.Int(kOther, L"Top");
    return result;
}

void LoadSettings(SettingsEnvironment& env, Settings& settings, HotKeyTable& hotKeys) {
    const std::wstring userData = env.UserDataFolder();
    SettingsProblems problems;
    {
        const auto file = env.OpenProfile(userData + kConfigFile);
        const SettingsReader config = ConfigReader(*file, problems);

        settings.sampleRate = config.Int(kAudio, L"Rate", 0, 4);
        settings.sampleSize = config.Int(kAudio, L"Size", 0, 1);
        settings.channels = config.Int(kAudio, L"Track", 0, 1);

        settings.recordAudio = config.Flag(kVideo, L"Audio");
        settings.videoQuality = config.Int(kVideo, L"Quality", 0, 100);
        settings.fps = config.Int(kVideo, L"Fps", 1, 50);
        settings.keyFrames = std::to_wstring(config.Int(kVideo, L"Key Frames", 0, INT32_MAX));

        settings.outputAction = config.Int(kOutPut, L"OutPut", output::kAsk, output::kTools);

        // The folder as the user chose it, kept even while it is not there: the
        // program then stores its captures in Temp\ until it is.
        settings.tempFolder = ConfiguredTempFolder(userData, config.Text(kOutPut, L"TempFolder"));

        settings.saveDays = config.Int(kOutPut, L"SaveDays", 0, kSaveDaysPositions - 1);
        env.PurgeOldCaptures(env.CaptureFolderInUse(settings.tempFolder), settings.saveDays);

        settings.scrollTime = config.Int(kOutPut, L"ScrollTime", config_ids::kMinScrollTime, config_ids::kMaxScrollTime);

        settings.defaultFormat = config.Int(kOutPut, L"DefaultFormat", 1, 4);
        settings.formatChoice = settings.defaultFormat;

        settings.showToolsBar = config.Flag(kInterface, L"ShowToolsBar");
        settings.playSound = config.Flag(kInterface, L"PlaySound");
        ReadToolbarArrangement(config, settings);
        env.ApplyToolbarArrangement(settings.toolbar);

        settings.jpgQuality = config.Int(kOutPut, L"Jpg", 0, 100);
        settings.fullScreen = config.Int(kOutPut, L"FullScreen", 0, 2);

        settings.buttonSize = config.Int(kInterface, L"ButtonSize", 1, 3);
        env.ApplyButtonSize(settings.buttonSize);

        settings.showCaption = config.Flag(kInterface, L"ShowCaption");
        env.ApplyShowCaption(settings.showCaption);

        ReadAutostartFlag(env, settings);
    }

    const auto hotKeyIni = env.OpenProfile(userData + kHotKeyFile);
    hotKeys.count = ReadHotKeyCount(*hotKeyIni, problems);
    // The dialog shows all six slots whatever Count says.
    HotKeyTexts texts;
    for (int slot = 0; slot < kHotKeySlots; ++slot) {
        ReadHotKeySlot(*hotKeyIni, slot, hotKeys, problems);
        const auto i = static_cast<std::size_t>(slot);
        texts[i] = SlotHotKeyText(env, hotKeys, slot);
        env.SetHotKeyHint(slot, HotKeyHint(slot, texts[i]));
    }
    NoteRefusedHotKeys(hotKeys, texts, problems);
    if (!problems.empty()) env.ReportSettingsProblems(problems);
}

void SaveSettings(SettingsEnvironment& env, Settings& settings, const HotKeyTable& hotKeys) {
    // A key-frames text that is not a number stops OK before anything is written.
    const std::int32_t keyFrames = ParseSettingInt(settings.keyFrames);
    const std::wstring userData = env.UserDataFolder();
    const std::wstring tempFolder = ConfiguredTempFolder(userData, settings.tempFolder);
    const auto file = env.OpenProfile(userData + kConfigFile);
    // A new folder the captures cannot go to stops OK before anything is
    // written; the stored one is kept as it is even while it is not there.
    if (tempFolder != ConfiguredTempFolder(userData, file->ReadString(kOutPut, L"TempFolder", L"")))
        env.PrepareTempFolder(tempFolder);
    settings.tempFolder = tempFolder;
    // Every value goes into one new copy of each file, which replaces the old in one step.
    {
        ProfileStore& config = *file;
        WriteInt(config, kOutPut, L"OutPut", settings.outputAction);
        config.WriteString(kOutPut, L"TempFolder", tempFolder);
        WriteInt(config, kOutPut, L"SaveDays", settings.saveDays);
        settings.defaultFormat = settings.formatChoice;
        WriteInt(config, kOutPut, L"DefaultFormat", settings.formatChoice);
        WriteInt(config, kOutPut, L"Jpg", settings.jpgQuality);
        WriteInt(config, kOutPut, L"ScrollTime", settings.scrollTime);
        WriteInt(config, kOutPut, L"FullScreen", settings.fullScreen);

        for (int i = 0; i < kMainToolbarButtons; ++i) {
            // Tools, Options and Products follow the capture buttons, always shown.
            const ButtonPlacement placement =
                i < kHotKeySlots ? settings.toolbar[static_cast<std::size_t>(i)] : ButtonPlacement{i, true};
            WriteInt(config, kInterface, Indexed(L"Button", i), placement.tag);
            WriteFlag(config, kInterface, Indexed(L"IsShow", i), placement.shown);
        }
        WriteInt(config, kInterface, L"ButtonSize", settings.buttonSize);
        WriteFlag(config, kInterface, L"ShowCaption", settings.showCaption);
        WriteFlag(config, kInterface, L"ShowToolsBar", settings.showToolsBar);
        WriteFlag(config, kInterface, L"PlaySound", settings.playSound);

        WriteFlag(config, kVideo, L"Audio", settings.recordAudio);
        WriteInt(config, kVideo, L"Quality", settings.videoQuality);
        WriteInt(config, kVideo, L"Fps", settings.fps);
        WriteInt(config, kVideo, L"Key Frames", keyFrames);

        WriteInt(config, kAudio, L"Rate", settings.sampleRate);
        WriteInt(config, kAudio, L"Size", settings.sampleSize);
        WriteInt(config, kAudio, L"Track", settings.channels);
        config.Commit();
    }
    SaveAutostart(env, settings.autostart);
    env.ApplyVideoSettings(settings);

    const auto hotKeyIni = env.OpenProfile(userData + kHotKeyFile);
    WriteInt(*hotKeyIni, kHotKey, L"Count", hotKeys.count);
    const int saved = hotKeys.count < kHotKeyCapacity ? hotKeys.count : kHotKeyCapacity;
    for (int slot = 0; slot < saved; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        hotKeyIni->WriteString(kHotKey, Indexed(L"HotKey", slot), HotKeyCodeToText(hotKeys.keys[i]));
        // Written as a signed byte, so a deleted slot's 255 is stored as -1.
        WriteInt(*hotKeyIni, kHotKey, Indexed(L"CASKey", slot), static_cast<std::int8_t>(hotKeys.modifiers[i]));
    }
    hotKeyIni->Commit();
    for (int slot = 0; slot < saved && slot < kHotKeySlots; ++slot)
        env.SetHotKeyHint(slot, HotKeyHint(slot, SlotHotKeyText(env, hotKeys, slot)));
    env.HandHotKeysToHook(UsableHotKeys(hotKeys));
}

}  // namespace hsc
