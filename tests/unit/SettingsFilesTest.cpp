/*
 * Tests the helpers that read and edit settings files as text, the shipped defaults, the settings
 * reader and the hot-key refusal rules. SetIniValue and IniValue must treat INI text the way the
 * profile API does: section and key names match without regard to case, blanks are trimmed, and
 * only the first matching section or key counts. The shipped default lists are checked against the
 * UTF-16 files under res/defaults, so each list and its file must hold the same keys with the same
 * values. SettingsReader falls back to the shipped value and records a problem only when a stored
 * value is bad. HotKeyRefusal, EntryRefusal and SlotRefusal return an empty text when a
 * combination is allowed and a message when it is not.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/HotKeyRules.h"
#include "settings/IniText.h"
#include "settings/SettingsReader.h"

namespace hsc {
namespace {

// ---- editing INI text ----

TEST(SetIniValue, WritesAsTheProfileApiDoes) {
    // One editing case: the text before, and what SetIniValue must return after setting Video/Fps
    // to 30. The what field names the case in failure output.
    struct Case {
        const char* what;
        std::wstring before, after;
    } cases[] = {
        {"empty file", L"", L"[Video]\r\nFps=30\r\n"},
        {"key replaced, names without case", L"[video]\r\n fps = 20 \r\nAudio=1\r\n", L"[video]\r\nFps=30\r\nAudio=1\r\n"},
        {"added after the section's last line",
         L"[Video]\r\nAudio=1\r\n\r\n[Audio]\r\nRate=0\r\n", L"[Video]\r\nAudio=1\r\nFps=30\r\n\r\n[Audio]\r\nRate=0\r\n"},
        {"section added at the end", L"[Audio]\r\nRate=0", L"[Audio]\r\nRate=0\r\n[Video]\r\nFps=30\r\n"},
        {"last line without its end", L"[Video]\r\nAudio=1", L"[Video]\r\nAudio=1\r\nFps=30\r\n"},
        {"only the first such key", L"[Video]\r\nFps=1\r\nFps=2\r\n", L"[Video]\r\nFps=30\r\nFps=2\r\n"},
        {"other sections' keys untouched", L"[Other]\r\nFps=1\r\n", L"[Other]\r\nFps=1\r\n[Video]\r\nFps=30\r\n"},
        {"comments and unknown lines kept", L"; mine\r\n[Video]\r\nx\r\n", L"; mine\r\n[Video]\r\nx\r\nFps=30\r\n"},
    };
    // Every case sets the same section, key and value, so each difference comes from the starting
    // text alone. For example, in "[video]\r\n fps = 20 \r\n" the key line is rewritten as
    // "Fps=30", with the caller's spelling and no blanks, while the section header keeps its own
    // case.
    for (const Case& c : cases) EXPECT_EQ(SetIniValue(c.before, L"Video", L"Fps", L"30"), c.after) << c.what;
}

TEST(IniValue, ReadsAsTheProfileApiDoes) {
    // The fps line has blanks around the key and the value, and quotes around the value. Audio has
    // no '='. A second section, also named video but in other case, holds Quality.
    const std::wstring text = L"[Video]\r\n fps = \"30 \" \r\nAudio\r\n[Other]\r\nLeft=5\r\n[video]\r\nQuality=9\r\n";
    EXPECT_EQ(IniValue(text, L"VIDEO", L"Fps"), L"30 ") << "blanks, then one pair of quotes, dropped";
    EXPECT_EQ(IniValue(text, L"Video", L"Audio"), std::nullopt) << "a key without =";
    EXPECT_EQ(IniValue(text, L"Other", L"Left"), L"5");
    // Quality exists only in the later [video] section. The lookup uses only the first section
    // with a matching name, so the key is not found.
    EXPECT_EQ(IniValue(text, L"Video", L"Quality"), std::nullopt) << "only the first section of the name";
    EXPECT_EQ(IniValue(text, L"Video", L"Left"), std::nullopt);
    EXPECT_EQ(IniValue(L"", L"Video", L"Fps"), std::nullopt);
}

// HoldsAnySection is true only when the text holds a complete header naming one of the given
// sections.
TEST(HoldsAnySection, TellsADamagedFile) {
    constexpr const wchar_t* kSections[] = {L"OutPut", L"Other"};
    EXPECT_TRUE(HoldsAnySection(L"[OutPut]\r\nJpg=80\r\n", kSections));
    EXPECT_TRUE(HoldsAnySection(L"  [ other ]\r\n", kSections)) << "names without case and blanks";
    EXPECT_FALSE(HoldsAnySection(L"", kSections));
    // A file of 512 zero characters holds no header.
    EXPECT_FALSE(HoldsAnySection(std::wstring(512, L'\0'), kSections)) << "zeros after a power loss";
    // A header cut off before its closing bracket does not count.
    EXPECT_FALSE(HoldsAnySection(L"Jpg=80\r\n[Outp", kSections)) << "cut short";
    EXPECT_FALSE(HoldsAnySection(L"[Video]\r\n", kSections)) << "another file's section";
}

// ---- shipped defaults ----

// A UTF-16 file of res/defaults as text.
std::wstring ReadDefaultsFile(const char* name) {
    // Binary mode keeps the \r\n line ends, so the comparison with SetIniValue output sees them
    // byte for byte.
    std::ifstream file(std::string(HSC_SOURCE_DIR) + "/res/defaults/" + name, std::ios::binary);
    // If the file cannot be opened, bytes is empty and an empty text is returned, which the test's
    // ASSERT_FALSE then reports.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::wstring text;
    // The loop starts after the first two bytes, which a UTF-16 file with a byte order mark begins
    // with. Each pair is read low byte first; for example, bytes 0x5B 0x00 give L'['. The i + 1
    // bound drops a trailing odd byte.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    return text;
}

TEST(ShippedDefaults, AreTheDefaultFilesBesideTheProgram) {
    // Pairs each defaults file name with the list of values the program ships for it.
    for (const auto& [name, shipped] : {std::pair{"Config.ini", ShippedConfig()}, std::pair{"HotKey.ini", ShippedHotKeys()}}) {
        const std::wstring text = ReadDefaultsFile(name);
        ASSERT_FALSE(text.empty()) << name;
        std::size_t lines = 0;
        // Because SetIniValue rewrites a matching key line in its own spelling, the text stays
        // unchanged only if the file holds that key, in that section and with that exact value.
        for (const ShippedValue& value : shipped) {
            // Setting each shipped value leaves the file as it is.
            EXPECT_EQ(SetIniValue(text, value.section, value.key, value.value), text) << name;
            ++lines;
        }
        std::size_t keyLines = 0;
        // Counts the '=' characters in the whole text as key lines. This assumes no comment or
        // section line in the file contains an '='.
        for (std::size_t at = text.find(L'='); at != std::wstring::npos; at = text.find(L'=', at + 1)) ++keyLines;
        // With the check above, this catches a key that is in the file but missing from the
        // shipped list.
        EXPECT_EQ(lines, keyLines) << name << ": every key of the file is shipped";
    }
}

TEST(SettingsReader, MissingTakesShippedBadIsNoted) {
    MemoryProfileStore store;
    // Jpg holds text that is not a number. SaveDays holds a number within the range read below.
    store.WriteString(L"OutPut", L"Jpg", L"abc");
    store.WriteString(L"OutPut", L"SaveDays", L"2");
    SettingsProblems problems;
    // The reader gets the store, the file name used in problem reports, the shipped defaults for
    // missing or bad keys, and the list it records problems in.
    const SettingsReader reader(store, L"config.ini", ShippedConfig(), problems);
    // "abc" cannot be read as a number, so the shipped 80 is used and a problem is recorded.
    EXPECT_EQ(reader.Int(L"OutPut", L"Jpg", 0, 100), 80);
    EXPECT_EQ(reader.Int(L"OutPut", L"SaveDays", 0, 11), 2);
    // A missing key takes the shipped -1 and is not recorded as a problem.
    EXPECT_EQ(reader.Int(L"Other", L"Left"), -1);
    EXPECT_EQ(reader.Text(L"OutPut", L"TempFolder"), L"");
    // Only the Jpg value is recorded: file, section, key, the stored text, and an empty last
    // field.
    EXPECT_EQ(problems, (SettingsProblems{{L"config.ini", L"OutPut", L"Jpg", L"abc", L""}}));
    const std::wstring text = SettingsProblemsText(problems);
    // The report text names the file, the section in brackets and the key, and shows the stored
    // value in quotes.
    EXPECT_NE(text.find(L"config.ini, section [OutPut], key Jpg = \"abc\""), std::wstring::npos);
}

// ---- hot keys that would break typing ----

TEST(HotKeyRules, RefusesKeysThatTypeAndCommonCombinations) {
    // One key code with its modifier bits, and whether HotKeyRefusal must refuse the combination.
    struct Case {
        std::uint8_t key;
        std::uint8_t modifiers;
        bool refused;
    } cases[] = {
        {'A', 0, true},          {'A', kShift, true},     {'A', kCtrl | kAlt, false}, {'7', 0, true},
        {0x0D, 0, true},         {0x20, 0, true},         {0x25, 0, true} /* left */, {0x09, 0, true},
        {0x08, 0, true},         {0x2E, 0, true},         {0x2D, 0, true},            {0x24, 0, true} /* home */,
        {0x22, 0, true},         {0xBE, 0, true} /* . */, {0x60, 0, true} /* pad 0 */,
        {'C', kCtrl, true},      {'V', kCtrl, true},      {'W', kCtrl, true},         {'C', kCtrl | kShift, false},
        {0x73, kAlt, true} /* Alt+F4 */, {0x09, kAlt, true}, {0x1B, kCtrl, true},     {0x1B, kAlt, true},
        {0x7B, 0, false} /* F12 */,      {0x70, kShift, false}, {0x2C, 0, false} /* Print Screen */,
        {0x13, 0, false} /* Pause */,    {0x91, 0, false} /* Scroll Lock */, {'P', kCtrl | kAlt, false},
        {'Q', kCtrl, false},
    };
    for (const Case& c : cases) {
        // A non-empty refusal message means refused. "k" is the display name used in that message.
        EXPECT_EQ(!HotKeyRefusal(c.key, c.modifiers, L"k").empty(), c.refused)
            << int(c.key) << " with modifiers " << int(c.modifiers);
    }
    // With kDeletedModifiers the slot holds no combination, so even a plain letter gives no
    // refusal.
    EXPECT_TRUE(HotKeyRefusal('A', kDeletedModifiers, L"").empty()) << "a deleted slot holds nothing";
}

TEST(HotKeyRules, SameCombinationInTwoSlots) {
    HotKeyTable table;
    table.count = 6;
    // Slots 0 to 5 get codes 0x7B down to 0x76, one below the other.
    for (int i = 0; i < 6; ++i) table.keys[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x7B - i);
    // Slot 3 asking for slot 0's code with no modifiers clashes, and the message names the action
    // of the slot that already holds it.
    EXPECT_EQ(EntryRefusal(table, 3, 0x7B, 0, L"F12"), L"F12 is already the Full Screen Capture hot key.");
    // A slot never clashes with its own current combination.
    EXPECT_TRUE(EntryRefusal(table, 0, 0x7B, 0, L"F12").empty()) << "its own key";
    // The same key with Ctrl is a different combination, so there is no clash.
    EXPECT_TRUE(EntryRefusal(table, 3, 0x7B, kCtrl, L"Ctrl + F12").empty());
    // Slot 4 now duplicates slot 0's combination in the table itself.
    table.keys[4] = 0x7B;
    // In a duplicate pair, the earlier slot keeps the combination and only the later one is
    // refused.
    EXPECT_TRUE(SlotRefusal(table, 0, L"").empty()) << "the first keeps it";
    EXPECT_FALSE(SlotRefusal(table, 4, L"").empty());
    // Marking slot 4 deleted removes it from the clash.
    table.modifiers[4] = kDeletedModifiers;
    EXPECT_TRUE(SlotRefusal(table, 4, L"").empty());
}

}  // namespace
}  // namespace hsc
