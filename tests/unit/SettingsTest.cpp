/*
 * Tests for loading and saving the program's settings through a SettingsEnvironment, plus the
 * parsing, hot-key text and capture-folder rules they use. FakeEnvironment hands out two in-memory
 * profile stores, one for config.ini and one for HotKey.ini, and records every call made to it:
 * purges, folder preparation, Run-key values, toolbar and hint updates, the table handed to the
 * hook, errors and settings problems. LoadSettings reads both files, keeps any default for a
 * missing key, and replaces a bad value with the default while reporting it. SaveSettings checks
 * values and prepares the capture folder before writing anything, then commits each file once,
 * updates the Run keys and hands only usable hot keys to the hook. Many tests load after saving to
 * check that values survive the round trip.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ToolbarLayout.h"
#include "settings/HotKeyRules.h"
#include "settings/HotKeys.h"
#include "settings/ProfileStore.h"
#include "settings/Settings.h"
#include "settings/TempFolder.h"
#include "ui/Errors.h"

namespace hsc {
namespace {

// Ends with a backslash so that file names, and Temp\, can be appended directly.
constexpr wchar_t kUserData[] = L"C:\\users\\me\\AppData\\Local\\Harrowmede\\screen capture\\";
// The path ProgramPath returns. Run-key values are compared with it without regard to letter case.
constexpr wchar_t kProgram[] = L"C:\\Program Files\\Harrowmede\\ScreenCapture.exe";

// Hands out one shared in-memory store per path, so the test can look at what
// the code wrote after the code has closed its handle.
class SharedStore : public ProfileStore {
public:
    // Forwards every read and write to a store owned by the FakeEnvironment, so what the code
    // wrote is still there after it drops this handle.
    SharedStore(MemoryProfileStore& target, int& commits) : target_(target), commits_(commits) {}
    std::wstring ReadString(const std::wstring& section, const std::wstring& key,
                            const std::wstring& fallback) const override {
        return target_.ReadString(section, key, fallback);
    }
    void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) override {
        target_.WriteString(section, key, value);
    }
    // Commit only counts. Tests use the count to check that each file is committed exactly once on
    // save and never on load or on a failed save.
    void Commit() override { ++commits_; }

private:
    // Refers to a store owned by FakeEnvironment, which therefore must outlive every handle
    // OpenProfile returns.
    MemoryProfileStore& target_;
    int& commits_;
};

// Records what LoadSettings and SaveSettings do to the outside world, and lets a test set the
// folders, Run-key values and rights the code will find.
class FakeEnvironment : public SettingsEnvironment {
public:
    MemoryProfileStore config;
    MemoryProfileStore hotKeyIni;
    int configCommits = 0;
    int hotKeyCommits = 0;
    std::set<std::wstring> presentFolders;  // chosen capture folders known to be there
    // The folder and second argument of each PurgeOldCaptures call. The tests compare the second
    // value with saveDays.
    std::vector<std::pair<std::wstring, int>> purges;
    std::optional<std::wstring> autostart;         // the per-user Run key's value
    std::optional<std::wstring> machineAutostart;  // the machine-wide one
    // When false, removing an existing machine-wide Run value fails, which leaves the value in
    // place.
    bool machineKeyWritable = true;
    // Counts only values actually removed. Deleting an absent value does not count.
    int autostartDeletes = 0;  // values removed
    // Folders passed to PrepareTempFolder, in call order.
    std::vector<std::wstring> prepared;
    std::vector<std::wstring> errors;
    // A copy of the settings from each ApplyVideoSettings call.
    std::vector<Settings> videoApplied;
    std::vector<std::array<ButtonPlacement, kHotKeySlots>> arrangements;
    std::vector<int> buttonSizes;
    std::vector<bool> captions;
    // The latest hint per slot. A later call for the same slot replaces the earlier one.
    std::map<int, std::wstring> hints;
    // Each table passed to the hook, so tests can check there was exactly one hand-off and see
    // which slots were marked deleted.
    std::vector<HotKeyTable> handed;
    // Every reported problem batch is appended here, so a single load's reports add up.
    SettingsProblems problems;

    std::wstring UserDataFolder() override { return kUserData; }
    // Only the two expected paths under kUserData map to shared stores. Any other path fails the
    // test and gets an empty store that nothing inspects.
    std::unique_ptr<ProfileStore> OpenProfile(const std::wstring& path) override {
        if (path == std::wstring(kUserData) + L"config.ini") return std::make_unique<SharedStore>(config, configCommits);
        if (path == std::wstring(kUserData) + L"HotKey.ini")
            return std::make_unique<SharedStore>(hotKeyIni, hotKeyCommits);
        ADD_FAILURE() << "unexpected profile path";
        return std::make_unique<MemoryProfileStore>();
    }
    // The chosen folder is used only when the test has marked it present. Otherwise captures go to
    // the user-data Temp folder.
    std::wstring CaptureFolderInUse(const std::wstring& chosen) override {
        return presentFolders.count(chosen) ? chosen : std::wstring(kUserData) + L"Temp\\";
    }
    void PurgeOldCaptures(const std::wstring& folder, int position) override { purges.emplace_back(folder, position); }
    void PrepareTempFolder(const std::wstring& folder) override { prepared.push_back(folder); }
    // Returns a reference so DeleteAutostart can clear the per-user or machine-wide optional in
    // place.
    std::optional<std::wstring>& RunValue(RunKeyScope scope) {
        return scope == RunKeyScope::User ? autostart : machineAutostart;
    }
    std::optional<std::wstring> ReadAutostart(RunKeyScope scope) override { return RunValue(scope); }
    // Writing always goes to the per-user value. The fake has no way to write a machine-wide
    // value.
    void WriteAutostart(const std::wstring& programPath) override { autostart = programPath; }
    // Removing an absent value succeeds without counting. A machine-wide value without the right
    // fails and stays; anything else is removed and counted.
    bool DeleteAutostart(RunKeyScope scope) override {
        auto& value = RunValue(scope);
        if (!value) return true;
        if (scope == RunKeyScope::Machine && !machineKeyWritable) return false;
        ++autostartDeletes;
        value.reset();
        return true;
    }
    std::wstring ProgramPath() override { return kProgram; }
    // Codes 112 to 123 become F1 to F12, code 0 becomes empty text, and every other code becomes
    // that character. For example, 119 minus 111 gives "F8".
    std::wstring KeyName(std::uint8_t vk) override {
        if (vk == 0) return L"";
        if (vk >= 112 && vk <= 123) return L"F" + std::to_wstring(vk - 111);
        return std::wstring(1, static_cast<wchar_t>(vk));
    }
    void ApplyToolbarArrangement(const std::array<ButtonPlacement, kHotKeySlots>& p) override {
        arrangements.push_back(p);
    }
    void ApplyButtonSize(int size) override { buttonSizes.push_back(size); }
    void ApplyShowCaption(bool show) override { captions.push_back(show); }
    void SetHotKeyHint(int slot, const std::wstring& hint) override { hints[slot] = hint; }
    void HandHotKeysToHook(const HotKeyTable& table) override { handed.push_back(table); }
    void ApplyVideoSettings(const Settings& settings) override { videoApplied.push_back(settings); }
    void ReportError(const std::wstring& message) override { errors.push_back(message); }
    // Appends rather than replaces, so several reports during one load are all kept.
    void ReportSettingsProblems(const SettingsProblems& p) override {
        problems.insert(problems.end(), p.begin(), p.end());
    }
};

// The folder captures use when no chosen folder is present, and the value saved when the chosen
// folder is blank.
std::wstring UserTemp() {
    return std::wstring(kUserData) + L"Temp\\";
}

// ---- reading rule ----

TEST(ParseSettingInt, AcceptsStrictSigned32BitDecimal) {
    // Covers a leading plus, leading zeros, minus zero and both 32-bit limits.
    const std::pair<const wchar_t*, std::int32_t> cases[] = {
        {L"0", 0},
        {L"-1", -1},
        {L"7", 7},
        {L"+12", 12},
        {L"007", 7},
        {L"2147483647", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"-0", 0},
    };
    for (const auto& [text, expected] : cases) {
        // Narrows each wide character to char for the failure message. This is readable only for
        // ASCII cases.
        EXPECT_EQ(ParseSettingInt(text), expected) << std::string(text, text + std::wcslen(text));
    }
}

TEST(ParseSettingInt, RejectsEverythingElse) {
    // Rejects values past either 32-bit limit, blanks on either side, trailing letters, empty
    // text, lone signs, other bases, a decimal point, a doubled sign and a digit character outside
    // 0-9.
    const wchar_t* cases[] = {L"2147483648", L"-2147483649", L"99999999999999999999",
                              L" 1",         L"1 ",          L"1a",
                              L"",           L"abc",         L"-",
                              L"+",          L"$10",         L"0x10",
                              L"1.5",        L"--1",         L"\x0661"};
    for (const wchar_t* text : cases) {
        EXPECT_THROW(ParseSettingInt(text), ConversionError) << std::string(text, text + std::wcslen(text));
    }
}

// The error must quote the rejected text in single quotes, so a report points to the value.
TEST(ParseSettingInt, ErrorMessageNamesTheText) {
    try {
        ParseSettingInt(L"12ab");
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_NE(e.Message().find(L"'12ab'"), std::wstring::npos);
    }
}

// A missing key, or a missing section, reads as 0 rather than raising ConversionError.
TEST(ReadSettingInt, MissingKeyReadsZero) {
    MemoryProfileStore store;
    store.WriteString(L"S", L"Present", L"-42");
    EXPECT_EQ(ReadSettingInt(store, L"S", L"Present"), -42);
    EXPECT_EQ(ReadSettingInt(store, L"S", L"Missing"), 0);
    EXPECT_EQ(ReadSettingInt(store, L"Other", L"Present"), 0);
}

// ---- hot-key forms ----

TEST(HotKeyForms, CharacterFormOfKeyCodes) {
    // The text form of a key code is that code as a single character, so 'A' and 65 map to each
    // other.
    EXPECT_EQ(HotKeyCodeToText('A'), L"A");
    EXPECT_EQ(HotKeyTextToCode(L"A"), 65);
    const wchar_t* fKeys = L"vwxyz{";  // F7..F12
    // Codes 118 to 123 are the characters 'v' to '{', since the character code equals the key
    // code.
    for (int i = 0; i < 6; ++i) {
        const auto code = static_cast<std::uint8_t>(118 + i);
        EXPECT_EQ(HotKeyCodeToText(code), std::wstring(1, fKeys[i]));
        EXPECT_EQ(HotKeyTextToCode(std::wstring(1, fKeys[i])), code);
    }
    // Code 0 and empty text map to each other in both directions.
    EXPECT_EQ(HotKeyCodeToText(0), L"");
    EXPECT_EQ(HotKeyTextToCode(L""), 0);
    // Only the first character counts, and only its low byte.
    EXPECT_EQ(HotKeyTextToCode(L"AB"), 65);
    // 0x0141 keeps only its low byte, 0x41, the code of 'A'.
    EXPECT_EQ(HotKeyTextToCode(std::wstring(1, static_cast<wchar_t>(0x0141))), 0x41);
}

TEST(HotKeyForms, EveryCodeRoundTrips) {
    // Checks all 256 codes: each non-zero code gives exactly one character, 0 gives empty text,
    // and every code converts back to itself.
    for (int code = 0; code <= 255; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        const std::wstring text = HotKeyCodeToText(byte);
        EXPECT_EQ(text.size(), code == 0 ? 0u : 1u);
        EXPECT_EQ(HotKeyTextToCode(text), byte) << code;
    }
    // A code above 127 is kept as the same wide character value, not as a character translated
    // from some code page.
    EXPECT_EQ(HotKeyCodeToText(200), std::wstring(1, static_cast<wchar_t>(200)));
}

TEST(HotKeyForms, ModifierPrefixes) {
    // Bit 1 is Ctrl, bit 2 is Alt and bit 4 is Shift, and the prefix always lists them in that
    // order. For example, 5 gives "Ctrl + Shift + ".
    const wchar_t* expected[8] = {L"",         L"Ctrl + ",         L"Alt + ",         L"Ctrl + Alt + ",
                                  L"Shift + ", L"Ctrl + Shift + ", L"Alt + Shift + ", L"Ctrl + Alt + Shift + "};
    for (int m = 0; m < 8; ++m) {
        EXPECT_EQ(ModifierPrefix(static_cast<std::uint8_t>(m)), expected[m]) << m;
        EXPECT_EQ(HotKeyText(static_cast<std::uint8_t>(m), L"F9"), std::wstring(expected[m]) + L"F9");
    }
    // The value 8, and a deleted slot's modifiers, give no prefix.
    EXPECT_EQ(ModifierPrefix(8), L"");
    EXPECT_EQ(ModifierPrefix(kDeletedModifiers), L"");
    EXPECT_EQ(HotKeyText(kDeletedModifiers, L""), L"");
}

TEST(HotKeyForms, DefaultsAndHints) {
    // Slots 0 to 5 default to codes 123 down to 118. Slots outside 0 to 5 give 0.
    const std::uint8_t defaults[6] = {123, 122, 121, 120, 119, 118};
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(DefaultHotKey(slot), defaults[slot]);
    EXPECT_EQ(DefaultHotKey(6), 0);
    EXPECT_EQ(DefaultHotKey(-1), 0);
    // A hint is the action name, " - ", and then the key text, even when that text is empty.
    EXPECT_EQ(HotKeyHint(4, L"F8"), L"Video Capture - F8");
    EXPECT_EQ(HotKeyHint(0, L"Ctrl + Alt + F12"), L"Full Screen Capture - Ctrl + Alt + F12");
    EXPECT_EQ(HotKeyHint(5, L""), L"Audio Capture - ");
    const wchar_t* names[6] = {L"Full Screen Capture", L"Window Capture", L"Scroll Capture",
                               L"Shape Capture",       L"Video Capture",  L"Audio Capture"};
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(HotKeyActionName(slot), names[slot]);
}

// ---- LoadSettings ----

TEST(LoadSettings, MissingKeysTakeTheShippedDefaults) {
    // The settings start from non-default values so the test can see each one overwritten by the
    // load.
    FakeEnvironment env;
    Settings s;
    s.saveDays = 0;
    s.jpgQuality = 0;
    s.fullScreen = 2;
    s.toolbar = {};
    HotKeyTable keys;
    LoadSettings(env, s, keys);

    EXPECT_EQ(s.outputAction, output::kAsk);
    // With no key, saveDays takes the default 6, not the 0 set above.
    EXPECT_EQ(s.saveDays, 6) << "a damaged file must not purge every capture older than today";
    EXPECT_EQ(s.scrollTime, 200);
    EXPECT_EQ(s.defaultFormat, 1);
    EXPECT_EQ(s.jpgQuality, 80);
    EXPECT_EQ(s.fullScreen, 0) << "a file without the key captures the primary screen";
    EXPECT_TRUE(s.showToolsBar);
    EXPECT_TRUE(s.playSound);
    EXPECT_TRUE(s.showCaption);
    EXPECT_TRUE(s.recordAudio);
    EXPECT_EQ(s.videoQuality, 50);
    EXPECT_EQ(s.fps, 20);
    EXPECT_EQ(s.keyFrames, L"15");
    EXPECT_EQ(s.buttonSize, 2);
    // Missing Button and IsShow keys give tags 0 to 5 in order, all shown.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s.toolbar[static_cast<std::size_t>(i)].tag, i);
        EXPECT_TRUE(s.toolbar[static_cast<std::size_t>(i)].shown) << "no capture button hidden";
    }
    EXPECT_EQ(s.tempFolder, UserTemp());
    EXPECT_FALSE(env.config.Contains(L"OutPut", L"TempFolder"));  // nothing written back
    // Exactly one purge, of the Temp folder, with the saveDays value 6.
    ASSERT_EQ(env.purges.size(), 1u);
    EXPECT_EQ(env.purges[0], std::make_pair(UserTemp(), 6));
    // With no Run-key value, autostart is off.
    EXPECT_FALSE(s.autostart);

    // Without HotKey.ini, all six slots hold their default keys with no modifiers.
    EXPECT_EQ(keys.count, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(keys.keys[static_cast<std::size_t>(i)], DefaultHotKey(i)) << i;
        EXPECT_EQ(keys.modifiers[static_cast<std::size_t>(i)], 0) << i;
    }
    // Slot 4's default code 119 is shown through KeyName as F8.
    EXPECT_EQ(env.hints[4], L"Video Capture - F8");
    EXPECT_TRUE(env.problems.empty()) << "a missing key is no problem";
    EXPECT_TRUE(env.handed.empty());  // only saving tells the hook library
}

// Writes every config.ini key with a value that differs from its default. "+015" checks that Key
// Frames is parsed and stored back as "15", and ShowCaption "2" checks that any non-zero flag
// counts as on.
void WriteFullConfig(MemoryProfileStore& c) {
    c.WriteString(L"Audio", L"Rate", L"3");
    c.WriteString(L"Audio", L"Size", L"1");
    c.WriteString(L"Audio", L"Track", L"1");
    c.WriteString(L"Video", L"Audio", L"5");
    c.WriteString(L"Video", L"Quality", L"70");
    c.WriteString(L"Video", L"Fps", L"25");
    c.WriteString(L"Video", L"Key Frames", L"+015");
    c.WriteString(L"OutPut", L"OutPut", L"3");
    c.WriteString(L"OutPut", L"TempFolder", L"D:\\caps");
    c.WriteString(L"OutPut", L"SaveDays", L"6");
    c.WriteString(L"OutPut", L"ScrollTime", L"350");
    c.WriteString(L"OutPut", L"DefaultFormat", L"3");
    c.WriteString(L"Interface", L"ShowToolsBar", L"1");
    c.WriteString(L"Interface", L"PlaySound", L"1");
    // Button i gets tag order[i], and the first four buttons are shown.
    const int order[6] = {4, 0, 2, 5, 1, 3};
    for (int i = 0; i < 6; ++i) {
        c.WriteString(L"Interface", L"Button" + std::to_wstring(i), std::to_wstring(order[i]));
        c.WriteString(L"Interface", L"IsShow" + std::to_wstring(i), i < 4 ? L"1" : L"0");
    }
    c.WriteString(L"OutPut", L"Jpg", L"65");
    c.WriteString(L"Interface", L"ButtonSize", L"3");
    c.WriteString(L"Interface", L"ShowCaption", L"2");
}

TEST(LoadSettings, ReadsEveryValue) {
    FakeEnvironment env;
    WriteFullConfig(env.config);
    // The chosen folder is marked present with a trailing backslash, because the stored "D:\caps"
    // is normalised to that form before it is checked.
    env.presentFolders.insert(L"D:\\caps\\");
    // The same path as kProgram in other letter case, which must still count as this program's Run
    // value.
    env.autostart = L"c:\\PROGRAM FILES\\harrowmede\\screencapture.EXE";
    env.hotKeyIni.WriteString(L"HotKey", L"Count", L"6");
    // "{" is code 123. CASKey0 3 is Ctrl and Alt, CASKey4 -1 marks slot 4 deleted, and HotKey5
    // holds the character with code 200.
    env.hotKeyIni.WriteString(L"HotKey", L"HotKey0", L"{");
    env.hotKeyIni.WriteString(L"HotKey", L"CASKey0", L"3");
    env.hotKeyIni.WriteString(L"HotKey", L"HotKey4", L"w");
    env.hotKeyIni.WriteString(L"HotKey", L"CASKey4", L"-1");
    env.hotKeyIni.WriteString(L"HotKey", L"HotKey5", std::wstring(1, static_cast<wchar_t>(200)));
    env.hotKeyIni.WriteString(L"HotKey", L"CASKey5", L"5");

    Settings s;
    HotKeyTable keys;
    LoadSettings(env, s, keys);

    EXPECT_EQ(s.sampleRate, 3);
    EXPECT_EQ(s.sampleSize, 1);
    EXPECT_EQ(s.channels, 1);
    // Video/Audio "5" is non-zero, so audio is recorded.
    EXPECT_TRUE(s.recordAudio);
    EXPECT_EQ(s.videoQuality, 70);
    EXPECT_EQ(s.fps, 25);
    EXPECT_EQ(s.keyFrames, L"15");
    EXPECT_EQ(s.outputAction, output::kClipboard);
    EXPECT_EQ(s.tempFolder, L"D:\\caps\\");
    EXPECT_EQ(env.purges.at(0), std::make_pair(std::wstring(L"D:\\caps\\"), 6));
    EXPECT_EQ(s.saveDays, 6);
    EXPECT_EQ(s.scrollTime, 350);
    EXPECT_EQ(s.defaultFormat, 3);
    // formatChoice follows the loaded defaultFormat.
    EXPECT_EQ(s.formatChoice, 3);
    EXPECT_TRUE(s.showToolsBar);
    EXPECT_TRUE(s.playSound);
    const int order[6] = {4, 0, 2, 5, 1, 3};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(s.toolbar[i].tag, order[i]);
        EXPECT_EQ(s.toolbar[i].shown, i < 4);
        // The toolbar arrangement is applied once, in the stored order.
        EXPECT_EQ(env.arrangements.at(0)[i].tag, order[i]);
    }
    EXPECT_EQ(s.jpgQuality, 65);
    EXPECT_EQ(s.buttonSize, 3);
    EXPECT_EQ(env.buttonSizes, std::vector<int>{3});
    EXPECT_TRUE(s.showCaption);
    EXPECT_TRUE(s.autostart);  // same path in other letter case
    // A matching Run value is left in place.
    EXPECT_EQ(env.autostartDeletes, 0);

    EXPECT_EQ(keys.count, 6);
    EXPECT_EQ(keys.keys[0], 123);
    EXPECT_EQ(keys.modifiers[0], 3);
    EXPECT_EQ(keys.keys[4], 119);
    // A stored -1 reads as kDeletedModifiers.
    EXPECT_EQ(keys.modifiers[4], kDeletedModifiers);
    EXPECT_EQ(keys.keys[5], 200);
    EXPECT_EQ(keys.modifiers[5], 5);
    EXPECT_EQ(env.hints[0], L"Full Screen Capture - Ctrl + Alt + F12");
    // Deleted modifiers add no prefix, so slot 4's hint shows only F8.
    EXPECT_EQ(env.hints[4], L"Video Capture - F8");
}

TEST(LoadSettings, ChosenFolderIsKeptWhileCapturesGoWhereTheyCan) {
    // stored is the TempFolder text, with null meaning no key. chosen is what settings must keep,
    // present says whether that folder exists, and purged is the folder that must be purged.
    struct Case {
        const wchar_t* stored;  // null: no key
        std::wstring chosen;
        bool present;
        std::wstring purged;
    } cases[] = {
        {nullptr, UserTemp(), false, UserTemp()},
        {L"", UserTemp(), false, UserTemp()},
        {L"E:\\usb", L"E:\\usb\\", false, UserTemp()},
        {L"E:\\usb\\", L"E:\\usb\\", true, L"E:\\usb\\"},
    };
    for (const Case& c : cases) {
        FakeEnvironment env;
        if (c.stored) env.config.WriteString(L"OutPut", L"TempFolder", c.stored);
        if (c.present) env.presentFolders.insert(c.chosen);
        Settings s;
        HotKeyTable keys;
        LoadSettings(env, s, keys);
        EXPECT_EQ(s.tempFolder, c.chosen);
        ASSERT_EQ(env.purges.size(), 1u);
        EXPECT_EQ(env.purges[0].first, c.purged);
        // Loading leaves the stored TempFolder as it is, even when it is missing or empty.
        EXPECT_EQ(env.configCommits, 0) << "loading never writes";
    }
}

// Every converted key in reading order, with a value that differs from the
// start value, and how to tell that it has been read.
struct OrderedKey {
    const wchar_t* file;  // "c" config.ini, "h" HotKey.ini
    const wchar_t* section;
    std::wstring key;
    std::wstring value;
    // True once this key's value, rather than the start value, has reached the settings or the
    // hot-key table.
    std::function<bool(const Settings&, const HotKeyTable&)> read;
};

// Lists each numeric key LoadSettings converts, in the order it reads them, so the next test can
// spoil one key at a time.
std::vector<OrderedKey> KeysInReadingOrder() {
    std::vector<OrderedKey> keys = {
        {L"c", L"Audio", L"Rate", L"3", [](const Settings& s, const HotKeyTable&) { return s.sampleRate == 3; }},
        {L"c", L"Audio", L"Size", L"1", [](const Settings& s, const HotKeyTable&) { return s.sampleSize == 1; }},
        {L"c", L"Audio", L"Track", L"1", [](const Settings& s, const HotKeyTable&) { return s.channels == 1; }},
        {L"c", L"Video", L"Audio", L"0", [](const Settings& s, const HotKeyTable&) { return !s.recordAudio; }},
        {L"c", L"Video", L"Quality", L"70", [](const Settings& s, const HotKeyTable&) { return s.videoQuality == 70; }},
        {L"c", L"Video", L"Fps", L"25", [](const Settings& s, const HotKeyTable&) { return s.fps == 25; }},
        {L"c", L"Video", L"Key Frames", L"12",
         [](const Settings& s, const HotKeyTable&) { return s.keyFrames == L"12"; }},
        {L"c", L"OutPut", L"OutPut", L"3", [](const Settings& s, const HotKeyTable&) { return s.outputAction == 3; }},
        {L"c", L"OutPut", L"SaveDays", L"8", [](const Settings& s, const HotKeyTable&) { return s.saveDays == 8; }},
        {L"c", L"OutPut", L"ScrollTime", L"350",
         [](const Settings& s, const HotKeyTable&) { return s.scrollTime == 350; }},
        {L"c", L"OutPut", L"DefaultFormat", L"3",
         [](const Settings& s, const HotKeyTable&) { return s.defaultFormat == 3; }},
        {L"c", L"OutPut", L"FullScreen", L"2", [](const Settings& s, const HotKeyTable&) { return s.fullScreen == 2; }},
        {L"c", L"Interface", L"ShowToolsBar", L"0",
         [](const Settings& s, const HotKeyTable&) { return !s.showToolsBar; }},
        {L"c", L"Interface", L"PlaySound", L"0", [](const Settings& s, const HotKeyTable&) { return !s.playSound; }},
    };
    // Buttons are listed from 5 down to 0, with Button i holding tag 5 - i. For example, Button2
    // holds 3. No index maps to itself, so every value differs from the default tag.
    for (int i = 5; i >= 0; --i) {
        const auto at = static_cast<std::size_t>(i);
        keys.push_back({L"c", L"Interface", L"Button" + std::to_wstring(i), std::to_wstring(5 - i),
                        [at, i](const Settings& s, const HotKeyTable&) { return s.toolbar[at].tag == 5 - i; }});
        keys.push_back({L"c", L"Interface", L"IsShow" + std::to_wstring(i), L"0",
                        [at](const Settings& s, const HotKeyTable&) { return !s.toolbar[at].shown; }});
    }
    keys.push_back(
        {L"c", L"OutPut", L"Jpg", L"65", [](const Settings& s, const HotKeyTable&) { return s.jpgQuality == 65; }});
    keys.push_back({L"c", L"Interface", L"ButtonSize", L"3",
                    [](const Settings& s, const HotKeyTable&) { return s.buttonSize == 3; }});
    keys.push_back({L"c", L"Interface", L"ShowCaption", L"0",
                    [](const Settings& s, const HotKeyTable&) { return !s.showCaption; }});
    // Count 5, and CASKey i holding i + 1 (1 to 6), differ from the defaults 6 and 0.
    keys.push_back(
        {L"h", L"HotKey", L"Count", L"5", [](const Settings&, const HotKeyTable& k) { return k.count == 5; }});
    for (int i = 0; i < 6; ++i) {
        const auto at = static_cast<std::size_t>(i);
        keys.push_back({L"h", L"HotKey", L"CASKey" + std::to_wstring(i), std::to_wstring(i + 1),
                        [at, i](const Settings&, const HotKeyTable& k) { return k.modifiers[at] == i + 1; }});
    }
    return keys;
}

// Each key in turn gets either text that is not a number or 99999. Every other key keeps its valid
// value, so a bad key must affect only itself.
TEST(LoadSettings, EachBadValueTakesItsDefaultAndTheRestIsRead) {
    const auto keys = KeysInReadingOrder();
    for (std::size_t bad = 0; bad < keys.size(); ++bad) {
        for (const std::wstring value : {L"bad", L"99999"}) {
            FakeEnvironment env;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                // The letter in file decides which store the key is written to.
                auto& store = std::wstring(keys[i].file) == L"c" ? env.config : env.hotKeyIni;
                store.WriteString(keys[i].section, keys[i].key, i == bad ? value : keys[i].value);
            }
            Settings s;
            HotKeyTable table;
            // A bad value never stops the load.
            ASSERT_NO_THROW(LoadSettings(env, s, table));
            const std::string name(keys[bad].key.begin(), keys[bad].key.end());
            // Any number of frames between key frames will do; the flags take any number.
            const bool usable = value == L"99999" && (keys[bad].key == L"Key Frames" || keys[bad].key == L"Audio" ||
                                                     keys[bad].key == L"ShowToolsBar" || keys[bad].key == L"PlaySound" ||
                                                     keys[bad].key.starts_with(L"IsShow") ||
                                                     keys[bad].key == L"ShowCaption");
            if (usable) continue;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                // The spoiled key must show its default and every other key its written value.
                EXPECT_EQ(keys[i].read(s, table), i != bad) << "bad " << name << ", checking key " << i;
            }
            // Exactly one problem is reported: the file, section and key, the stored text, and an
            // empty reason.
            const SettingsProblem expected{std::wstring(keys[bad].file) == L"c" ? L"config.ini" : L"HotKey.ini",
                                           keys[bad].section, keys[bad].key, value, L""};
            EXPECT_EQ(env.problems, SettingsProblems{expected}) << name;
            // Purging and the toolbar arrangement still happen exactly once despite the bad value.
            EXPECT_EQ(env.purges.size(), 1u);
            EXPECT_EQ(env.arrangements.size(), 1u);
        }
    }
}

// Count 3 is kept as the table's count, but all six slots are still read from the file.
TEST(LoadSettings, CountBelowSixStillReadsSixSlots) {
    FakeEnvironment env;
    env.hotKeyIni.WriteString(L"HotKey", L"Count", L"3");
    for (int i = 0; i < 6; ++i) {
        env.hotKeyIni.WriteString(L"HotKey", L"HotKey" + std::to_wstring(i), HotKeyCodeToText(DefaultHotKey(i)));
        env.hotKeyIni.WriteString(L"HotKey", L"CASKey" + std::to_wstring(i), std::to_wstring(i));
    }
    Settings s;
    HotKeyTable keys;
    LoadSettings(env, s, keys);
    EXPECT_EQ(keys.count, 3);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(keys.keys[i], DefaultHotKey(static_cast<int>(i)));
        EXPECT_EQ(keys.modifiers[i], i);
    }
    // Slot 5 holds code 118, shown as F7, with modifiers 5, which are Ctrl and Shift.
    EXPECT_EQ(env.hints[5], L"Audio Capture - Ctrl + Shift + F7");
}

TEST(LoadSettings, CountIsKeptWithinTheTable) {
    // 99 and 0 are kept. 100 and -4 are replaced with 6 and reported.
    const std::pair<const wchar_t*, int> cases[] = {{L"99", 99}, {L"0", 0}, {L"100", 6}, {L"-4", 6}};
    for (const auto& [text, expected] : cases) {
        MemoryProfileStore store;
        store.WriteString(L"HotKey", L"Count", text);
        SettingsProblems problems;
        EXPECT_EQ(ReadHotKeyCount(store, problems), expected);
        EXPECT_EQ(problems.size(), expected == 6 ? 1u : 0u) << "outside the table is reported";
    }
}

TEST(LoadSettings, AutostartInEitherRunKey) {
    // user and machine are the Run values before the load, and machineWritable says whether the
    // machine-wide value can be removed. on is the expected autostart flag, and the After fields
    // are the values left behind.
    struct Case {
        const char* what;
        std::optional<std::wstring> user, machine;
        bool machineWritable;
        bool on;
        std::optional<std::wstring> userAfter, machineAfter;
    };
    const std::wstring other = L"C:\\Old\\ScreenCapture.exe";
    const std::wstring ours = kProgram;
    // A value naming this program turns autostart on. A value naming another copy is removed when
    // possible, and a machine-wide one that cannot be removed stays without an error.
    const Case cases[] = {
        {"per-user value", ours, std::nullopt, true, true, ours, std::nullopt},
        {"machine-wide value of the program", std::nullopt, ours, true, true, std::nullopt, ours},
        {"both", ours, ours, true, true, ours, ours},
        {"another copy's, per user", other, std::nullopt, true, false, std::nullopt, std::nullopt},
        {"another copy's, machine-wide", std::nullopt, other, true, false, std::nullopt, std::nullopt},
        {"another copy's, machine-wide, no right", std::nullopt, other, false, false, std::nullopt, other},
        {"another copy's per user, ours machine-wide", other, ours, true, true, std::nullopt, ours},
    };
    for (const auto& c : cases) {
        FakeEnvironment env;
        env.autostart = c.user;
        env.machineAutostart = c.machine;
        env.machineKeyWritable = c.machineWritable;
        Settings s;
        HotKeyTable keys;
        LoadSettings(env, s, keys);
        EXPECT_EQ(s.autostart, c.on) << c.what;
        EXPECT_EQ(env.autostart, c.userAfter) << c.what;
        EXPECT_EQ(env.machineAutostart, c.machineAfter) << c.what;
        // The load never reports an error about the Run keys.
        EXPECT_TRUE(env.errors.empty()) << c.what;
    }
}

TEST(LoadSettings, ShowCaptionReachesTheToolbar) {
    for (const wchar_t* stored : {L"0", L"1", L"5"}) {
        FakeEnvironment env;
        env.config.WriteString(L"Interface", L"ShowCaption", stored);
        Settings s;
        HotKeyTable keys;
        LoadSettings(env, s, keys);
        // The toolbar is told once, with the loaded flag. A stored "5" counts as shown.
        EXPECT_EQ(env.captions, std::vector<bool>{s.showCaption});
        EXPECT_EQ(s.showCaption, std::wstring(stored) != L"0");
    }
}

TEST(LoadSettings, ValuesOutsideTheirRangeTakeTheDefault) {
    // Each case writes one value outside its range, and isDefault checks that the default was used
    // instead.
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
        std::function<bool(const Settings&)> isDefault;
    } cases[] = {
        {L"OutPut", L"OutPut", L"8", [](const Settings& s) { return s.outputAction == output::kAsk; }},
        {L"OutPut", L"OutPut", L"-1", [](const Settings& s) { return s.outputAction == output::kAsk; }},
        {L"OutPut", L"SaveDays", L"12", [](const Settings& s) { return s.saveDays == 6; }},
        {L"OutPut", L"DefaultFormat", L"7",
         [](const Settings& s) { return s.defaultFormat == 1 && s.formatChoice == 1; }},
        {L"OutPut", L"Jpg", L"101", [](const Settings& s) { return s.jpgQuality == 80; }},
        {L"OutPut", L"ScrollTime", L"0", [](const Settings& s) { return s.scrollTime == 200; }},
        {L"OutPut", L"FullScreen", L"3", [](const Settings& s) { return s.fullScreen == 0; }},
        {L"OutPut", L"FullScreen", L"-1", [](const Settings& s) { return s.fullScreen == 0; }},
        {L"Interface", L"ButtonSize", L"4", [](const Settings& s) { return s.buttonSize == 2; }},
        {L"Interface", L"Button2", L"6", [](const Settings& s) { return s.toolbar[2].tag == 2; }},
        {L"Video", L"Fps", L"0", [](const Settings& s) { return s.fps == 20; }},
        {L"Video", L"Quality", L"-5", [](const Settings& s) { return s.videoQuality == 50; }},
        {L"Audio", L"Rate", L"5", [](const Settings& s) { return s.sampleRate == 0; }},
        {L"Audio", L"Track", L"2", [](const Settings& s) { return s.channels == 0; }},
    };
    for (const Case& c : cases) {
        FakeEnvironment env;
        env.config.WriteString(c.section, c.key, c.value);
        Settings s;
        // Both start from non-default values, so a default DefaultFormat or ButtonSize must
        // overwrite them.
        s.formatChoice = 3;
        s.buttonSize = 1;
        HotKeyTable keys;
        LoadSettings(env, s, keys);
        const std::string name(c.key, c.key + std::wcslen(c.key));
        EXPECT_TRUE(c.isDefault(s)) << name;
        // Each out-of-range value is reported exactly once.
        EXPECT_EQ(env.problems.size(), 1u) << name;
    }
}

TEST(LoadSettings, HotKeysThatWouldBreakTypingAreReportedNotUsed) {
    FakeEnvironment env;
    env.hotKeyIni.WriteString(L"HotKey", L"Count", L"6");
    // "A" with no modifiers would be typed as text, so it is refused.
    env.hotKeyIni.WriteString(L"HotKey", L"HotKey0", L"A");  // A alone
    env.hotKeyIni.WriteString(L"HotKey", L"CASKey0", L"0");
    // "z" is code 122, slot 1's default, so slot 2 duplicates slot 1's combination.
    env.hotKeyIni.WriteString(L"HotKey", L"HotKey2", L"z");  // F11, as slot 1
    env.hotKeyIni.WriteString(L"HotKey", L"CASKey2", L"0");
    Settings s;
    HotKeyTable keys;
    LoadSettings(env, s, keys);
    EXPECT_EQ(keys.keys[0], 'A') << "kept as stored, for the dialog to show";
    ASSERT_EQ(env.problems.size(), 2u);
    EXPECT_EQ(env.problems[0].key, L"HotKey0");
    // The reason names the action left without a hot key.
    EXPECT_NE(env.problems[0].why.find(L"Full Screen Capture is not used"), std::wstring::npos);
    EXPECT_EQ(env.problems[1].key, L"HotKey2");
    EXPECT_NE(env.problems[1].why.find(L"already the Window Capture hot key"), std::wstring::npos);
    // UsableHotKeys marks refused slots as deleted in the copy it returns, leaving the stored
    // table for the dialog.
    EXPECT_EQ(UsableHotKeys(keys).modifiers[0], kDeletedModifiers);
    EXPECT_EQ(UsableHotKeys(keys).modifiers[2], kDeletedModifiers);
    EXPECT_EQ(UsableHotKeys(keys).keys[1], DefaultHotKey(1)) << "the first of two slots keeps the key";
}

// ---- start-up reads ----

TEST(StartupReads, HotKeysBelowCountOnly) {
    // Count 2 means only slots 0 and 1 are read, so slot 2's "y" is ignored.
    MemoryProfileStore store;
    store.WriteString(L"HotKey", L"Count", L"2");
    store.WriteString(L"HotKey", L"HotKey0", L"{");
    store.WriteString(L"HotKey", L"HotKey1", L"z");
    store.WriteString(L"HotKey", L"CASKey1", L"-1");
    store.WriteString(L"HotKey", L"HotKey2", L"y");
    HotKeyTable table;
    SettingsProblems problems;
    ReadStartupHotKeys(store, table, problems);
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(table.keys[0], 123);
    EXPECT_EQ(table.keys[1], 122);
    // The stored -1 reads as 255.
    EXPECT_EQ(table.modifiers[1], 255);
    EXPECT_EQ(table.keys[2], 0);
}

TEST(StartupReads, MainWindowSection) {
    MemoryProfileStore store;
    SettingsProblems problems;
    // In an empty store, the tray hint comes first and left is -1.
    EXPECT_TRUE(ReadMainWindowSettings(store, problems).trayHintFirst);
    EXPECT_EQ(ReadMainWindowSettings(store, problems).left, -1) << "missing: centred";
    store.WriteString(L"Other", L"TIFirst", L"0");
    store.WriteString(L"Other", L"Left", L"x");
    store.WriteString(L"Other", L"Top", L"40");
    // Left "x" is not a number, so it keeps -1 and is reported. The first two calls add nothing,
    // since missing keys are not problems.
    const auto m = ReadMainWindowSettings(store, problems);
    EXPECT_FALSE(m.trayHintFirst);
    EXPECT_EQ(m.left, -1);
    EXPECT_EQ(m.top, 40);
    EXPECT_EQ(problems, (SettingsProblems{{L"config.ini", L"Other", L"Left", L"x", L""}}));
}

// ---- SaveSettings ----

Settings SampleSettings() {
    // Every field differs from its default. formatChoice 4 differs from defaultFormat 0, which
    // shows that the choice, not the old default, is what gets saved.
    Settings s;
    s.outputAction = output::kMail;
    s.tempFolder = L"D:\\caps\\";
    s.saveDays = 11;
    s.scrollTime = 450;
    s.defaultFormat = 0;
    s.formatChoice = 4;
    s.jpgQuality = 33;
    s.fullScreen = 1;
    s.showToolsBar = false;
    s.playSound = true;
    // Tags 5 and 3 are shown, and the other four are hidden.
    s.toolbar = {{{5, true}, {3, true}, {0, false}, {1, false}, {2, false}, {4, false}}};
    s.buttonSize = 1;
    s.showCaption = false;
    s.recordAudio = false;
    s.videoQuality = 90;
    s.fps = 30;
    s.keyFrames = L"12";
    s.sampleRate = 4;
    s.sampleSize = 1;
    s.channels = 0;
    s.autostart = true;
    return s;
}

TEST(SaveSettings, WritesEveryValue) {
    FakeEnvironment env;
    Settings s = SampleSettings();
    HotKeyTable keys;
    keys.count = 6;
    for (int i = 0; i < 6; ++i) keys.keys[static_cast<std::size_t>(i)] = DefaultHotKey(i);
    // Modifiers 7 set all three modifier bits, and code 200 checks the character form of a high
    // code.
    keys.modifiers[1] = 7;
    keys.keys[2] = 200;
    SaveSettings(env, s, keys);

    auto r = [&](const wchar_t* sec, const std::wstring& key) { return env.config.ReadString(sec, key, L"<none>"); };
    EXPECT_EQ(r(L"OutPut", L"OutPut"), L"4");
    EXPECT_EQ(r(L"OutPut", L"TempFolder"), L"D:\\caps\\");
    EXPECT_EQ(r(L"OutPut", L"SaveDays"), L"11");
    // DefaultFormat is written from formatChoice, and settings take the same value.
    EXPECT_EQ(r(L"OutPut", L"DefaultFormat"), L"4");
    EXPECT_EQ(s.defaultFormat, 4);
    EXPECT_EQ(r(L"OutPut", L"Jpg"), L"33");
    EXPECT_EQ(r(L"OutPut", L"ScrollTime"), L"450");
    EXPECT_EQ(r(L"OutPut", L"FullScreen"), L"1");
    // Entries 6 to 8 are written as tags 6, 7 and 8 and shown, after the six capture buttons. No
    // Button9 is written.
    const int tags[9] = {5, 3, 0, 1, 2, 4, 6, 7, 8};
    const bool shown[9] = {true, true, false, false, false, false, true, true, true};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(r(L"Interface", L"Button" + std::to_wstring(i)), std::to_wstring(tags[i])) << i;
        EXPECT_EQ(r(L"Interface", L"IsShow" + std::to_wstring(i)), shown[i] ? L"1" : L"0") << i;
    }
    EXPECT_FALSE(env.config.Contains(L"Interface", L"Button9"));
    EXPECT_EQ(r(L"Interface", L"ButtonSize"), L"1");
    EXPECT_EQ(r(L"Interface", L"ShowCaption"), L"0");
    EXPECT_EQ(r(L"Interface", L"ShowToolsBar"), L"0");
    EXPECT_EQ(r(L"Interface", L"PlaySound"), L"1");
    // Autostart on writes the program path to the per-user Run value.
    EXPECT_EQ(env.autostart, std::optional<std::wstring>(kProgram));
    EXPECT_EQ(r(L"Video", L"Audio"), L"0");
    EXPECT_EQ(r(L"Video", L"Quality"), L"90");
    EXPECT_EQ(r(L"Video", L"Fps"), L"30");
    EXPECT_EQ(r(L"Video", L"Key Frames"), L"12");
    EXPECT_EQ(r(L"Audio", L"Rate"), L"4");
    EXPECT_EQ(r(L"Audio", L"Size"), L"1");
    EXPECT_EQ(r(L"Audio", L"Track"), L"0");

    EXPECT_EQ(env.hotKeyIni.ReadString(L"HotKey", L"Count", L""), L"6");
    // Codes are written in character form: 123 as "{" and 118 as "v".
    EXPECT_EQ(env.hotKeyIni.ReadString(L"HotKey", L"HotKey0", L""), L"{");
    EXPECT_EQ(env.hotKeyIni.ReadString(L"HotKey", L"HotKey5", L""), L"v");
    EXPECT_EQ(env.hotKeyIni.ReadString(L"HotKey", L"CASKey1", L""), L"7");
    EXPECT_EQ(env.hotKeyIni.ReadString(L"HotKey", L"HotKey2", L""), std::wstring(1, static_cast<wchar_t>(200)));
    // The hint is refreshed with all three modifiers before F11.
    EXPECT_EQ(env.hints[1], L"Window Capture - Ctrl + Alt + Shift + F11");
    ASSERT_EQ(env.handed.size(), 1u);
    EXPECT_EQ(env.handed[0].count, 6);
    EXPECT_EQ(env.handed[0].keys, keys.keys);
}

TEST(SaveSettings, DraggedArrangementIsWrittenAsButtonAndIsShow) {
    // Video dragged into the hidden bar, Audio dropped on the Tools Bar's front.
    CaptureButtonBars bars;
    // Buttons are dropped by tag onto a bar at a position. Afterwards only Video, tag 4, is
    // hidden.
    DropCaptureButton(bars, 4, CaptureBar::Hidden, 0);
    DropCaptureButton(bars, 5, CaptureBar::Shown, 0);
    FakeEnvironment env;
    Settings s = SampleSettings();
    s.toolbar = PlacementsOf(bars);
    SaveSettings(env, s, HotKeyTable{});
    const int tags[9] = {5, 0, 1, 2, 3, 4, 6, 7, 8};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(env.config.ReadString(L"Interface", L"Button" + std::to_wstring(i), L""), std::to_wstring(tags[i]));
        EXPECT_EQ(env.config.ReadString(L"Interface", L"IsShow" + std::to_wstring(i), L""), i == 5 ? L"0" : L"1");
    }
    // Loaded again, the bars come back as they were.
    Settings loaded;
    HotKeyTable keys;
    // The saved folder is marked present before loading.
    env.presentFolders.insert(L"D:\\caps\\");
    LoadSettings(env, loaded, keys);
    CaptureButtonBars again;
    // Builds fresh bars from the loaded placements so they can be compared with the dragged ones.
    ArrangeCaptureButtons(again, loaded.toolbar);
    EXPECT_EQ(again.shown, bars.shown);
    EXPECT_EQ(again.hidden, bars.hidden);
}

TEST(SaveSettings, WhatIsSavedLoadsBackTheSame) {
    FakeEnvironment env;
    env.presentFolders.insert(L"D:\\caps\\");
    Settings saved = SampleSettings();
    HotKeyTable keys;
    keys.count = 6;
    for (int i = 0; i < 6; ++i) {
        // Codes 150, 170 and so on up to 250, with modifiers 0 to 5, check high codes and every
        // modifier value. Slot 3 is then deleted.
        keys.keys[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(150 + 20 * i);
        keys.modifiers[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    keys.modifiers[3] = kDeletedModifiers;
    SaveSettings(env, saved, keys);

    Settings loaded;
    HotKeyTable back;
    LoadSettings(env, loaded, back);
    EXPECT_EQ(loaded.outputAction, saved.outputAction);
    EXPECT_EQ(loaded.tempFolder, saved.tempFolder);
    EXPECT_EQ(loaded.saveDays, saved.saveDays);
    EXPECT_EQ(loaded.scrollTime, saved.scrollTime);
    // Both fields load as 4, because save wrote formatChoice as DefaultFormat.
    EXPECT_EQ(loaded.defaultFormat, 4);
    EXPECT_EQ(loaded.formatChoice, 4);
    EXPECT_EQ(loaded.jpgQuality, saved.jpgQuality);
    EXPECT_EQ(loaded.fullScreen, saved.fullScreen);
    EXPECT_EQ(loaded.showToolsBar, saved.showToolsBar);
    EXPECT_EQ(loaded.playSound, saved.playSound);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(loaded.toolbar[i].tag, saved.toolbar[i].tag);
        EXPECT_EQ(loaded.toolbar[i].shown, saved.toolbar[i].shown);
    }
    EXPECT_EQ(loaded.buttonSize, saved.buttonSize);
    EXPECT_EQ(loaded.showCaption, saved.showCaption);
    EXPECT_EQ(loaded.recordAudio, saved.recordAudio);
    EXPECT_EQ(loaded.videoQuality, saved.videoQuality);
    EXPECT_EQ(loaded.fps, saved.fps);
    EXPECT_EQ(loaded.keyFrames, saved.keyFrames);
    EXPECT_EQ(loaded.sampleRate, saved.sampleRate);
    EXPECT_EQ(loaded.sampleSize, saved.sampleSize);
    EXPECT_EQ(loaded.channels, saved.channels);
    EXPECT_TRUE(loaded.autostart);
    EXPECT_EQ(back.count, 6);
    EXPECT_EQ(back.keys, keys.keys);
    EXPECT_EQ(back.modifiers, keys.modifiers);
}

TEST(SaveSettings, DeletedSlotAndCountLimit) {
    FakeEnvironment env;
    Settings s = SampleSettings();
    HotKeyTable keys;
    // Count 3 limits the written slots to 0, 1 and 2. Slot 3's 'D' must not be written.
    keys.count = 3;
    keys.keys = {};
    keys.keys[0] = 'A';
    // Slot 1 is deleted, so its modifiers are written as -1.
    keys.keys[1] = kDeletedModifiers;
    keys.modifiers[1] = kDeletedModifiers;
    keys.keys[3] = 'D';
    SaveSettings(env, s, keys);
    const auto& h = env.hotKeyIni;
    EXPECT_EQ(h.ReadString(L"HotKey", L"Count", L""), L"3");
    EXPECT_EQ(h.ReadString(L"HotKey", L"HotKey0", L"?"), L"A");
    EXPECT_EQ(h.ReadString(L"HotKey", L"CASKey1", L"?"), L"-1");
    // Slot 2 holds code 0, which is written as empty text, with modifiers 0.
    EXPECT_EQ(h.ReadString(L"HotKey", L"HotKey2", L"?"), L"");  // code 0: empty text
    EXPECT_EQ(h.ReadString(L"HotKey", L"CASKey2", L"?"), L"0");
    EXPECT_FALSE(h.Contains(L"HotKey", L"HotKey3"));
    EXPECT_FALSE(h.Contains(L"HotKey", L"CASKey3"));
    // No hint is set for a slot at or past the count.
    EXPECT_EQ(env.hints.count(3), 0u);
    ASSERT_EQ(env.handed.size(), 1u);
    EXPECT_EQ(env.handed[0].count, 3);

    HotKeyTable back;
    SettingsProblems problems;
    // Reading the written file back gives slot 1 deleted again.
    ReadStartupHotKeys(h, back, problems);
    EXPECT_EQ(back.modifiers[1], kDeletedModifiers);
}

TEST(SaveSettings, EmptyTempFolderSavesUserTemp) {
    FakeEnvironment env;
    Settings s = SampleSettings();
    s.tempFolder.clear();
    SaveSettings(env, s, HotKeyTable{});
    // Blank folder text is saved as the user Temp folder.
    EXPECT_EQ(env.config.ReadString(L"OutPut", L"TempFolder", L""), UserTemp());
}

TEST(SaveSettings, AutostartValueGoesToTheUsersRunKey) {
    struct Case {
        // on is the autostart choice, and user and machine are the Run values before saving. The
        // After fields are the values left, and errors is the number of errors reported.
        const char* what;
        bool on;
        std::optional<std::wstring> user, machine;
        bool machineWritable;
        std::optional<std::wstring> userAfter, machineAfter;
        size_t errors;
    };
    const std::wstring ours = kProgram;
    // On writes the per-user value and removes the machine-wide one where allowed. Off removes
    // both. Only a machine-wide value that is left behind while off is reported, since it would
    // still start the program.
    const Case cases[] = {
        {"on", true, std::nullopt, std::nullopt, true, ours, std::nullopt, 0},
        {"on, moved from the machine-wide key", true, std::nullopt, ours, true, ours, std::nullopt, 0},
        {"on, machine-wide value stays without the right", true, std::nullopt, ours, false, ours, ours, 0},
        {"off", false, ours, std::nullopt, true, std::nullopt, std::nullopt, 0},
        {"off, machine-wide value removed", false, ours, ours, true, std::nullopt, std::nullopt, 0},
        {"off, machine-wide value stays: reported", false, std::nullopt, ours, false, std::nullopt, ours, 1},
    };
    for (const auto& c : cases) {
        FakeEnvironment env;
        env.autostart = c.user;
        env.machineAutostart = c.machine;
        env.machineKeyWritable = c.machineWritable;
        Settings s = SampleSettings();
        s.autostart = c.on;
        SaveSettings(env, s, HotKeyTable{});
        EXPECT_EQ(env.autostart, c.userAfter) << c.what;
        EXPECT_EQ(env.machineAutostart, c.machineAfter) << c.what;
        EXPECT_EQ(env.errors.size(), c.errors) << c.what;
        // The rest of config.ini is written in every case.
        EXPECT_TRUE(env.config.Contains(L"Audio", L"Track")) << c.what;
    }
}

TEST(SaveSettings, BadKeyFramesWritesNothing) {
    FakeEnvironment env;
    Settings s = SampleSettings();
    s.keyFrames = L"ten";
    HotKeyTable keys;
    keys.count = 6;
    // "ten" cannot be read as a number, so the save stops before any commit, Run-key write, folder
    // preparation, video update or hook hand-off.
    EXPECT_THROW(SaveSettings(env, s, keys), ConversionError);
    EXPECT_EQ(env.configCommits + env.hotKeyCommits, 0);
    EXPECT_FALSE(env.autostart.has_value());
    EXPECT_TRUE(env.prepared.empty());
    EXPECT_TRUE(env.videoApplied.empty());
    EXPECT_TRUE(env.handed.empty());
}

TEST(SaveSettings, EachFileIsReplacedOnceAndOnlyUsableKeysReachTheHook) {
    FakeEnvironment env;
    Settings s = SampleSettings();
    HotKeyTable keys;
    keys.count = 6;
    for (int i = 0; i < 6; ++i) keys.keys[static_cast<std::size_t>(i)] = DefaultHotKey(i);
    keys.keys[3] = 'C';
    // Ctrl+C is refused as a hot key.
    keys.modifiers[3] = kCtrl;  // Ctrl + C: every program's copy
    SaveSettings(env, s, keys);
    EXPECT_EQ(env.configCommits, 1);
    EXPECT_EQ(env.hotKeyCommits, 1);
    // The refused combination is still written to the file, but the hook receives slot 3 as
    // deleted while the other slots are unchanged.
    EXPECT_EQ(env.hotKeyIni.ReadString(L"HotKey", L"HotKey3", L""), L"C") << "stored as chosen";
    ASSERT_EQ(env.handed.size(), 1u);
    EXPECT_EQ(env.handed[0].modifiers[3], kDeletedModifiers);
    EXPECT_EQ(env.handed[0].keys[0], DefaultHotKey(0));
}

TEST(SaveSettings, StoredFolderIsKeptWithoutBeingPrepared) {
    FakeEnvironment env;
    env.config.WriteString(L"OutPut", L"TempFolder", L"E:\\usb");
    Settings s = SampleSettings();
    s.tempFolder = L"E:\\usb\\";  // not there now: OK keeps it all the same
    SaveSettings(env, s, HotKeyTable{});
    EXPECT_TRUE(env.prepared.empty());
    EXPECT_EQ(env.config.ReadString(L"OutPut", L"TempFolder", L""), L"E:\\usb\\");
}

TEST(SaveSettings, VideoValuesReachTheRecorderOnceWritten) {
    FakeEnvironment env;
    Settings s = SampleSettings();
    SaveSettings(env, s, HotKeyTable{});
    // The recorder receives the saved values once.
    ASSERT_EQ(env.videoApplied.size(), 1u);
    EXPECT_EQ(env.videoApplied[0].videoQuality, 90);
    EXPECT_EQ(env.videoApplied[0].fps, 30);
    EXPECT_EQ(env.videoApplied[0].keyFrames, L"12");
}

TEST(SaveSettings, TempFolderIsNormalisedAndPreparedFirst) {
    struct Case {
        const wchar_t* typed;
        std::wstring folder;
        // Prepared is false where the normalised text equals the stored folder. With no key
        // stored, that is Temp\.
        bool prepared;  // the stored folder (none: Temp\) is kept as it is
    } cases[] = {
        {L"  D:\\Shots ", L"D:\\Shots\\", true},
        {L"C:\\", L"C:\\", true},
        {L"   ", UserTemp(), false},
        {L"", UserTemp(), false},
    };
    for (const auto& [typed, folder, prepared] : cases) {
        FakeEnvironment env;
        Settings s = SampleSettings();
        s.tempFolder = typed;
        SaveSettings(env, s, HotKeyTable{});
        EXPECT_EQ(env.prepared, prepared ? std::vector<std::wstring>{folder} : std::vector<std::wstring>{});
        EXPECT_EQ(env.config.ReadString(L"OutPut", L"TempFolder", L""), folder);
        EXPECT_EQ(s.tempFolder, folder) << "the folder captures go to from now on";
    }
}

TEST(SaveSettings, RefusedTempFolderWritesNothing) {
    struct Refusing : FakeEnvironment {
        // Makes folder preparation fail the way it would when the folder cannot be created.
        void PrepareTempFolder(const std::wstring& folder) override {
            throw UserError(L"The capture folder " + folder + L" cannot be created.");
        }
    } env;
    Settings s = SampleSettings();
    s.autostart = true;
    HotKeyTable keys;
    keys.count = 6;
    try {
        // The UserError passes out of SaveSettings, and the preparation happens before anything is
        // written.
        SaveSettings(env, s, keys);
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), L"The capture folder D:\\caps\\ cannot be created.");
    }
    EXPECT_FALSE(env.config.Contains(L"OutPut", L"OutPut"));
    EXPECT_FALSE(env.hotKeyIni.Contains(L"HotKey", L"Count"));
    EXPECT_FALSE(env.autostart.has_value());
    EXPECT_TRUE(env.videoApplied.empty());
    EXPECT_TRUE(env.handed.empty());
    // The settings keep the typed folder.
    EXPECT_EQ(s.tempFolder, L"D:\\caps\\");
}

TEST(SaveSettings, AutostartWriteFailureIsReportedAndTheRestSaved) {
    struct Failing : FakeEnvironment {
        // Makes the per-user Run-key write fail.
        void WriteAutostart(const std::wstring&) override {
            throw UserError(L"Failed to set data for 'Harrowmede Screen Capture'");
        }
    } env;
    env.machineAutostart = kProgram;
    Settings s = SampleSettings();
    HotKeyTable keys;
    keys.count = 6;
    keys.keys[0] = 'Q';
    // The failure goes to ReportError instead of stopping the save.
    SaveSettings(env, s, keys);
    EXPECT_EQ(env.errors, std::vector<std::wstring>{L"Failed to set data for 'Harrowmede Screen Capture'"});
    // The machine-wide value is kept, since the per-user value was never written.
    EXPECT_EQ(env.machineAutostart, std::optional<std::wstring>(kProgram)) << "still the only value that starts it";
    // Every step after the Run key still ran.
    EXPECT_EQ(env.config.ReadString(L"Video", L"Key Frames", L""), L"12");
    EXPECT_EQ(env.config.ReadString(L"Audio", L"Rate", L""), L"4");
    EXPECT_EQ(env.videoApplied.size(), 1u);
    EXPECT_EQ(env.hotKeyIni.ReadString(L"HotKey", L"HotKey0", L""), L"Q");
    // The hook still receives the hot keys once.
    ASSERT_EQ(env.handed.size(), 1u);
}

TEST(TempFolderSetting, TypedFolderIsNormalised) {
    // Blanks and tabs are trimmed and a backslash is added unless one ends the path already. Text
    // of blanks only becomes empty.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\", L"C:\\"},
        {L"C:\\Shots", L"C:\\Shots\\"},
        {L"C:\\Shots\\", L"C:\\Shots\\"},
        {L" \tC:\\My Shots  ", L"C:\\My Shots\\"},
        {L"\\\\server\\share", L"\\\\server\\share\\"},
        {L"   ", L""},
        {L"", L""},
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(NormaliseTempFolder(typed), expected) << std::string(typed, typed + std::wcslen(typed));
    }
    // Browse: a chosen folder replaces the field; no path leaves it as it was.
    EXPECT_EQ(BrowsedTempFolder(L"D:\\Old\\", L"C:\\"), L"C:\\");
    EXPECT_EQ(BrowsedTempFolder(L"D:\\Old\\", L"E:\\New"), L"E:\\New\\");
    EXPECT_EQ(BrowsedTempFolder(L"D:\\Old\\", L""), L"D:\\Old\\");
}

}  // namespace
}  // namespace hsc
