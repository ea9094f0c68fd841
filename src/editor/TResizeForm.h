#pragma once
#include <windows.h>

#include "ui/Dialog.h"

namespace hsc {

// The resize dialog: a percent of the starting size, or a width and height,
// with the aspect ratio kept on request.
class TResizeForm : public ModalDialog {
public:
    // Shows the dialog for a width x height picture. After "OK" width and height
    // hold the new size, one that a picture and its BMP file can have, and the
    // result is true; after "Cancel" or Esc both are unchanged.
    bool AskNewSize(HWND owner, int& width, int& height);

private:
    HWND OnInitDialog() override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void spSkinComboBox1Change();
    // The user typed in one size edit: with the aspect ratio kept, the other follows.
    void SizeTyped(HWND typed);
    void SetSize(int width, int height);
    bool KeepsAspect() const;
    void OkClick();

    int StartWidth = 0;
    int StartHeight = 0;
    int newWidth_ = 0;
    int newHeight_ = 0;
    bool keepAspect_ = true;  // "Maintain aspect ratio", kept between uses
    bool ready_ = false;      // false while code fills the edits
    HWND percent_ = nullptr;
    HWND width_ = nullptr;
    HWND height_ = nullptr;
    HWND aspect_ = nullptr;
};

}  // namespace hsc
