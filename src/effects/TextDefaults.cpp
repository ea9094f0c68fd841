/*
 * Reads and writes the text tool's defaults through one table of keys. Each entry pairs a section
 * and key with a load function that folds the key's text into a TextSettings and a save function
 * that renders the setting back as text. LoadTextDefaults and SaveTextDefaults just walk that
 * table, so adding a key means adding one entry.
 */
#include "effects/TextDefaults.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "effects/TextGeometry.h"
#include "settings/Settings.h"

namespace hsc {
namespace {

constexpr wchar_t kFigure[] = L"Figure";
constexpr wchar_t kText[] = L"Text";
// Sentinel that leaves the current face unchanged; it is compared as text, not parsed.
constexpr wchar_t kUnchangedName[] = L"-1";
constexpr int kUnchangedSize = -1;
// Bit flags of the Style key; kAllStyles is their union and the highest value accepted.
constexpr int kBold = 1, kItalic = 2, kUnderline = 4, kAllStyles = 7;

// A key of Text.ini: how its text changes the settings and what is written back.
struct TextKey {
    const wchar_t* section;
    const wchar_t* key;
    void (*load)(const std::wstring& text, TextSettings& settings);
    std::wstring (*save)(const TextSettings& settings);
};

std::uint32_t ColorValue(const std::wstring& text) {
    // The parsed int is reinterpreted as unsigned, so "-1" loads as 0xFFFFFFFF.
    return static_cast<std::uint32_t>(ParseSettingInt(text));
}
std::wstring ColorText(std::uint32_t color) {
    // Written back as signed, so a colour loaded from "-1" is saved as "-1" again.
    return std::to_wstring(static_cast<std::int32_t>(color));
}

// The longest face name the font record holds, a surrogate pair kept whole.
std::wstring CutFaceName(std::wstring face) {
    // Example: a 40-character name keeps 31 characters, or 30 when the 31st is a high surrogate,
    // so no pair is split.
    if (face.size() <= kMaxFaceNameLength) return face;
    std::size_t length = kMaxFaceNameLength;
    if (face[length - 1] >= 0xD800 && face[length - 1] <= 0xDBFF) --length;
    face.resize(length);
    return face;
}

// In the order the file holds them.
constexpr TextKey kKeys[] = {
    {kFigure, L"Way",
     [](const std::wstring& text, TextSettings& s) {
         const int way = ParseSettingInt(text);
         // An out-of-range value leaves the figure button the settings already hold.
         if (way >= 0 && way < kTextFigureCount) s.figureButton = way;
     },
     [](const TextSettings& s) {
         // Saves 1 instead of an out-of-range button, so the file always holds a loadable value.
         return std::to_wstring(s.figureButton >= 0 && s.figureButton < kTextFigureCount ? s.figureButton : 1);
     }},
    {kFigure, L"Round", [](const std::wstring& text, TextSettings& s) { s.style.round = ParseSettingInt(text) != 0; },
     [](const TextSettings& s) { return std::to_wstring(s.style.round ? 1 : 0); }},
    {kFigure, L"BackOpacity",
     [](const std::wstring& text, TextSettings& s) {
         // Example: 30 loads as 25, and -3 as 0.
         s.style.backOpacity = std::clamp(ParseSettingInt(text), 0, kTextMaxOpacityStep);
     },
     [](const TextSettings& s) { return std::to_wstring(s.style.backOpacity); }},
    {kFigure, L"BackColor", [](const std::wstring& text, TextSettings& s) { s.style.backColor = ColorValue(text); },
     [](const TextSettings& s) { return ColorText(s.style.backColor); }},
    {kFigure, L"ShadowOpacity",
     [](const std::wstring& text, TextSettings& s) {
         s.style.shadowOpacity = std::clamp(ParseSettingInt(text), 0, kTextMaxOpacityStep);
     },
     [](const TextSettings& s) { return std::to_wstring(s.style.shadowOpacity); }},
    {kFigure, L"ShadowColor", [](const std::wstring& text, TextSettings& s) { s.style.shadowColor = ColorValue(text); },
     [](const TextSettings& s) { return ColorText(s.style.shadowColor); }},
    {kFigure, L"OutLineColor",
     [](const std::wstring& text, TextSettings& s) { s.style.outlineColor = ColorValue(text); },
     [](const TextSettings& s) { return ColorText(s.style.outlineColor); }},
    {kFigure, L"Align",
     [](const std::wstring& text, TextSettings& s) {
         const int align = ParseSettingInt(text);
         if (align >= 0 && align <= static_cast<int>(TextAlign::Right)) s.style.align = static_cast<TextAlign>(align);
     },
     [](const TextSettings& s) { return std::to_wstring(static_cast<int>(s.style.align)); }},
    {kText, L"Color", [](const std::wstring& text, TextSettings& s) { s.style.font.color = ColorValue(text); },
     [](const TextSettings& s) { return ColorText(s.style.font.color); }},
    {kText, L"Name",
     [](const std::wstring& text, TextSettings& s) {
         // A missing Name reads "0", which is not the sentinel, so the face becomes "0".
         if (text != kUnchangedName) s.style.font.face = CutFaceName(text);
     },
     [](const TextSettings& s) { return s.style.font.face; }},
    {kText, L"Size",
     [](const std::wstring& text, TextSettings& s) {
         const int size = ParseSettingInt(text);
         // Only -1 is skipped; any other value, 0 included, replaces the size.
         if (size != kUnchangedSize) s.style.font.size = size;
     },
     [](const TextSettings& s) { return std::to_wstring(s.style.font.size); }},
    {kText, L"Style",
     [](const std::wstring& text, TextSettings& s) {
         const int style = ParseSettingInt(text);
         // Out-of-range values leave all four font flags as they were.
         if (style < 0 || style > kAllStyles) return;
         TextFont& font = s.style.font;
         font.bold = (style & kBold) != 0;
         font.italic = (style & kItalic) != 0;
         font.underline = (style & kUnderline) != 0;
         // The file has no strike-out bit, so a loaded style always clears it.
         font.strikeOut = false;
     },
     [](const TextSettings& s) {
         const TextFont& font = s.style.font;
         // Strike-out is not saved, matching the load, which always clears it.
         return std::to_wstring((font.bold ? kBold : 0) | (font.italic ? kItalic : 0) |
                                (font.underline ? kUnderline : 0));
     }},
};

}  // namespace

void LoadTextDefaults(const ProfileStore& textIni, TextSettings& settings) {
    // Keys are applied one after another into the same settings, so a throw partway leaves the
    // settings part-loaded.
    for (const TextKey& key : kKeys) key.load(textIni.ReadString(key.section, key.key, L"0"), settings);
}

void SaveTextDefaults(ProfileStore& textIni, const TextSettings& settings) {
    for (const TextKey& key : kKeys) textIni.WriteString(key.section, key.key, key.save(settings));
    // One commit after every key is written, not one per key.
    textIni.Commit();
}

}  // namespace hsc
