/*
 * Reads and writes a DrawStyle in the [Draw] section of a profile store. A table pairs each key
 * name with a loader, which parses the stored integer into the style and clamps or masks it, and
 * with a saver, which turns the field back into an integer. Load and save walk the same table and
 * then the sixteen recent colours, Recent1 to Recent16. RememberColor keeps the recent list newest
 * first, and PixelOfColor swaps a colour value's red and blue bytes to give the picture's pixel
 * layout.
 */
#include "editor/DrawStyle.h"

#include <algorithm>
#include <string>

#include "editor/DrawGeometry.h"
#include "effects/Redaction.h"
#include "settings/Settings.h"

namespace hsc {

namespace {

constexpr wchar_t kSection[] = L"Draw";

// A key of Draw.ini: how its text changes the style and what is written back.
struct DrawKey {
    const wchar_t* key;
    void (*load)(std::int32_t value, DrawStyle& style);
    std::int32_t (*save)(const DrawStyle& style);
};

// Colours are masked to their low 24 bits on load, so a saved colour is never negative as an
// int32. Width and strength are clamped between their minimum and maximum constants.
constexpr DrawKey kKeys[] = {
    {L"Color", [](std::int32_t v, DrawStyle& s) { s.color = static_cast<std::uint32_t>(v) & 0xFFFFFF; },
     [](const DrawStyle& s) { return static_cast<std::int32_t>(s.color); }},
    {L"Width", [](std::int32_t v, DrawStyle& s) { s.width = std::clamp(v, kMinDrawWidth, kMaxDrawWidth); },
     [](const DrawStyle& s) { return static_cast<std::int32_t>(s.width); }},
    {L"Fill", [](std::int32_t v, DrawStyle& s) { s.fill = v != 0; },
     [](const DrawStyle& s) { return static_cast<std::int32_t>(s.fill ? 1 : 0); }},
    {L"HighlightColor", [](std::int32_t v, DrawStyle& s) { s.highlight = static_cast<std::uint32_t>(v) & 0xFFFFFF; },
     [](const DrawStyle& s) { return static_cast<std::int32_t>(s.highlight); }},
    {L"Strength",
     [](std::int32_t v, DrawStyle& s) { s.strength = std::clamp(v, kMinRedactStrength, kMaxRedactStrength); },
     [](const DrawStyle& s) { return static_cast<std::int32_t>(s.strength); }},
};

// Maps a zero-based index to a key name: slot 0 is Recent1 and slot 15 is Recent16.
std::wstring RecentKey(std::size_t i) {
    return L"Recent" + std::to_wstring(i + 1);
}

}  // namespace

void LoadDrawStyle(const ProfileStore& drawIni, DrawStyle& style) {
    // A sentinel default tells a missing key apart from one that is present. A missing key keeps
    // the style's current value, and ParseSettingInt runs only on text that is present.
    constexpr wchar_t kMissing[] = L"\x1";
    for (const DrawKey& key : kKeys) {
        const std::wstring text = drawIni.ReadString(kSection, key.key, kMissing);
        if (text != kMissing) key.load(ParseSettingInt(text), style);
    }
    for (std::size_t i = 0; i < style.recent.size(); ++i) {
        const std::wstring text = drawIni.ReadString(kSection, RecentKey(i), kMissing);
        // Masked like the colours in the table, so a stored value with high bits set still gives a
        // 24-bit colour.
        if (text != kMissing) style.recent[i] = static_cast<std::uint32_t>(ParseSettingInt(text)) & 0xFFFFFF;
    }
}

void SaveDrawStyle(ProfileStore& drawIni, const DrawStyle& style) {
    // Every key is written, including the ones that still hold their defaults.
    for (const DrawKey& key : kKeys) drawIni.WriteString(kSection, key.key, std::to_wstring(key.save(style)));
    for (std::size_t i = 0; i < style.recent.size(); ++i)
        drawIni.WriteString(kSection, RecentKey(i), std::to_wstring(static_cast<std::int32_t>(style.recent[i])));
}

void RememberColor(DrawStyle& style, std::uint32_t color) {
    auto& recent = style.recent;
    // Example: with recent {A, B, C, ..., P}, choosing C rotates C to the front and shifts A and B
    // down one, giving {C, A, B, D, ..., P}. A colour X not in the list takes the last slot's
    // place instead, so P drops off and the list becomes {X, A, ..., O}.
    auto found = std::find(recent.begin(), recent.end(), color);
    if (found == recent.end()) found = recent.end() - 1;
    std::rotate(recent.begin(), found, found + 1);
    recent.front() = color;
}

std::uint32_t PixelOfColor(std::uint32_t colorref) {
    // Swaps the low and high colour bytes and keeps green: 0x000000FF, red as a colour value,
    // becomes 0x00FF0000. The same swap turns a pixel back into a colour value.
    return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}

}  // namespace hsc
