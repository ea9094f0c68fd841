// libFuzzer target: an INI file's bytes through the settings reading rules.
//
// The input is read as the platform's profile functions read a settings file
// (UTF-16LE after a byte-order mark, as the program writes them, else one byte a
// character), into an in-memory profile that config.ini and HotKey.ini share.
// Then:
//   - every value, and the whole text, goes through the integer rule and is
//     checked against an independent reading of "optional sign, decimal digits,
//     signed 32-bit";
//   - every value goes through the hot key character form, which must keep the
//     low byte of the first character and read back what it writes;
//   - the start-up readers and LoadSettings run over the profile; the only
//     error they may raise is ConversionError, and settings that loaded are
//     saved and loaded again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/HotKeys.h"
#include "settings/IniText.h"
#include "settings/ProfileStore.h"
#include "settings/Settings.h"
#include "ui/Errors.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "settings_fuzzer: %s\n", what);
    std::abort();
}

std::wstring DecodeText(const std::uint8_t* data, std::size_t size) {
    std::wstring text;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        for (std::size_t i = 2; i + 1 < size; i += 2) text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    } else {
        for (std::size_t i = 0; i < size; ++i) text += static_cast<wchar_t>(data[i]);
    }
    return text;
}

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

std::wstring Trim(const std::wstring& s) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

// What the profile functions give back: "[section]" lines, "key=value" lines
// with blanks trimmed and one pair of quotes dropped, the first of equal keys.
hsc::MemoryProfileStore ParseIni(const std::wstring& text) {
    hsc::MemoryProfileStore store;
    std::wstring section;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == L';') continue;
        if (line[0] == L'[') {
            const std::size_t close = line.find(L']');
            section = line.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
            continue;
        }
        const std::size_t eq = line.find(L'=');
        if (eq == std::wstring::npos) continue;
        const std::wstring key = Trim(line.substr(0, eq));
        std::wstring value = Trim(line.substr(eq + 1));
        if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        if (!store.Contains(section, key)) store.WriteString(section, key, value);
    }
    return store;
}

// The integer rule read independently of the program: an optional sign, at
// least one ASCII digit and nothing else, within the signed 32-bit range.
std::optional<std::int32_t> ReferenceInt(const std::wstring& text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) negative = text[pos++] == L'-';
    if (pos == text.size()) return std::nullopt;
    std::string digits;
    for (; pos < text.size(); ++pos) {
        if (text[pos] < L'0' || text[pos] > L'9') return std::nullopt;
        if (digits.empty() && text[pos] == L'0') continue;  // leading zeros do not count
        digits += static_cast<char>(text[pos]);
    }
    if (digits.size() > 10) return std::nullopt;
    const long long magnitude = digits.empty() ? 0 : std::stoll(digits);
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

void CheckIntegerRule(const std::wstring& text) {
    const std::optional<std::int32_t> expected = ReferenceInt(text);
    try {
        const std::int32_t value = hsc::ParseSettingInt(text);
        Require(expected.has_value(), "ParseSettingInt accepted a text the rule refuses");
        Require(value == *expected, "ParseSettingInt gave another value");
    } catch (const hsc::ConversionError& e) {
        Require(!expected.has_value(), "ParseSettingInt refused a valid integer");
        Require(e.Message() == L"'" + text + L"' is not a valid integer value", "conversion message differs");
    }
}

void CheckHotKeyForm(const std::wstring& text) {
    const std::uint8_t code = hsc::HotKeyTextToCode(text);
    Require(code == (text.empty() ? 0 : (static_cast<unsigned>(text[0]) & 0xFFu)), "hot key code is not the low byte");
    Require(hsc::HotKeyTextToCode(hsc::HotKeyCodeToText(code)) == code, "hot key text does not read back");
    Require(hsc::HotKeyCodeToText(code).size() == (code == 0 ? 0u : 1u), "hot key text is not one character");
}

// The platform as LoadSettings and SaveSettings see it, over one profile.
class FakeEnvironment : public hsc::SettingsEnvironment {
public:
    explicit FakeEnvironment(hsc::MemoryProfileStore& store) : store_(store) {}
    std::wstring UserDataFolder() override { return L"C:\\Users\\u\\AppData\\Local\\Harrowmede\\screen capture\\"; }
    std::unique_ptr<hsc::ProfileStore> OpenProfile(const std::wstring&) override {
        return std::make_unique<SharedStore>(store_);
    }
    // Folders on drive C: are there; anything else is not.
    std::wstring CaptureFolderInUse(const std::wstring& chosen) override {
        return chosen.rfind(L"C:\\", 0) == 0 ? chosen : UserDataFolder() + L"Temp\\";
    }
    void PurgeOldCaptures(const std::wstring&, int) override {}
    void PrepareTempFolder(const std::wstring&) override {}
    std::optional<std::wstring> ReadAutostart(hsc::RunKeyScope scope) override {
        return scope == hsc::RunKeyScope::User ? autostart_ : std::nullopt;
    }
    void WriteAutostart(const std::wstring& programPath) override { autostart_ = programPath; }
    bool DeleteAutostart(hsc::RunKeyScope scope) override {
        if (scope == hsc::RunKeyScope::User) autostart_.reset();
        return true;
    }
    std::wstring ProgramPath() override { return L"C:\\Program Files\\ScreenCapture.exe"; }
    std::wstring KeyName(std::uint8_t virtualKey) override { return std::to_wstring(virtualKey); }
    void ApplyToolbarArrangement(const std::array<hsc::ButtonPlacement, hsc::kHotKeySlots>&) override {}
    void ApplyButtonSize(int buttonSize) override { Require(buttonSize >= 1 && buttonSize <= 3, "button size applied"); }
    void SetHotKeyHint(int slot, const std::wstring&) override {
        Require(slot >= 0 && slot < hsc::kHotKeySlots, "hint for a slot that has no button");
    }
    void HandHotKeysToHook(const hsc::HotKeyTable& table) override {
        Require(table.count >= 0 && table.count <= hsc::kHotKeyCapacity, "hook given a count beyond the table");
    }
    void ApplyVideoSettings(const hsc::Settings&) override {}
    void ReportError(const std::wstring&) override {}
    void ReportSettingsProblems(const hsc::SettingsProblems&) override {}

private:
    // Writes go to the shared profile, so a save can be loaded again.
    class SharedStore : public hsc::ProfileStore {
    public:
        explicit SharedStore(hsc::MemoryProfileStore& store) : store_(store) {}
        std::wstring ReadString(const std::wstring& s, const std::wstring& k, const std::wstring& f) const override {
            return store_.ReadString(s, k, f);
        }
        void WriteString(const std::wstring& s, const std::wstring& k, const std::wstring& v) override {
            store_.WriteString(s, k, v);
        }

    private:
        hsc::MemoryProfileStore& store_;
    };
    hsc::MemoryProfileStore& store_;
    std::optional<std::wstring> autostart_;
};

bool SameSettings(const hsc::Settings& a, const hsc::Settings& b) {
    bool toolbar = true;
    for (std::size_t i = 0; i < a.toolbar.size(); ++i)
        toolbar = toolbar && a.toolbar[i].tag == b.toolbar[i].tag && a.toolbar[i].shown == b.toolbar[i].shown;
    return toolbar && a.outputAction == b.outputAction && a.tempFolder == b.tempFolder && a.saveDays == b.saveDays &&
           a.scrollTime == b.scrollTime && a.formatChoice == b.formatChoice && a.jpgQuality == b.jpgQuality &&
           a.showToolsBar == b.showToolsBar && a.playSound == b.playSound && a.buttonSize == b.buttonSize &&
           a.showCaption == b.showCaption && a.recordAudio == b.recordAudio && a.videoQuality == b.videoQuality &&
           a.fps == b.fps && a.keyFrames == b.keyFrames && a.sampleRate == b.sampleRate &&
           a.sampleSize == b.sampleSize && a.channels == b.channels && a.autostart == b.autostart;
}

void CheckLoadAndSave(const hsc::MemoryProfileStore& parsed) {
    hsc::MemoryProfileStore store = parsed;
    FakeEnvironment env(store);
    hsc::Settings settings;
    hsc::HotKeyTable hotKeys;
    // No value can stop loading: a damaged one takes its default.
    hsc::LoadSettings(env, settings, hotKeys);
    Require(settings.outputAction >= 0 && settings.outputAction <= 7, "output action out of range");
    Require(settings.saveDays >= 0 && settings.saveDays <= 11, "save days out of range");
    Require(hotKeys.count >= 0 && hotKeys.count <= hsc::kHotKeyCapacity, "hot key count beyond the table");
    Require(settings.buttonSize >= 1 && settings.buttonSize <= 3, "button size out of range");
    Require(!settings.tempFolder.empty() && settings.tempFolder.back() == L'\\', "temp folder without backslash");

    hsc::SaveSettings(env, settings, hotKeys);
    hsc::Settings reloaded;
    hsc::HotKeyTable reloadedKeys;
    hsc::LoadSettings(env, reloaded, reloadedKeys);
    Require(SameSettings(settings, reloaded), "settings changed through a save and a load");
    Require(reloadedKeys.count == hotKeys.count, "hot key count changed through a save and a load");
    const int saved = hotKeys.count < hsc::kHotKeySlots ? hotKeys.count : hsc::kHotKeySlots;
    for (int i = 0; i < saved; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        Require(reloadedKeys.keys[slot] == hotKeys.keys[slot], "hot key changed through a save and a load");
        Require(reloadedKeys.modifiers[slot] == hotKeys.modifiers[slot], "modifiers changed through a save and a load");
    }
}

void CheckStartupReaders(const hsc::MemoryProfileStore& store) {
    hsc::SettingsProblems problems;
    hsc::HotKeyTable table;
    hsc::ReadStartupHotKeys(store, table, problems);
    Require(table.count >= 0 && table.count <= hsc::kHotKeyCapacity, "start-up hot key count beyond the table");
    hsc::ReadMainWindowSettings(store, problems);
}

// A value set into any text is found there on a line of its own and read back, and the text keeps its section.
void CheckIniEditing(const std::wstring& text) {
    const std::wstring edited = hsc::SetIniValue(text, L"Video", L"Fps", L"33");
    const std::size_t at = edited.find(L"Fps=33");
    Require(at != std::wstring::npos, "value not set");
    const std::size_t after = at + 6;
    Require(after == edited.size() || edited[after] == L'\r' || edited[after] == L'\n', "value not on a line of its own");
    Require(hsc::IniValue(edited, L"video", L"FPS") == L"33", "value set is not the value read");
    constexpr const wchar_t* kVideo[] = {L"Video"};
    Require(hsc::HoldsAnySection(edited, kVideo), "section lost by setting a value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = DecodeText(data, size);
    CheckIntegerRule(text);
    CheckIniEditing(text);

    const hsc::MemoryProfileStore store = ParseIni(text);
    // The values again, as the readers see them.
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(pos, end - pos);
        const std::size_t eq = line.find(L'=');
        if (eq != std::wstring::npos) {
            const std::wstring value = Trim(line.substr(eq + 1));
            CheckIntegerRule(value);
            CheckHotKeyForm(value);
        }
        pos = end + 1;
    }
    CheckStartupReaders(store);
    CheckLoadAndSave(store);
    return 0;
}
