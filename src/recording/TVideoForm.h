#pragma once
#include <windows.h>

#include "ui/Ui.h"
#include "ui/Window.h"

namespace hsc {

// The region window: a translucent, sizeable frame the user drags anywhere
// over the part of the screen to record. Its outer rectangle is what the
// recorder records; maximised, the whole screen.
class TVideoForm : public Window<TVideoForm>, public KeyPreview {
public:
    TVideoForm();
    ~TVideoForm() override;

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);

    bool Maximized() const { return IsZoomed(Handle()) != FALSE; }
    // Maximised or normal size, as the bar's Full Screen button says.
    void SetMaximized(bool maximized);

    HWND PreviewWindow() const override { return Handle(); }
    bool PreviewKeyDown(UINT virtualKey) override;

private:
    void FormMouseUp();
    void ToggleMaximized();
    void SetHint(const wchar_t* hint);

    HWND toolTip_ = nullptr;
    POINT dragOrigin_{};
};

}  // namespace hsc
