/*
 * Drives LoadTextDefaults and SaveTextDefaults through in-memory profile stores holding the Figure
 * and Text sections. Loading reads each key in the file's order into a TextSettings. Values
 * outside a key's range are ignored or clamped, and a missing key reads as the text "0". A value
 * that is no number throws ConversionError after the earlier keys have been applied. Saving writes
 * the twelve keys back in the same order, so a save followed by a load returns equal settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "effects/TextDefaults.h"
#include "settings/ProfileStore.h"
#include "ui/Errors.h"

using namespace hsc;

namespace {

// One stored value: its section, its key and its text, all wide strings.
struct Entry {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
};

// Builds a store by writing each entry in the list's order.
MemoryProfileStore StoreOf(const std::vector<Entry>& entries) {
    MemoryProfileStore store;
    for (const Entry& e : entries) store.WriteString(e.section, e.key, e.value);
    return store;
}

// A Text.ini as the program installs it, with every key changed from the window's design values.
const std::vector<Entry> kFullFile = {
    {L"Figure", L"Way", L"6"},
    {L"Figure", L"Round", L"0"},
    {L"Figure", L"BackOpacity", L"17"},
    {L"Figure", L"BackColor", L"255"},
    {L"Figure", L"ShadowOpacity", L"3"},
    {L"Figure", L"ShadowColor", L"65280"},
    {L"Figure", L"OutLineColor", L"16711680"},
    {L"Figure", L"Align", L"2"},
    {L"Text", L"Color", L"-16777208"},
    {L"Text", L"Name", L"Courier New"},
    {L"Text", L"Size", L"14"},
    {L"Text", L"Style", L"5"},
};

TEST(TextDefaults, AFullFileSetsEveryValue) {
    TextSettings settings;
    LoadTextDefaults(StoreOf(kFullFile), settings);
    TextSettings expected;
    expected.figureButton = 6;
    // Color -16777208 is read as a signed number and kept as its unsigned 32-bit pattern, 2^32 -
    // 16777208 = 0xFF000008. Style 5 = 1 + 4 sets bold and underline, and Align 2 is Right.
    expected.style = {.round = false,
                      .backOpacity = 17,
                      .backColor = 255,
                      .shadowOpacity = 3,
                      .shadowColor = 65280,
                      .outlineColor = 16711680,
                      .align = TextAlign::Right,
                      .font = {.face = L"Courier New",
                               .size = 14,
                               .color = 0xFF000008u,
                               .bold = true,
                               .italic = false,
                               .underline = true,
                               .strikeOut = false}};
    EXPECT_EQ(settings, expected);
}

TEST(TextDefaults, AMissingFileReadsEveryKeyAsZero) {
    TextSettings settings;
    // Bold and strikeOut start true so the result shows Style 0 clearing them.
    settings.style.font.bold = settings.style.font.strikeOut = true;
    LoadTextDefaults(MemoryProfileStore(), settings);
    TextSettings expected;
    expected.figureButton = 0;  // the plain box
    // With no file every key reads as the text "0": the face becomes the name "0", round is off,
    // align 0 is Left and the other numbers are zero.
    expected.style = {.round = false,
                      .backOpacity = 0,
                      .backColor = 0,
                      .shadowOpacity = 0,
                      .shadowColor = 0,
                      .outlineColor = 0,
                      .align = TextAlign::Left,
                      .font = {.face = L"0", .size = 0, .color = 0}};
    EXPECT_EQ(settings, expected);
}

// A value a key ignores leaves what was there; a step beyond 0..25 is held to it.
// Each case is the full file with one value changed, loaded over settings
// that differ from the file everywhere.
TEST(TextDefaults, ValuesOutsideAKeysRange) {
    // adjust rewrites, in the full file's expected settings, the fields that the changed value
    // should leave as before had them or set to a clamped value.
    struct Case {
        const wchar_t* key;
        const wchar_t* value;
        void (*adjust)(TextSettings& expected, const TextSettings& before);
    };
    // Way is taken in 0..8 and Align in 0..2. Style outside 0..7, Name -1 and Size -1 are ignored,
    // while Size -2 is taken. Any nonzero Round turns it on, and opacities are clamped, 40 to 25
    // and -4 to 0.
    const Case cases[] = {
        {L"Way", L"9", [](TextSettings& e, const TextSettings& b) { e.figureButton = b.figureButton; }},
        {L"Way", L"-1", [](TextSettings& e, const TextSettings& b) { e.figureButton = b.figureButton; }},
        {L"Way", L"0", [](TextSettings& e, const TextSettings&) { e.figureButton = 0; }},
        {L"Align", L"3", [](TextSettings& e, const TextSettings& b) { e.style.align = b.style.align; }},
        {L"Align", L"-1", [](TextSettings& e, const TextSettings& b) { e.style.align = b.style.align; }},
        {L"Style", L"8",
         [](TextSettings& e, const TextSettings& b) {
             e.style.font.bold = b.style.font.bold;
             e.style.font.italic = b.style.font.italic;
             e.style.font.underline = b.style.font.underline;
             e.style.font.strikeOut = b.style.font.strikeOut;
         }},
        {L"Style", L"-1",
         [](TextSettings& e, const TextSettings& b) {
             e.style.font.bold = b.style.font.bold;
             e.style.font.italic = b.style.font.italic;
             e.style.font.underline = b.style.font.underline;
             e.style.font.strikeOut = b.style.font.strikeOut;
         }},
        {L"Name", L"-1", [](TextSettings& e, const TextSettings& b) { e.style.font.face = b.style.font.face; }},
        {L"Size", L"-1", [](TextSettings& e, const TextSettings& b) { e.style.font.size = b.style.font.size; }},
        {L"Size", L"-2", [](TextSettings& e, const TextSettings&) { e.style.font.size = -2; }},
        {L"Round", L"-7", [](TextSettings& e, const TextSettings&) { e.style.round = true; }},
        {L"BackOpacity", L"40", [](TextSettings& e, const TextSettings&) { e.style.backOpacity = 25; }},
        {L"ShadowOpacity", L"-4", [](TextSettings& e, const TextSettings&) { e.style.shadowOpacity = 0; }},
    };
    TextSettings fromFile;
    LoadTextDefaults(StoreOf(kFullFile), fromFile);
    TextSettings before;
    // before differs from the file in figure and font, so a value that is ignored shows up as
    // before's rather than the file's.
    before.figureButton = 3;
    before.style.font = {.face = L"Arial", .size = 11, .color = 0, .bold = false, .italic = true, .strikeOut = true};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.key) + L"=" + c.value);
        std::vector<Entry> file = kFullFile;
        for (Entry& e : file) {
            // Only the case's key gets the new value; the other eleven keep the full file's
            // values.
            if (std::wstring(e.key) == c.key) e.value = c.value;
        }
        TextSettings loaded = before;
        LoadTextDefaults(StoreOf(file), loaded);
        TextSettings expected = fromFile;
        c.adjust(expected, before);
        EXPECT_EQ(loaded, expected);
    }
}

TEST(TextDefaults, StyleSetsExactlyItsBitsAndDropsStrikeOut) {
    // Every combination of the three style bits: 1 bold, 2 italic and 4 underline.
    for (int style = 0; style <= 7; ++style) {
        TextSettings settings;
        // All four flags start set, so each one the load clears shows that Style wrote it.
        settings.style.font.bold = settings.style.font.italic = settings.style.font.underline = true;
        settings.style.font.strikeOut = true;
        LoadTextDefaults(StoreOf({{L"Text", L"Style", std::to_wstring(style).c_str()}}), settings);
        const TextFont& f = settings.style.font;
        EXPECT_EQ(f.bold, (style & 1) != 0) << style;
        EXPECT_EQ(f.italic, (style & 2) != 0) << style;
        EXPECT_EQ(f.underline, (style & 4) != 0) << style;
        EXPECT_FALSE(f.strikeOut) << style;
    }
}

TEST(TextDefaults, AFaceNameLongerThanTheFontRecordIsCut) {
    const std::wstring longName(40, L'x');
    // U+1F600 as a surrogate pair on characters 31 and 32: the pair goes whole.
    const std::wstring pairOnTheCut = std::wstring(30, L'a') + L"\xD83D\xDE00" + L"bb";
    // Names are cut to 31 characters. A surrogate pair that would straddle the cut, on characters
    // 31 and 32, is dropped whole, leaving 30, while one on characters 30 and 31 fits and stays.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {longName, std::wstring(31, L'x')},
        {std::wstring(31, L'y'), std::wstring(31, L'y')},
        {pairOnTheCut, std::wstring(30, L'a')},
        {std::wstring(29, L'a') + L"\xD83D\xDE00" + L"bb", std::wstring(29, L'a') + L"\xD83D\xDE00"},
    };
    for (const auto& [name, face] : cases) {
        TextSettings settings;
        LoadTextDefaults(StoreOf({{L"Text", L"Name", name.c_str()}}), settings);
        EXPECT_EQ(settings.style.font.face, face);
    }
}

TEST(TextDefaults, ABadNumberStopsLoadingWithTheKeysBeforeItApplied) {
    std::vector<Entry> file = kFullFile;
    file[7].value = L"1x";  // Align
    TextSettings settings;
    // A default TextSettings holds the values that the keys from Align on would have replaced.
    const TextSettings design;
    EXPECT_THROW(LoadTextDefaults(StoreOf(file), settings), ConversionError);
    // Way and the other Figure keys before Align were applied before the exception.
    EXPECT_EQ(settings.figureButton, 6);
    EXPECT_EQ(settings.style.outlineColor, 16711680u);  // the key before the bad one
    EXPECT_EQ(settings.style.align, design.style.align);
    EXPECT_EQ(settings.style.font, design.style.font);  // the Text keys after it are not read
}

// Records every write, in order.
class RecordingStore : public ProfileStore {
public:
    // Every read returns the fallback, so only the order and text of the writes are observed.
    std::wstring ReadString(const std::wstring&, const std::wstring&, const std::wstring& fallback) const override {
        return fallback;
    }
    void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) override {
        writes.push_back(section + L"/" + key + L"=" + value);
    }
    std::vector<std::wstring> writes;
};

TEST(TextDefaults, SaveWritesTheTwelveKeysInOrderAndLoadsBack) {
    TextSettings settings;
    LoadTextDefaults(StoreOf(kFullFile), settings);
    RecordingStore recorded;
    SaveTextDefaults(recorded, settings);
    const std::vector<std::wstring> expected = {
        L"Figure/Way=6",
        L"Figure/Round=0",
        L"Figure/BackOpacity=17",
        L"Figure/BackColor=255",
        L"Figure/ShadowOpacity=3",
        L"Figure/ShadowColor=65280",
        L"Figure/OutLineColor=16711680",
        L"Figure/Align=2",
        L"Text/Color=-16777208",
        L"Text/Name=Courier New",
        L"Text/Size=14",
        L"Text/Style=5",
    };
    EXPECT_EQ(recorded.writes, expected);

    // Saving into a MemoryProfileStore and loading back must give settings equal to those saved.
    MemoryProfileStore store;
    SaveTextDefaults(store, settings);
    TextSettings loaded;
    LoadTextDefaults(store, loaded);
    EXPECT_EQ(loaded, settings);
}

TEST(TextDefaults, SaveWritesTheFirstFigureWhenNoneIsDownAndNoStrikeOut) {
    TextSettings settings;
    // -1 means no figure button is down; Save writes it as Way=1.
    settings.figureButton = -1;
    settings.style.font.strikeOut = true;
    // Italic alone is bit 2, and strikeOut has no bit, so Style is saved as 2.
    settings.style.font.italic = true;
    MemoryProfileStore store;
    SaveTextDefaults(store, settings);
    EXPECT_EQ(store.ReadString(L"Figure", L"Way", L""), L"1");
    EXPECT_EQ(store.ReadString(L"Text", L"Style", L""), L"2");
}

}  // namespace
