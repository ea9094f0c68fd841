#pragma once
#include <array>
#include <cstdint>

#include "settings/ProfileStore.h"

namespace hsc {

inline constexpr wchar_t kDrawIniName[] = L"Draw.ini";

// How the drawing tools draw. Colours are Windows colour values (0x00BBGGRR),
// as the colour picker and the other settings files hold them.
struct DrawStyle {
    std::uint32_t color = 0x0000FF;      // red
    int width = 4;                       // 1..20
    bool fill = false;                   // Box and Ellipse filled with the colour
    std::uint32_t highlight = 0x00FFFF;  // yellow
    int strength = 12;                   // Blur radius and Pixelate block, 2..50
    // The colour picker's custom colours: the last ones chosen, newest first.
    std::array<std::uint32_t, 16> recent = MakeRecent();

    static constexpr std::array<std::uint32_t, 16> MakeRecent() {
        std::array<std::uint32_t, 16> colours{};
        colours.fill(0xFFFFFF);
        return colours;
    }

    friend bool operator==(const DrawStyle&, const DrawStyle&) = default;
};

// The line widths and strengths the menus offer.
inline constexpr int kDrawWidths[] = {1, 2, 3, 4, 6, 8, 12, 16, 20};
inline constexpr int kRedactStrengths[] = {2, 4, 8, 12, 16, 24, 32, 50};

// A colour chosen goes first in the recent colours, once.
void RememberColor(DrawStyle& style, std::uint32_t color);

// [Draw] Color, Width, Fill, HighlightColor, Strength, Recent1..Recent16. A missing key keeps
// the value the style has (the shipped default file's, read first); a width
// or strength out of range is held to its range. Throws ConversionError at
// the first value that is not a decimal integer, the keys before it applied.
void LoadDrawStyle(const ProfileStore& drawIni, DrawStyle& style);
void SaveDrawStyle(ProfileStore& drawIni, const DrawStyle& style);
// A Windows colour value as a picture pixel (0x00RRGGBB) and back.
std::uint32_t PixelOfColor(std::uint32_t colorref);

}  // namespace hsc
