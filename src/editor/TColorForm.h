#pragma once
#include <windows.h>

#include <array>
#include <memory>

#include "image/Image.h"
#include "image/Transforms.h"
#include "ui/Dialog.h"

namespace hsc {

// The "Color balance" dialog: brightness, contrast and the three channel
// shifts, each a track bar with a spin edit, and the picture before and after.
class TColorForm : public ModalDialog {
public:
    // Shows the dialog over owner with the preview (at most 120 x 120); the
    // amounts after "OK", all zeros after "Cancel", Esc or closing.
    ColorBalance AskColorBalance(HWND owner, const Image& preview);

private:
    HWND OnInitDialog() override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    ColorBalance Amounts() const;
    void RedrawAfter();
    void spSkinButton3Click();  // Reset

    Image before_;
    ColorBalance chosen_;
    std::array<TrackSpin, 5> rows_;
    std::unique_ptr<ImageView> image1_;  // Before
    std::unique_ptr<ImageView> image2_;  // After
};

}  // namespace hsc
