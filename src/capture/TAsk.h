#pragma once
#include <windows.h>

#include "ui/Handles.h"
#include "ui/Ui.h"
#include "ui/Window.h"

namespace hsc {

// The output chooser: after a capture with the output action Ask, a bar of
// buttons offers what to do with it. Closing the bar deletes the capture unless
// it is kept: by Later and Tools, and by an output (Save, Print, Clipboard,
// Mail) that was cancelled or failed.
class TAsk : public Window<TAsk>, public KeyPreview {
public:
    explicit TAsk(HIMAGELIST images);
    ~TAsk() override;

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Shows the bar modally; returns when it has closed.
    void ShowChooser();

    HWND PreviewWindow() const override { return Handle(); }
    bool PreviewKeyDown(UINT virtualKey) override;

private:
    void OnCommand(UINT id);
    void EditorClick();
    void FormClose();

    HWND toolBar1_ = nullptr;
    // Pictures and font of the bar once it has moved to another scale.
    UniqueImageList scaledImages_;
    UniqueFont scaledFont_;
    bool DeleteOnClose = true;
};

}  // namespace hsc
