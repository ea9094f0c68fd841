/*
 * Exercises the Win32 side of the settings code: the Unicode INI store checked against the
 * platform profile API, damaged files set aside and refilled from the shipped defaults, loading
 * and saving through a recording environment, the capture-folder watch posting to a window, the
 * user data folder under LOCALAPPDATA, purging old captures, the autostart Run values and
 * preparing the capture folder. Scratch folders with non-ANSI names and a LOCALAPPDATA redirect
 * keep each test's files apart from the real user's. Tests that read the user data folder install
 * the redirect before calling GetUserDataFolder, so every file lands in the scratch folder.
 */
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "settings/CaptureFolderWatch.h"
#include "settings/IniProfileStore.h"
#include "settings/PlatformSettings.h"
#include "settings/Settings.h"
#include "settings/UserData.h"
#include "ui/Errors.h"
#include "ui/Handles.h"

#include "ScratchFiles.h"

namespace hsc {
namespace {

using testing::WriteBytes;

// A fresh folder with a name outside every ANSI code page, removed afterwards.
class ScratchFolder : public testing::ScratchFolder {
public:
    // The name mixes Latin, Greek and Japanese letters so that no single ANSI code page holds it;
    // any path passed through an ANSI call would no longer name this folder.
    ScratchFolder() : testing::ScratchFolder(L"hsc Réglages Ωμέγα 日本") {}
};

// Points the user's local application-data folder somewhere else for a test
// (nullptr: LOCALAPPDATA not set, so that the shell is asked).
class LocalAppDataRedirect {
public:
    // GetEnvironmentVariableW returns 0 for a missing or empty value and a size of MAX_PATH or
    // more when the buffer is too small; in those cases old_ stays empty, and the destructor
    // removes the variable instead of restoring it.
    explicit LocalAppDataRedirect(const wchar_t* folder) {
        wchar_t old[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableW(kName, old, MAX_PATH);
        if (length > 0 && length < MAX_PATH) old_ = old;
        // A nullptr folder removes the variable, which the shell fallback test relies on.
        EXPECT_TRUE(SetEnvironmentVariableW(kName, folder));
    }
    // The string's buffer is only used inside the delegated constructor, so a temporary argument
    // is enough.
    explicit LocalAppDataRedirect(const std::wstring& folder) : LocalAppDataRedirect(folder.c_str()) {}
    // Passing nullptr deletes the variable when there was no old value to put back.
    ~LocalAppDataRedirect() { SetEnvironmentVariableW(kName, old_ ? old_->c_str() : nullptr); }

private:
    static constexpr wchar_t kName[] = L"LOCALAPPDATA";
    std::optional<std::wstring> old_;
};

// Returns an empty vector when the file cannot be opened. The buffer is sized from the low 32 bits
// of the file size, read once, then trimmed to the bytes actually read, so a short read gives only
// what arrived.
std::vector<unsigned char> FileBytes(const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    std::vector<unsigned char> bytes;
    if (!file) return bytes;
    bytes.resize(GetFileSize(file.Get(), nullptr));
    DWORD read = 0;
    if (!bytes.empty()) ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    return bytes;
}

// True for folders as well as files; FolderExists is used where the kind matters.
bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Checks for the UTF-16 little-endian byte order mark FF FE; a file under two bytes counts as
// having none.
bool HasBom(const std::wstring& path) {
    const auto bytes = FileBytes(path);
    return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
}

// The shipped default files, found beside this source file in the tree.
std::wstring DefaultsFolder() {
    std::string source = __FILE__;
    for (auto& c : source) {
        if (c == '/') c = '\\';
    }
    const auto testsAt = source.rfind("\\tests\\win\\");
    // Widens each byte on its own, which keeps the path intact only while it is ASCII. Example:
    // "/src/hsc/tests/win/SettingsPlatformTest.cpp" gives root "\src\hsc", then "Z:\src\hsc" and
    // finally "Z:\src\hsc\res\defaults\".
    std::wstring root(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(testsAt));
    // Built on Linux and run under Wine, where the Unix root is drive Z:.
    if (!root.empty() && root[0] == L'\\') root = L"Z:" + root;
    return root + L"\\res\\defaults\\";
}

// ---- IniProfileStore ----

TEST(IniProfileStore, RoundTripsUnicodeTextInUnicodeFolder) {
    ScratchFolder folder;
    const std::wstring path = folder.Path() + L"config.ini";
    const std::wstring capturePath = L"D:\\Captures Åsa Ωμέγα 日本\\";
    // One character of code 200, above ASCII, as a hot-key code is stored; it must survive the
    // round trip and decode back to 200.
    const std::wstring key200(1, static_cast<wchar_t>(200));
    {
        IniProfileStore store(path);
        store.WriteString(L"OutPut", L"TempFolder", capturePath);
        store.WriteString(L"HotKey", L"HotKey0", key200);
        store.WriteString(L"Video", L"Key Frames", L"15");
        // An empty value is written on purpose: reading it must give "" and not the default.
        store.WriteString(L"HotKey", L"HotKey1", L"");
        store.Commit();
    }
    // The first store is closed before this check, and Commit must have written UTF-16 with a byte
    // order mark.
    EXPECT_TRUE(HasBom(path));
    IniProfileStore store(path);
    EXPECT_EQ(store.ReadString(L"OutPut", L"TempFolder", L"0"), capturePath);
    EXPECT_EQ(store.ReadString(L"HotKey", L"HotKey0", L"0"), key200);
    EXPECT_EQ(HotKeyTextToCode(store.ReadString(L"HotKey", L"HotKey0", L"0")), 200);
    // Section and key names are looked up without regard to letter case.
    EXPECT_EQ(store.ReadString(L"video", L"key frames", L"0"), L"15");
    EXPECT_EQ(store.ReadString(L"HotKey", L"HotKey1", L"0"), L"");
    // A missing key and a missing section both fall back to the caller's default.
    EXPECT_EQ(store.ReadString(L"HotKey", L"HotKey2", L"0"), L"0");
    EXPECT_EQ(store.ReadString(L"Nothing", L"HotKey0", L"0"), L"0");
    // Reading from a file that does not exist gives the default and must not create the file.
    EXPECT_EQ(IniProfileStore(folder.Path() + L"missing.ini").ReadString(L"A", L"B", L"0"), L"0");
    EXPECT_FALSE(Exists(folder.Path() + L"missing.ini"));
}

TEST(IniProfileStore, EveryHotKeyCharacterReadsBack) {
    ScratchFolder folder;
    IniProfileStore store(folder.Path() + L"HotKey.ini");
    // Codes that stand for keys a user can bind (letters, digits, function
    // keys, numpad, OEM keys above 128).
    std::vector<int> codes = {0x08, 0x09, 0x1B, 0x20, 0x21, 0x22, 0x27, 0x2D, 0x2E};
    // The ranges include a few codes between the digit and letter blocks, so codes that no key
    // uses must round-trip too.
    for (int c = 0x30; c <= 0x5A; ++c) codes.push_back(c);
    for (int c = 0x60; c <= 0x87; ++c) codes.push_back(c);
    for (int c = 0xBA; c <= 0xFE; ++c) codes.push_back(c);
    // Each code gets its own key, so one bad code fails alone; the second store rereads them from
    // the committed file, not from memory.
    for (int code : codes) {
        store.WriteString(L"HotKey", L"HotKey" + std::to_wstring(code),
                          HotKeyCodeToText(static_cast<std::uint8_t>(code)));
    }
    store.Commit();
    IniProfileStore reread(folder.Path() + L"HotKey.ini");
    for (int code : codes) {
        EXPECT_EQ(HotKeyTextToCode(reread.ReadString(L"HotKey", L"HotKey" + std::to_wstring(code), L"")), code) << code;
    }
}

// Values are found in memory: every one as the platform's profile API finds it.
TEST(IniProfileStore, ReadsEveryValueAsTheProfileApiDoes) {
    ScratchFolder folder;
    const std::wstring path = folder.Path() + L"read.ini";
    const wchar_t* texts[] = {
        L"[Video]\r\nFps=30\r\nAudio = 1 \r\n\tQuality=\t75\r\n",
        L"[video]\nFPS=30\n[VIDEO]\nAudio=1\n",                      // a second section of the name
        L"[Video]\r\nFps=1\r\nFps=2\r\n[Other]\r\nFps=3\r\n",     // the first key; another section's key
        L"[Video]\r\nFps=\"30\"\r\nAudio='1'\r\nQuality=\"75'\r\nKey Frames=\"\r\n",
        L"[Video]\r\nFps\r\nAudio=\r\n;Quality=5\r\n",             // no "=", empty, a comment
        L"[Video]\r\nFps\r\nFps=2\r\n",
        L"Fps=9\r\n  [ Video ]  \r\nFps=8",                         // a key before any section; no last line end
        L"[Video]\r\nFps=a=b\r\n[Other]\r\nAudio=1\r\n",
        L"",
    };
    const wchar_t* keys[] = {L"Fps", L"Audio", L"Quality", L"Key Frames", L"Missing"};
    for (const wchar_t* text : texts) {
        // Builds the UTF-16LE file by hand: the byte order mark, then the low and high byte of
        // each character. The texts hold only characters that fit one UTF-16 unit, and the empty
        // text leaves a file with just the mark.
        std::string bytes = "\xFF\xFE";
        for (const wchar_t* c = text; *c; ++c) {
            bytes += static_cast<char>(*c & 0xFF);
            bytes += static_cast<char>(*c >> 8);
        }
        WriteBytes(path, bytes);
        const IniProfileStore store(path);
        for (const wchar_t* section : {L"Video", L"Other"}) {
            for (const wchar_t* key : keys) {
                // 256 characters hold every value in these texts, so the profile API never cuts
                // the expected string.
                wchar_t expected[256] = {};
                GetPrivateProfileStringW(section, key, L"?", expected, 256, path.c_str());
                // The "Missing" key must come back as "?" in both sections, as it does from the
                // profile API.
                EXPECT_EQ(store.ReadString(section, key, L"?"), expected) << "[" << section << "] " << key << " in:\n" << text;
            }
        }
    }
}

TEST(IniProfileStore, BlanksAndQuotesAroundValuesSurvive) {
    ScratchFolder folder;
    // Leading and trailing blanks and quote marks are values a plain key=value line could lose
    // when read back; each must come back exactly as written.
    const wchar_t* values[] = {L" ",  L"\t", L"  two blanks before", L"after ", L"\"quoted\"", L"'single'",
                               L"\"", L"'",  L"a \"b\" c",           L"\"open"};
    IniProfileStore store(folder.Path() + L"quotes.ini");
    // Keys are the indexes 0 to 9 so a failing message names the value by position.
    for (std::size_t i = 0; i < std::size(values); ++i) store.WriteString(L"S", std::to_wstring(i), values[i]);
    store.Commit();
    IniProfileStore reread(folder.Path() + L"quotes.ini");
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(reread.ReadString(L"S", std::to_wstring(i), L"?"), values[i]) << i;
    }
}

TEST(IniProfileStore, ExistingAnsiFileBecomesUnicodeWithEveryCharacter) {
    ScratchFolder folder;
    const std::wstring path = folder.Path() + L"Text.ini";
    // "Café" in the ANSI code page, as an older version may have left it.
    char e[2] = {};
    // The é is converted into the running ANSI code page to make a file without a byte order mark,
    // as the store may meet on disk.
    WideCharToMultiByte(CP_ACP, 0, L"\u00E9", 1, e, 1, nullptr, nullptr);
    WriteBytes(path, std::string("[Text]\r\nName=Caf") + e[0] + "\r\nSize=8\r\n");
    IniProfileStore store(path);
    // The write changes only the store's copy in memory, so the file keeps its ANSI bytes until
    // Commit.
    store.WriteString(L"Text", L"Size", L"12");
    EXPECT_FALSE(HasBom(path)) << "nothing reaches the file before Commit";
    store.Commit();
    EXPECT_TRUE(HasBom(path));
    // Name was never written, so its é proves the ANSI text was decoded on load and kept through
    // the Unicode rewrite.
    EXPECT_EQ(store.ReadString(L"Text", L"Name", L""), L"Caf\u00E9");
    EXPECT_EQ(store.ReadString(L"Text", L"Size", L""), L"12");
}

TEST(IniProfileStore, EachCommitWritesOneWholeNewCopy) {
    ScratchFolder folder;
    const std::wstring path = folder.Path() + L"config.ini";
    IniProfileStore first(path);
    first.WriteString(L"OutPut", L"Jpg", L"80");
    first.WriteString(L"Video", L"Fps", L"20");
    // Until Commit the store holds its changes in memory, so the file does not exist yet.
    EXPECT_FALSE(Exists(path)) << "nothing reaches the disk before Commit";
    first.Commit();
    // The second store loads the first one's file, so its Commit must keep Video Fps while
    // replacing Jpg and adding Audio Rate.
    IniProfileStore second(path);
    second.WriteString(L"OutPut", L"Jpg", L"60");
    second.WriteString(L"Audio", L"Rate", L"2");
    second.Commit();
    EXPECT_EQ(second.ReadString(L"OutPut", L"Jpg", L""), L"60");
    EXPECT_EQ(second.ReadString(L"Video", L"Fps", L""), L"20");
    EXPECT_EQ(second.ReadString(L"Audio", L"Rate", L""), L"2");
    // The new copy took the old one's place: nothing is left beside it.
    WIN32_FIND_DATAW found{};
    UniqueFindHandle search(FindFirstFileW((folder.Path() + L"*").c_str(), &found));
    int files = 0;
    // The entries "." and ".." are folders and are skipped, so exactly one counted file means no
    // temporary or backup copy was left beside config.ini.
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) ++files;
    } while (FindNextFileW(search.Get(), &found));
    EXPECT_EQ(files, 1);
}

TEST(SettingsFiles, DamagedFilesAreSetAsideAndReplaced) {
    ScratchFolder folder;
    const std::wstring userData = folder.Path();
    // Four files, one per case; only Frame.ini is whole.
    WriteBytes(userData + L"Config.ini", "");                          // empty
    WriteBytes(userData + L"HotKey.ini", std::string(300, '\0'));     // zeros after a power loss
    WriteBytes(userData + L"Frame.ini", "[Bolder]\r\nEffect Size=1\r\n");  // whole
    WriteBytes(userData + L"Text.ini", "[Fig");                          // cut short
    const SettingsProblems problems = SetAsideDamagedSettingsFiles(userData);
    // Three problems, in the order Config, HotKey, Text, with the whole Frame.ini left alone.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].file, L"Config.ini");
    EXPECT_EQ(problems[1].file, L"HotKey.ini");
    EXPECT_EQ(problems[2].file, L"Text.ini");
    // A damaged file is moved away, so its own name is free for a fresh copy.
    EXPECT_FALSE(Exists(userData + L"Config.ini"));
    EXPECT_TRUE(Exists(userData + L"Frame.ini"));
    // Each is kept under the name the message gives.
    for (const SettingsProblem& problem : problems) {
        // The message must hold the set-aside path: it starts at the user data folder and ends
        // just after the first ".ini" that follows, hence the +4.
        const std::size_t at = problem.why.find(userData);
        ASSERT_NE(at, std::wstring::npos);
        const std::wstring aside = problem.why.substr(at, problem.why.find(L".ini", at) + 4 - at);
        EXPECT_TRUE(Exists(aside)) << std::string(aside.begin(), aside.end());
    }
    // Provisioning copies the missing files back from the shipped defaults, after which a second
    // check finds nothing damaged.
    ProvisionSettingsFiles(userData, DefaultsFolder());
    EXPECT_TRUE(HasBom(userData + L"Config.ini"));
    EXPECT_TRUE(SetAsideDamagedSettingsFiles(userData).empty());
}

TEST(IniProfileStore, LongValuesAreNotCut) {
    ScratchFolder folder;
    IniProfileStore store(folder.Path() + L"long.ini");
    std::wstring value;
    // 700 characters of a repeating a to z run, longer than any small fixed buffer a read could
    // use.
    for (int i = 0; i < 700; ++i) value += static_cast<wchar_t>(L'a' + i % 26);
    store.WriteString(L"S", L"K", value);
    store.Commit();
    EXPECT_EQ(store.ReadString(L"S", L"K", L""), value);
    // A long default must also come back whole when the key is missing.
    EXPECT_EQ(store.ReadString(L"S", L"Other", value + L"!"), value + L"!");
}

TEST(IniProfileStore, WriteIntoMissingFolderRaises) {
    ScratchFolder folder;
    // The subfolder gone does not exist, so writing the file must fail.
    IniProfileStore store(folder.Path() + L"gone\\config.ini");
    // The error may come from WriteString or from Commit; either way it must be a UserError whose
    // message names the file. Any other exception type escapes and fails the test.
    try {
        store.WriteString(L"OutPut", L"Jpg", L"80");
        store.Commit();
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_NE(e.Message().find(L"config.ini"), std::wstring::npos);
    }
}

// ---- shipped defaults ----

TEST(DefaultFiles, ShippedAsUnicodeAndReadable) {
    const std::wstring folder = DefaultsFolder();
    for (const wchar_t* name : {L"Config.ini", L"HotKey.ini", L"Frame.ini", L"Text.ini"}) {
        // ASSERT stops the test at once if a shipped file is absent, as the reads below would only
        // see defaults.
        ASSERT_TRUE(Exists(folder + name)) << std::string(name, name + wcslen(name));
        EXPECT_TRUE(HasBom(folder + name));
    }
    IniProfileStore config(folder + L"Config.ini");
    EXPECT_EQ(ReadSettingInt(config, L"Video", L"Key Frames"), 15);
    // These values must be read as stored: Left is -1 and TempFolder is empty.
    EXPECT_EQ(ReadSettingInt(config, L"Other", L"Left"), -1);
    EXPECT_EQ(config.ReadString(L"OutPut", L"TempFolder", L"0"), L"");
    IniProfileStore frame(folder + L"Frame.ini");
    EXPECT_EQ(ReadSettingInt(frame, L"Bolder", L"Back Color"), 0xFFFFFF);
    EXPECT_EQ(ReadSettingInt(frame, L"Bolder", L"Effect Size"), 1);
    IniProfileStore text(folder + L"Text.ini");
    EXPECT_EQ(text.ReadString(L"Text", L"Name", L"0"), L"MS Sans Serif");
    EXPECT_EQ(ReadSettingInt(text, L"Figure", L"BackColor"), 8454143);
    HotKeyTable table;
    SettingsProblems problems;
    // Reading the shipped hot keys must give no problems and six slots holding the built-in
    // default keys with no modifier.
    ReadStartupHotKeys(IniProfileStore(folder + L"HotKey.ini"), table, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(table.count, 6);
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(table.keys[static_cast<std::size_t>(slot)], DefaultHotKey(slot));
        EXPECT_EQ(table.modifiers[static_cast<std::size_t>(slot)], 0);
    }
}

// The platform environment with the window-facing calls recorded.
class TestEnvironment : public PlatformSettingsEnvironment {
public:
    // A key's name is "#" and its code, so a hint shows which code reached it.
    std::wstring KeyName(std::uint8_t vk) override { return L"#" + std::to_wstring(vk); }
    // Counts how often the toolbar is arranged; a load must arrange it once.
    void ApplyToolbarArrangement(const std::array<ButtonPlacement, kHotKeySlots>&) override { ++arrangements; }
    void ApplyButtonSize(int) override {}
    // Only slot 0's hint is kept; the test checks its text.
    void SetHotKeyHint(int slot, const std::wstring& hint) override {
        if (slot == 0) firstHint = hint;
    }
    // Records how many hot keys were handed over; -1 means none yet.
    void HandHotKeysToHook(const HotKeyTable& table) override { handedCount = table.count; }
    void ApplyVideoSettings(const Settings&) override {}
    void ReportError(const std::wstring& message) override { errors.push_back(message); }
    void ReportSettingsProblems(const SettingsProblems& p) override { problems.insert(problems.end(), p.begin(), p.end()); }
    // Hands back the chosen folder unchanged, so the saved folder is the one set in Settings.
    std::wstring CaptureFolderInUse(const std::wstring& chosen) override { return chosen; }
    std::vector<std::wstring> errors;
    SettingsProblems problems;
    int arrangements = 0;
    std::wstring firstHint;
    int handedCount = -1;
};

TEST(DefaultFiles, ProvisionedFilesLoadAndSaveThroughTheProfileApi) {
    ScratchFolder appData;
    // The redirect comes before GetUserDataFolder so the user data folder is made inside the
    // scratch folder.
    LocalAppDataRedirect redirect(appData.Path());
    const std::wstring userData = GetUserDataFolder();
    EnsureTempFolder(userData);
    ProvisionSettingsFiles(userData, DefaultsFolder());
    // Removes any per-user Run value so that autostart reads as off.
    DeleteAutostartValue(RunKeyScope::User);

    TestEnvironment env;
    Settings s;
    // Values that differ from the defaults, so the checks below show LoadSettings overwrote them.
    s.outputAction = 5;
    s.jpgQuality = 1;
    HotKeyTable keys;
    LoadSettings(env, s, keys);
    // The defaults are the options dialog's own starting values.
    const Settings initial;
    EXPECT_EQ(s.outputAction, initial.outputAction);
    // The shipped TempFolder is empty, so the capture folder falls back to Temp under the user
    // data folder.
    EXPECT_EQ(s.tempFolder, userData + L"Temp\\");
    EXPECT_EQ(s.saveDays, initial.saveDays);
    EXPECT_EQ(s.scrollTime, initial.scrollTime);
    EXPECT_EQ(s.defaultFormat, initial.defaultFormat);
    EXPECT_EQ(s.jpgQuality, initial.jpgQuality);
    EXPECT_EQ(s.showToolsBar, initial.showToolsBar);
    EXPECT_EQ(s.playSound, initial.playSound);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(s.toolbar[i].tag, initial.toolbar[i].tag);
        EXPECT_EQ(s.toolbar[i].shown, initial.toolbar[i].shown);
    }
    EXPECT_EQ(s.buttonSize, initial.buttonSize);
    EXPECT_EQ(s.showCaption, initial.showCaption);
    EXPECT_EQ(s.recordAudio, initial.recordAudio);
    EXPECT_EQ(s.videoQuality, initial.videoQuality);
    EXPECT_EQ(s.fps, initial.fps);
    EXPECT_EQ(s.keyFrames, L"15");
    EXPECT_EQ(s.sampleRate, 0);
    EXPECT_FALSE(s.autostart);
    EXPECT_EQ(keys.count, 6);
    // Slot 0's hint joins its label with KeyName of its key, so "#123" shows the key code is 123.
    EXPECT_EQ(env.firstHint, L"Full Screen Capture - #123");
    EXPECT_EQ(env.arrangements, 1);

    // A non-ANSI capture folder that does not exist yet; SaveSettings must prepare it and store
    // its name exactly.
    s.tempFolder = appData.Path() + L"Bilder Ωμέγα\\";
    keys.keys[2] = 222;
    keys.modifiers[3] = kDeletedModifiers;
    SaveSettings(env, s, keys);
    // Saving hands all six hot keys to the hook.
    EXPECT_EQ(env.handedCount, 6);
    EXPECT_TRUE(HasBom(userData + L"Config.ini"));
    EXPECT_TRUE(HasBom(userData + L"HotKey.ini"));
    // The lower-case file name finds the same file, as file names are case-insensitive.
    EXPECT_EQ(IniProfileStore(userData + L"config.ini").ReadString(L"OutPut", L"TempFolder", L""), s.tempFolder);
    HotKeyTable back;
    SettingsProblems problems;
    ReadStartupHotKeys(IniProfileStore(userData + L"HotKey.ini"), back, problems);
    EXPECT_EQ(back.keys[2], 222);
    EXPECT_EQ(back.modifiers[3], kDeletedModifiers);
    // Keys that were never written stay where they were.
    EXPECT_EQ(ReadSettingInt(IniProfileStore(userData + L"config.ini"), L"Other", L"TIFirst"), 1);
}

// ---- capture folder watch ----

// The watch's answers as they reach a window: (there, generation), waiting up to `ms` for one.
std::optional<std::pair<bool, LPARAM>> NextAnswer(HWND window, UINT message, DWORD ms) {
    // The unsigned difference of tick counts stays right even when the counter wraps.
    const DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < ms) {
        // Only the given message for this window is taken; wParam nonzero means the folder is
        // there and lParam is the generation of the watch.
        if (PeekMessageW(&msg, window, message, message, PM_REMOVE)) return std::make_pair(msg.wParam != 0, msg.lParam);
        // Sleeps until a message is posted or 50 ms pass, so the loop rechecks the deadline
        // without spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
    }
    return std::nullopt;
}

TEST(CaptureFolderWatch, AnswersAtOnceAndAgainWhenTheFolderComes) {
    constexpr UINT kAnswer = WM_APP + 7;
    // A message-only window of the STATIC class gives a target for posted answers without anything
    // on screen.
    HWND window = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    ScratchFolder folder;
    const std::wstring later = folder.Path() + L"later\\";
    {
        CaptureFolderWatch watch(window, kAnswer);
        // The returned generation tags every answer for this folder, so answers for an older
        // folder can be told apart.
        const LPARAM first = watch.Watch(later);
        // The first answer comes without any change: the folder is absent.
        EXPECT_EQ(NextAnswer(window, kAnswer, 10000), std::make_optional(std::make_pair(false, first)));
        // Nothing more while nothing changes.
        EXPECT_EQ(NextAnswer(window, kAnswer, 2500), std::nullopt);
        // Making the folder must bring a second answer with the same generation.
        ASSERT_TRUE(CreateDirectoryW(later.c_str(), nullptr));
        EXPECT_EQ(NextAnswer(window, kAnswer, 10000), std::make_optional(std::make_pair(true, first)));
        // Another folder: a new generation, answered at once.
        const LPARAM second = watch.Watch(folder.Path());
        EXPECT_NE(second, first);
        EXPECT_EQ(NextAnswer(window, kAnswer, 10000), std::make_optional(std::make_pair(true, second)));
        // The watched folder is removed before the scratch folder, and the window is destroyed
        // only after the watch is gone.
        RemoveDirectoryW(later.c_str());
    }  // the watch's thread ends with it
    DestroyWindow(window);
}

// ---- user data folder ----

TEST(UserData, CreatesMakerAndProgramFolders) {
    ScratchFolder appData;
    LocalAppDataRedirect redirect(appData.Path());
    // The user data folder is two levels below LOCALAPPDATA, the maker folder and then the program
    // folder.
    const std::wstring expected = appData.Path() + L"Harrowmede\\screen capture\\";
    // Nothing exists yet, so the call must create both levels.
    EXPECT_FALSE(Exists(expected));
    EXPECT_EQ(GetUserDataFolder(), expected);
    EXPECT_TRUE(FolderExists(appData.Path() + L"Harrowmede"));
    EXPECT_TRUE(FolderExists(expected));
    EXPECT_EQ(GetUserDataFolder(), expected);  // already there: same answer
}

TEST(UserData, WithoutLocalAppDataTheShellGivesTheFolder) {
    wchar_t shell[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, shell)));
    const std::wstring expected = std::wstring(shell) + L"\\Harrowmede\\screen capture\\";
    // Unset, empty and relative values must all give the shell's folder, so only an absolute
    // LOCALAPPDATA is used. The cast lets the braced list be a list of const wchar_t pointers.
    for (const wchar_t* value : {static_cast<const wchar_t*>(nullptr), L"", L"relative\\folder"}) {
        LocalAppDataRedirect redirect(value);
        EXPECT_EQ(GetUserDataFolder(), expected) << (value ? value : L"(not set)");
    }
}

TEST(UserData, FolderErrors) {
    ScratchFolder appData;
    LocalAppDataRedirect redirect(appData.Path());
    // A file where the maker folder belongs.
    WriteBytes(appData.Path() + L"Harrowmede", "x");
    try {
        GetUserDataFolder();
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), L"Can not initialized user data");
    }
    DeleteFileW((appData.Path() + L"Harrowmede").c_str());
    ASSERT_TRUE(CreateDirectoryW((appData.Path() + L"Harrowmede").c_str(), nullptr));
    // Now the maker folder exists but a file blocks the program folder.
    WriteBytes(appData.Path() + L"Harrowmede\\screen capture", "x");
    try {
        GetUserDataFolder();
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), L"Can not create user data");
    }
}

TEST(UserData, TempFolder) {
    ScratchFolder userData;
    EnsureTempFolder(userData.Path());
    EXPECT_TRUE(FolderExists(userData.Path() + L"Temp\\"));
    // The second call finds the folder and must not throw.
    EnsureTempFolder(userData.Path());  // already there

    ScratchFolder lowerCase;
    // An existing folder named in lower case counts, as folder names are case-insensitive.
    ASSERT_TRUE(CreateDirectoryW((lowerCase.Path() + L"temp").c_str(), nullptr));
    EXPECT_NO_THROW(EnsureTempFolder(lowerCase.Path()));

    ScratchFolder blocked;
    // A file named Temp blocks the folder and must give the user data error.
    WriteBytes(blocked.Path() + L"Temp", "x");
    try {
        EnsureTempFolder(blocked.Path());
        FAIL() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(e.Message(), L"Can not create user data");
    }
}

TEST(UserData, ProvisionCopiesMissingFilesOnly) {
    ScratchFolder program;
    ScratchFolder userData;
    WriteBytes(program.Path() + L"Config.ini", "[OutPut]\r\nJpg=55\r\n");
    WriteBytes(program.Path() + L"HotKey.ini", "[HotKey]\r\nCount=6\r\n");
    WriteBytes(program.Path() + L"Frame.ini", "[Bolder]\r\nBack Size=9\r\n");
    // No Text.ini in the program folder; the user already has a HotKey.ini.
    WriteBytes(userData.Path() + L"hotkey.ini", "[HotKey]\r\nCount=2\r\n");

    ProvisionSettingsFiles(userData.Path(), program.Path());

    EXPECT_EQ(ReadSettingInt(IniProfileStore(userData.Path() + L"config.ini"), L"OutPut", L"Jpg"), 55);
    EXPECT_EQ(ReadSettingInt(IniProfileStore(userData.Path() + L"HotKey.ini"), L"HotKey", L"Count"), 2);
    EXPECT_EQ(ReadSettingInt(IniProfileStore(userData.Path() + L"Frame.ini"), L"Bolder", L"Back Size"), 9);
    // With no Text.ini among the program's files nothing is copied for it.
    EXPECT_FALSE(Exists(userData.Path() + L"Text.ini"));
}

TEST(UserData, ProgramPathAndFolder) {
    const std::wstring path = ProgramPath();
    const std::wstring folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    EXPECT_EQ(path.compare(0, folder.size(), folder), 0);
    // No backslash after the folder, so the path is the folder plus one file name.
    EXPECT_EQ(path.find(L'\\', folder.size()), std::wstring::npos);
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_FALSE(FolderExists(path));
    EXPECT_TRUE(Exists(path));
    // The last four characters are compared ignoring case, so ".EXE" matches too; the path is
    // assumed to be at least four characters long.
    EXPECT_EQ(CompareStringOrdinal(path.c_str() + path.size() - 4, -1, L".exe", -1, TRUE), CSTR_EQUAL);
}

// ---- purge ----

// A file whose creation (and, for Wine, which reports the modification time
// as creation time, last-write) date in UTC lies `days` before today's local date.
void CreateAgedFile(const std::wstring& path, int days) {
    // FILE_WRITE_ATTRIBUTES is needed for SetFileTime below.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    SYSTEMTIME today{};
    GetLocalTime(&today);
    // Fields in order are year, month, day of week, day and hour; the day of week is ignored by
    // SystemTimeToFileTime. Today's local date at noon is taken as UTC, so subtracting whole days
    // lands on a UTC date exactly `days` earlier.
    SYSTEMTIME noon{today.wYear, today.wMonth, 0, today.wDay, 12, 0, 0, 0};
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&noon, &ft));
    ULARGE_INTEGER t{};
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // FILETIME counts 100-nanosecond units, so one day is 24 × 3600 × 10,000,000 =
    // 864,000,000,000; for 7 days that is 6,048,000,000,000.
    t.QuadPart -= static_cast<ULONGLONG>(days) * 24 * 3600 * 10000000ULL;
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    // Creation, last-access and last-write times are all set to the same moment.
    ASSERT_TRUE(SetFileTime(file.Get(), &ft, &ft, &ft));
}

TEST(PurgeOldCaptures, DeletesOldBmpFilesOnly) {
    ScratchFolder folder;
    const std::wstring& f = folder.Path();
    CreateAgedFile(f + L"0.bmp", 8);
    CreateAgedFile(f + L"1.bmp", 7);
    CreateAgedFile(f + L"2.bmp", 6);
    CreateAgedFile(f + L"3.BMP", 0);
    CreateAgedFile(f + L"notes.png", 30);
    CreateAgedFile(f + L"4.bmpx", 30);
    CreateAgedFile(f + L"holiday.bmp", 30);  // the user's own picture in the folder

    // With 6, the files 8 and 7 days old go and the one 6 days old stays; the old holiday.bmp, png
    // and bmpx files stay despite their age.
    PurgeOldCaptures(f, 6);  // "7"

    EXPECT_FALSE(Exists(f + L"0.bmp"));
    EXPECT_FALSE(Exists(f + L"1.bmp"));
    EXPECT_TRUE(Exists(f + L"2.bmp"));
    EXPECT_TRUE(Exists(f + L"3.BMP"));
    EXPECT_TRUE(Exists(f + L"notes.png"));
    EXPECT_TRUE(Exists(f + L"4.bmpx"));
    EXPECT_TRUE(Exists(f + L"holiday.bmp"));

    // 11 deletes nothing, so the 6-day-old file survives.
    PurgeOldCaptures(f, 11);  // "No limit"
    EXPECT_TRUE(Exists(f + L"2.bmp"));

    // With 0 everything from an earlier day goes, but today's 3.BMP stays.
    PurgeOldCaptures(f, 0);  // "1": everything before today
    EXPECT_FALSE(Exists(f + L"2.bmp"));
    EXPECT_TRUE(Exists(f + L"3.BMP"));
}

TEST(PurgeOldCaptures, MissingFolderIsQuiet) {
    ScratchFolder folder;
    // A missing folder must end the purge without an exception.
    EXPECT_NO_THROW(PurgeOldCaptures(folder.Path() + L"gone\\", 0));
}

// ---- autostart ----

// The Run key's value as another reader sees it.
std::optional<std::wstring> RunValue(HKEY root) {
    // The size passed in and out is in bytes; RRF_RT_REG_SZ accepts only string values, and any
    // failure, a missing value included, gives nullopt.
    wchar_t data[1024] = {};
    DWORD bytes = sizeof data;
    if (RegGetValueW(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", kAutostartValueName, RRF_RT_REG_SZ,
                     nullptr, data, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(data);
}

void SetMachineRunValue(const std::wstring& data) {
    UniqueRegKey key;
    // Writing under HKEY_LOCAL_MACHINE needs administrator rights; without them this ASSERT fails
    // the test.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, key.Put(), nullptr),
              ERROR_SUCCESS);
    // The size in bytes includes the terminating null character.
    ASSERT_EQ(RegSetValueExW(key.Get(), kAutostartValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                             static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

// Both Run keys without the program's value before and after each test, and
// the settings files in a folder of their own.
class Autostart : public ::testing::Test {
protected:
    // Clearing on both ends keeps a value left by an earlier run, or by this test, from reaching
    // the next one.
    Autostart() { Clear(); }
    ~Autostart() override { Clear(); }
    static void Clear() {
        DeleteAutostartValue(RunKeyScope::User);
        DeleteAutostartValue(RunKeyScope::Machine);
    }
    // appData is declared before redirect, and members are built in declaration order, so its path
    // exists when the redirect is made; destruction runs in reverse, restoring LOCALAPPDATA before
    // the folder is removed.
    ScratchFolder appData;
    LocalAppDataRedirect redirect{appData.Path()};
    TestEnvironment env;
    Settings s;
    HotKeyTable keys;
};

TEST_F(Autostart, PerUserValueWrittenReadAndDeleted) {
    LoadSettings(env, s, keys);
    EXPECT_FALSE(s.autostart);

    s.autostart = true;
    SaveSettings(env, s, keys);
    EXPECT_TRUE(env.errors.empty());
    EXPECT_EQ(RunValue(HKEY_CURRENT_USER), std::optional<std::wstring>(ProgramPath()));
    EXPECT_FALSE(RunValue(HKEY_LOCAL_MACHINE).has_value());
    // autostart is reset first so that only the registry can turn it back on in LoadSettings.
    s.autostart = false;
    LoadSettings(env, s, keys);
    EXPECT_TRUE(s.autostart);

    s.autostart = false;
    SaveSettings(env, s, keys);
    EXPECT_FALSE(RunValue(HKEY_CURRENT_USER).has_value());
    LoadSettings(env, s, keys);
    EXPECT_FALSE(s.autostart);
    // Deleting a value that is already absent still reports success.
    EXPECT_TRUE(DeleteAutostartValue(RunKeyScope::User)) << "a missing value is no failure";
}

TEST_F(Autostart, MachineWideValueOfTheProgramIsRecognisedAndAnotherCopysRemoved) {
    // An earlier version's value, in other letter case.
    std::wstring upper = ProgramPath();
    // The path in upper case must still match the program, as paths compare without regard to
    // case.
    for (auto& c : upper) c = static_cast<wchar_t>(towupper(c));
    SetMachineRunValue(upper);
    LoadSettings(env, s, keys);
    EXPECT_TRUE(s.autostart);
    // Loading recognises the machine-wide value but leaves it in place.
    EXPECT_EQ(RunValue(HKEY_LOCAL_MACHINE), std::optional<std::wstring>(upper));

    // Saved on, it moves to the user's own key.
    SaveSettings(env, s, keys);
    EXPECT_EQ(RunValue(HKEY_CURRENT_USER), std::optional<std::wstring>(ProgramPath()));
    EXPECT_FALSE(RunValue(HKEY_LOCAL_MACHINE).has_value());

    DeleteAutostartValue(RunKeyScope::User);
    // A value naming another copy of the program reads as off and is removed on load.
    SetMachineRunValue(L"C:\\Old\\ScreenCapture.exe");
    LoadSettings(env, s, keys);
    EXPECT_FALSE(s.autostart);
    EXPECT_FALSE(RunValue(HKEY_LOCAL_MACHINE).has_value());
}

// ---- capture folder chosen at OK ----

TEST(CaptureFolder, MissingLevelsAreCreatedAndTheFolderLeftEmpty) {
    ScratchFolder folder;
    const std::wstring target = folder.Path() + L"Shots\\2026\\Dezember\\";
    // Creates every missing level of the path; the check below shows a probe file written there
    // was removed again.
    PrepareCaptureFolder(target);
    EXPECT_TRUE(FolderExists(target));
    WIN32_FIND_DATAW found{};
    UniqueFindHandle search(FindFirstFileW((target + L"*").c_str(), &found));
    int entries = 0;
    // The guard keeps the loop off an invalid handle should the search fail.
    if (search) {
        do {
            if (std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..") ++entries;
        } while (FindNextFileW(search.Get(), &found));
    }
    EXPECT_EQ(entries, 0) << "the probe file is gone";
    // Preparing a folder that already exists must not throw.
    EXPECT_NO_THROW(PrepareCaptureFolder(target));
}

TEST(CaptureFolder, RefusedWithTheFolderNamed) {
    ScratchFolder folder;
    WriteBytes(folder.Path() + L"file", "x");
    // A path through a file, a deeper path through it, and a relative path; each must be refused
    // with the path named as given. ADD_FAILURE keeps the loop going so every case is tried.
    const std::wstring cases[] = {folder.Path() + L"file\\", folder.Path() + L"file\\below\\", L"relative\\"};
    for (const auto& target : cases) {
        try {
            PrepareCaptureFolder(target);
            ADD_FAILURE() << "no error";
        } catch (const UserError& e) {
            EXPECT_EQ(e.Message(), L"The capture folder " + target + L" cannot be created.");
        }
    }
}

TEST(CaptureFolder, SaveSettingsRefusesBeforeWritingAnything) {
    ScratchFolder appData;
    LocalAppDataRedirect redirect(appData.Path());
    const std::wstring userData = GetUserDataFolder();
    WriteBytes(appData.Path() + L"file", "x");
    TestEnvironment env;
    Settings s;
    s.keyFrames = L"15";
    // A folder below a file cannot be made, so SaveSettings must throw before either settings file
    // is written.
    s.tempFolder = appData.Path() + L"file\\Shots";
    EXPECT_THROW(SaveSettings(env, s, HotKeyTable{}), UserError);
    EXPECT_FALSE(Exists(userData + L"config.ini"));
    EXPECT_FALSE(Exists(userData + L"HotKey.ini"));

    // Leading blanks are trimmed and a backslash appended, and the cleaned path is written back
    // into the Settings before it is saved.
    s.tempFolder = L"  " + appData.Path() + L"Shots";
    SaveSettings(env, s, HotKeyTable{});
    EXPECT_EQ(s.tempFolder, appData.Path() + L"Shots\\");
    EXPECT_EQ(IniProfileStore(userData + L"config.ini").ReadString(L"OutPut", L"TempFolder", L""), s.tempFolder);
    EXPECT_TRUE(FolderExists(s.tempFolder));
}

}  // namespace
}  // namespace hsc
