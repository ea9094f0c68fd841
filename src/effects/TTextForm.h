#pragma once
#include <windows.h>

#include <array>
#include <string>

#include "effects/TextFigure.h"
#include "effects/TextStyle.h"
#include "ui/Dialog.h"
#include "ui/Handles.h"

namespace hsc {

// The "Text" tool window: the figure, colours, opacities, font and text of the
// library's text box. It is made once at start-up with the defaults of
// Text.ini in the user data folder and lives hidden between showings; every
// change redraws the box in the library at once.
class TTextForm : public ModelessDialog, public TextFigureTool {
public:
    // owner: the library window, which the tool window stays with.
    explicit TTextForm(HWND owner);

    void DrawTextFigure(Image& target, int figure, int left, int top, int right, int bottom) override;
    // Shows the window beside the box (screen pixels), the text selected for typing.
    void ShowBeside(const Rect& box) override;
    void Close() override;
    // The alignment button's picture (0 left, 1 centre, 2 right), drawn at the window's scale.
    HICON AlignIcon(int align) const { return alignIcons_[static_cast<std::size_t>(align)].Get(); }

private:
    enum Colour { kBackColour, kShadowColour, kOutlineColour };

    HWND OnInitDialog() override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnScaleChanged(int fromDpi) override;
    void MakeAlignIcons();
    void AddFigureButtons();
    void AddStyleButtons();

    // The settings the controls hold, and the controls set from settings
    // without redrawing the box.
    TextSettings ControlSettings() const;
    void SetControls(const TextSettings& settings);
    void ShowFontStyle();  // the B, I and U buttons from the font
    void UpdateLabels();   // the percent labels from the track bars
    void PressFigureButton(int code);
    void PressAlignButton(int align);

    void RefreshTextFigure();
    void LoadTextDefaults();
    void SaveTextDefaults() const;
    void SpeedButton1Click();  // Font
    void SpeedButton5Click();  // B, I, U
    void PanelClick(Colour which);
    void Button1Click();  // Close

    void DrawFigureButton(const DRAWITEMSTRUCT& item, int code) const;
    void DrawAlignButton(const DRAWITEMSTRUCT& item, int align) const;
    void DrawSwatch(const DRAWITEMSTRUCT& item, Colour which) const;
    // The swatch of a colour, and what else shows it, painted anew.
    void RepaintColour(Colour which) const;

    // The figure DrawTextFigure draws; it follows the figure buttons at every refresh.
    int FigureCode = 1;
    // False while Text.ini is applied to the controls, so their changes do not redraw.
    bool TextSettingsLoaded = true;

    int figureDown_ = 1;  // the code of the figure button that is down
    int alignDown_ = static_cast<int>(TextAlign::Centre);
    std::array<COLORREF, 3> colours_{8454143, 4210752, 0};  // the swatches
    std::array<COLORREF, 3> dialogColours_ = colours_;      // each colour dialog's last colour
    COLORREF customColours_[16] = {};
    TextFont font_;

    std::array<HWND, 9> figureButtons_{};
    std::array<HWND, 3> alignButtons_{};
    std::array<HWND, 3> styleButtons_{};  // B, I, U
    std::array<HWND, 3> swatches_{};
    HWND round_ = nullptr;
    HWND backBar_ = nullptr;
    HWND shadowBar_ = nullptr;
    HWND backLabel_ = nullptr;
    HWND shadowLabel_ = nullptr;
    HWND memo_ = nullptr;
    HWND saveDefaults_ = nullptr;
    std::array<UniqueFont, 3> styleFonts_;  // the B, I and U captions in their style
    std::array<UniqueIcon, 3> alignIcons_;
};

}  // namespace hsc
