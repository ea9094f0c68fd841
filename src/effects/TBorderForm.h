#pragma once
#include <windows.h>

#include <array>
#include <memory>

#include "effects/BorderEffect.h"
#include "image/Image.h"
#include "ui/Dialog.h"

namespace hsc {

// The border dialog: shadow, background, outline and effect sizes and colours
// with a live preview on a hatch pattern; the defaults live in Frame.ini in the
// user data folder.
class TBorderForm : public ModalDialog {
public:
    // Shows the dialog with the defaults of Frame.ini. After "OK" the picture is
    // framed in place (and the settings saved as the defaults when asked) and the
    // result is true; after "Cancel", Esc or closing the picture is untouched.
    // The user data folder's errors and a bad Frame.ini value are raised before
    // the dialog opens; a failed save after "OK" is shown in the error box (which
    // runs messages) and the picture is framed all the same.
    bool ApplyBorderEffect(HWND owner, Image& picture);

private:
    enum Colour { kShadow, kBack, kOutline };

    HWND OnInitDialog() override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void AddGroup(const wchar_t* title, int top, const wchar_t* sizeLabel, int row, const wchar_t* colourLabel);
    // Controls from settings_, without redrawing on the way.
    void SetControls();
    BorderSettings ControlSettings() const;
    void spSkinTrackBar1Change();  // any change: redraws the preview
    void spSkinButton1Click();     // Reset
    void PickColour(int which);
    void DrawColourButton(const DRAWITEMSTRUCT& item) const;

    BorderSettings settings_;
    std::array<std::uint32_t, 3> colours_{};  // COLORREFs of the three pickers
    std::array<TrackSpin, 4> sizes_;          // shadow, background, outline, effect
    std::array<HWND, 3> colourButtons_{};
    COLORREF customColours_[16] = {};  // the colour dialog's own row, kept for the run
    HWND saveDefaults_ = nullptr;
    bool saveChecked_ = false;
    bool BorderSettingsReady = false;
    Image PreviewPattern;
    std::unique_ptr<ImageView> image1_;
};

}  // namespace hsc
