/*
 * Holds the shipped values of config.ini and HotKey.ini as static tables and reads a settings file
 * against them. Each read asks the store for the key with a sentinel fallback, so a missing key is
 * told apart from any text the file holds, and a missing key takes the table's text. Integer reads
 * parse strictly and check a range. A value that fails either check is pushed onto the caller's
 * problems list and replaced by the shipped value. SettingsProblemsText later turns that list into
 * one message. The reader keeps references to the store and the list, so both must outlive it.
 */
#include "settings/SettingsReader.h"

#include <utility>

#include "settings/IniText.h"
#include "settings/Settings.h"
#include "ui/Errors.h"

namespace hsc {

namespace {

// As res/defaults/Config.ini and HotKey.ini; a unit test keeps them the same.
constexpr ShippedValue kConfig[] = {
    {L"OutPut", L"OutPut", L"0"},
    {L"OutPut", L"TempFolder", L""},
    {L"OutPut", L"SaveDays", L"6"},
    {L"OutPut", L"ScrollTime", L"200"},
    {L"OutPut", L"DefaultFormat", L"1"},
    {L"OutPut", L"Jpg", L"80"},
    {L"OutPut", L"FullScreen", L"0"},
    {L"Interface", L"ShowToolsBar", L"1"},
    {L"Interface", L"PlaySound", L"1"},
    {L"Interface", L"Button0", L"0"},
    {L"Interface", L"IsShow0", L"1"},
    {L"Interface", L"Button1", L"1"},
    {L"Interface", L"IsShow1", L"1"},
    {L"Interface", L"Button2", L"2"},
    {L"Interface", L"IsShow2", L"1"},
    {L"Interface", L"Button3", L"3"},
    {L"Interface", L"IsShow3", L"1"},
    {L"Interface", L"Button4", L"4"},
    {L"Interface", L"IsShow4", L"1"},
    {L"Interface", L"Button5", L"5"},
    {L"Interface", L"IsShow5", L"1"},
    {L"Interface", L"Button6", L"6"},
    {L"Interface", L"IsShow6", L"1"},
    {L"Interface", L"Button7", L"7"},
    {L"Interface", L"IsShow7", L"1"},
    {L"Interface", L"Button8", L"8"},
    {L"Interface", L"IsShow8", L"1"},
    {L"Interface", L"ButtonSize", L"2"},
    {L"Interface", L"ShowCaption", L"1"},
    {L"Video", L"Audio", L"1"},
    {L"Video", L"Quality", L"50"},
    {L"Video", L"Fps", L"20"},
    {L"Video", L"Key Frames", L"15"},
    {L"Audio", L"Rate", L"0"},
    {L"Audio", L"Size", L"0"},
    {L"Audio", L"Track", L"0"},
    {L"Other", L"Left", L"-1"},
    {L"Other", L"Top", L"0"},
    {L"Other", L"TIFirst", L"1"},
    {L"Other", L"View", L"0"},
};

// HotKey.ini as shipped: Count 6, then a HotKey and a CASKey entry for each of slots 0..5.
constexpr ShippedValue kHotKeys[] = {
    {L"HotKey", L"Count", L"6"},   {L"HotKey", L"HotKey0", L"{"}, {L"HotKey", L"CASKey0", L"0"},
    {L"HotKey", L"HotKey1", L"z"}, {L"HotKey", L"CASKey1", L"0"}, {L"HotKey", L"HotKey2", L"y"},
    {L"HotKey", L"CASKey2", L"0"}, {L"HotKey", L"HotKey3", L"x"}, {L"HotKey", L"CASKey3", L"0"},
    {L"HotKey", L"HotKey4", L"w"}, {L"HotKey", L"CASKey4", L"0"}, {L"HotKey", L"HotKey5", L"v"},
    {L"HotKey", L"CASKey5", L"0"},
};

// Never a value a file holds: the profile API hands back the fallback only for a missing key.
constexpr wchar_t kMissing[] = L"\x1F<missing>\x1F";

}  // namespace

// The spans view static arrays, so they stay valid for the whole run of the program.
std::span<const ShippedValue> ShippedConfig() { return kConfig; }
std::span<const ShippedValue> ShippedHotKeys() { return kHotKeys; }

// A linear search in which the first match wins, so a second entry with the same section and key
// could never be reached.
std::wstring ShippedValueOf(std::span<const ShippedValue> file, const std::wstring& section, const std::wstring& key) {
    for (const ShippedValue& value : file) {
        if (EqualIgnoringCase(section, value.section) && EqualIgnoringCase(key, value.key)) return value.value;
    }
    // Empty for a key the table does not list. TempFolder's shipped text is empty as well, so the
    // two cases give the same result.
    return L"";
}

std::wstring SettingsProblemsText(const SettingsProblems& problems) {
    std::wstring text = L"Some settings could not be used:\n";
    for (const SettingsProblem& problem : problems) {
        // A problem with no key is about the whole file, and its why is the whole sentence after
        // the file name.
        if (problem.key.empty()) {
            text += L"\n" + problem.file + L" " + problem.why;
            continue;
        }
        // Example: {"config.ini", "OutPut", "Jpg", "abc", ""} gives: config.ini, section [OutPut],
        // key Jpg = "abc": the default value is used.
        text += L"\n" + problem.file + L", section [" + problem.section + L"], key " + problem.key + L" = \"" +
                problem.value + L"\": " + (problem.why.empty() ? L"the default value is used." : problem.why);
    }
    text += L"\n\nOptions shows the values in use; its OK writes them back.";
    return text;
}

SettingsReader::SettingsReader(const ProfileStore& store, std::wstring fileName, std::span<const ShippedValue> shipped,
                               SettingsProblems& problems)
    : store_(store), fileName_(std::move(fileName)), shipped_(shipped), problems_(problems) {}

// Shipped text goes through the same strict parse as file text, so a table entry that is not an
// integer would raise ConversionError here. An empty entry gives 0.
std::int32_t SettingsReader::Shipped(const std::wstring& section, const std::wstring& key) const {
    const std::wstring text = ShippedValueOf(shipped_, section, key);
    return text.empty() ? 0 : ParseSettingInt(text);
}

std::int32_t SettingsReader::Int(const std::wstring& section, const std::wstring& key, std::int32_t low,
                                 std::int32_t high) const {
    // An empty value that the file really holds is not the sentinel. It goes on to be parsed,
    // fails, and is reported instead of being defaulted silently.
    const std::wstring text = store_.ReadString(section, key, kMissing);
    if (text == kMissing) return Shipped(section, key);
    // Only ConversionError is caught, so that a non-integer ends in the same report as an
    // out-of-range value; any other exception passes on.
    try {
        const std::int32_t value = ParseSettingInt(text);
        if (value >= low && value <= high) return value;
    } catch (const ConversionError&) {
    }
    // Example with low 1 and high 4: "7" and "x" are both recorded with their text and return the
    // shipped value, while "3" returns 3 with no report.
    problems_.push_back({fileName_, section, key, text, L""});
    return Shipped(section, key);
}

// The whole int32 range, so only text that is not an integer gets reported.
std::int32_t SettingsReader::Int(const std::wstring& section, const std::wstring& key) const {
    return Int(section, key, INT32_MIN, INT32_MAX);
}

// No check and no report: an empty value in the file comes back empty.
std::wstring SettingsReader::Text(const std::wstring& section, const std::wstring& key) const {
    const std::wstring text = store_.ReadString(section, key, kMissing);
    return text == kMissing ? ShippedValueOf(shipped_, section, key) : text;
}

}  // namespace hsc
