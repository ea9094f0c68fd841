#pragma once
#include <windows.h>

#include "image/Image.h"
#include "ui/Handles.h"
#include "ui/Window.h"

namespace hsc {

// The picture area of the library: the current capture at its own size on a
// cross-hatched background, scrollable when larger than the area.
class TPictureBox : public Window<TPictureBox> {
public:
    explicit TPictureBox(HWND parent);

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Shows the picture, which the caller keeps alive and unchanged until the
    // next call.
    void SetPicture(const Image& picture);

private:
    void Paint(HDC dc, const RECT& area);
    void UpdateScrollBars();
    void Scroll(int bar, int request);

    const Image* picture_ = nullptr;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    UniqueBrush hatch_;
};

}  // namespace hsc
