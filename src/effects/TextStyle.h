#pragma once
#include <cstdint>
#include <string>

namespace hsc {

// The text font as the font dialog and Text.ini give it.
struct TextFont {
    std::wstring face = L"MS Sans Serif";
    int size = 8;             // points; 0 is the system's default height
    std::uint32_t color = 0;  // COLORREF 0x00BBGGRR
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    friend bool operator==(const TextFont&, const TextFont&) = default;
};

enum class TextAlign : int { Left = 0, Centre = 1, Right = 2 };

// How a text box is drawn. Colours are COLORREF 0x00BBGGRR as Text.ini stores
// them; opacities are track-bar steps 0..25.
struct TextStyle {
    bool round = true;
    int backOpacity = 10;
    std::uint32_t backColor = 8454143;  // light yellow
    int shadowOpacity = 5;
    std::uint32_t shadowColor = 4210752;  // dark grey
    std::uint32_t outlineColor = 0;
    TextAlign align = TextAlign::Centre;
    TextFont font;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// What the Text window holds besides the memo: the figure button that is down
// (0..8) and the style.
struct TextSettings {
    int figureButton = 1;
    TextStyle style;

    friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

}  // namespace hsc
