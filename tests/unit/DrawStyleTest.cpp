/*
 * Checks the draw style's settings and its recent-colour list. The shipped UTF-16 Draw.ini is
 * parsed into an in-memory profile and must load to exactly the defaults. A saved style must read
 * back unchanged, and out-of-range numbers are pinned to their range. A non-number throws, and a
 * re-chosen colour moves to the front of the list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/DrawStyle.h"
#include "settings/ProfileStore.h"
#include "ui/Errors.h"

using namespace hsc;

namespace {

// The shipped Draw.ini (UTF-16) as a profile of its keys.
MemoryProfileStore ShippedDrawIni() {
    // Binary mode keeps every byte as it is. If the file cannot be read, the store comes back
    // empty and the Contains assertion in the test fails.
    std::ifstream file(std::string(HSC_SOURCE_DIR) + "/res/defaults/Draw.ini", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::wstring text;
    // Starts at 2 to skip the two-byte order mark, then joins each low/high byte pair into one
    // code unit. A trailing odd byte is dropped because i + 1 must stay in range.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    MemoryProfileStore store;
    std::wstring section;
    std::size_t start = 0;
    while (start < text.size()) {
        // The last line may lack a CR LF, so npos takes the rest of the text, and start then runs
        // past the end and stops the loop.
        std::size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(start, end - start);
        start = end + 2;
        // A line opening with '[' names the section for the keys below it, minus its first and
        // last characters. A line with neither a bracket nor '=' is skipped.
        if (!line.empty() && line.front() == L'[') section = line.substr(1, line.size() - 2);
        else if (const std::size_t eq = line.find(L'='); eq != std::wstring::npos)
            store.WriteString(section, line.substr(0, eq), line.substr(eq + 1));
    }
    return store;
}

}  // namespace

TEST(DrawStyle, TheShippedFileIsRedFourPixelsYellowAndTwelve) {
    const MemoryProfileStore shipped = ShippedDrawIni();
    ASSERT_TRUE(shipped.Contains(L"Draw", L"Color"));
    DrawStyle style;
    // Each field is moved off its default, so equality with DrawStyle{} proves the load overwrote
    // every one.
    style.width = 9, style.color = 0x123456, style.strength = 40, style.fill = true, style.highlight = 1;
    LoadDrawStyle(shipped, style);
    EXPECT_EQ(style, DrawStyle{});
    EXPECT_EQ(PixelOfColor(style.color), 0xFF0000u);
    EXPECT_EQ(PixelOfColor(style.highlight), 0xFFFF00u);
}

TEST(DrawStyle, SavedStyleReadsBackAndOutOfRangeIsHeldToItsRange) {
    DrawStyle chosen;
    chosen.color = 0x00FF8040, chosen.width = 20, chosen.fill = true, chosen.highlight = 0x80FF80, chosen.strength = 2;
    RememberColor(chosen, 0x00FF8040);
    MemoryProfileStore store;
    SaveDrawStyle(store, chosen);
    DrawStyle read;
    LoadDrawStyle(store, read);
    EXPECT_EQ(read, chosen);

    struct Case {
        const wchar_t *key, *value;
        int width, strength;
    } cases[] = {{L"Width", L"0", 1, 12}, {L"Width", L"21", 20, 12}, {L"Strength", L"1", 4, 2}, {L"Strength", L"99", 4, 50}};
    for (const Case& c : cases) {
        MemoryProfileStore one;
        one.WriteString(L"Draw", c.key, c.value);
        DrawStyle style;
        LoadDrawStyle(one, style);
        EXPECT_EQ(style.width, c.width) << c.key << "=" << c.value;
        EXPECT_EQ(style.strength, c.strength) << c.key << "=" << c.value;
    }
    MemoryProfileStore bad;
    bad.WriteString(L"Draw", L"Width", L"wide");
    DrawStyle style;
    EXPECT_THROW(LoadDrawStyle(bad, style), ConversionError);
}

TEST(DrawStyle, ChosenColoursComeFirstOnce) {
    DrawStyle style;
    // Choosing 1 again moves it to the front rather than adding a copy, giving 1, 3, 2. Slots
    // never filled keep 0xFFFFFF.
    for (std::uint32_t c : {1u, 2u, 3u, 1u}) RememberColor(style, c);
    EXPECT_EQ(style.recent[0], 1u);
    EXPECT_EQ(style.recent[1], 3u);
    EXPECT_EQ(style.recent[2], 2u);
    EXPECT_EQ(style.recent[3], 0xFFFFFFu);
    // Thirty more colours push the list on, newest first: slot 15 holds 24, fifteen choices behind
    // 39.
    for (std::uint32_t c = 10; c < 40; ++c) RememberColor(style, c);
    EXPECT_EQ(style.recent[0], 39u);
    EXPECT_EQ(style.recent[15], 24u);
}
