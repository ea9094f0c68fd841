#pragma once
#include <windows.h>

#include <optional>
#include <vector>

#include "image/Geometry.h"
#include "image/Image.h"
#include "ui/Handles.h"
#include "ui/Window.h"

namespace hsc {

// What the picture area reports to its owner: left-button events at points in
// picture pixels (the picture's top-left pixel is 0, 0; points off the picture
// lie outside it). The button's moves and release come also from outside the
// area while it is held.
class PictureEvents {
public:
    virtual ~PictureEvents() = default;
    virtual void Image1MouseDown(Point at) = 0;
    virtual void Image1MouseMove(Point at, bool leftHeld) = 0;
    virtual void Image1MouseUp() = 0;
    virtual void Image1DblClick() = 0;
};

// The picture area of the library: the current capture at its zoom (its own
// size at first) on a cross-hatched background, scrollable when larger than
// the area. A rubber
// band and a figure are shown over the picture on screen; the picture's own
// pixels are never drawn into.
class TPictureBox : public Window<TPictureBox> {
public:
    TPictureBox(HWND parent, PictureEvents& events);

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Shows the picture, which the caller keeps alive and unchanged until the
    // next call; keepScroll keeps the view where it was (an edited picture).
    void SetPicture(const Image& picture, bool keepScroll = false);
    // A dotted band, with eight handles when it can be resized.
    void SetBand(std::optional<Rect> band, bool handles);
    // Handles alone at picture points (the ends of a line), drawn like the band's.
    void SetHandles(std::vector<Point> handles);
    // A picture shown over the capture at a place, kept alive by the caller; null for none.
    void SetFigure(const Image* figure, Point at);
    void SetCursorShape(const wchar_t* cursorId);
    // Scrolls the view by up to delta pixels; returns how far it went.
    Point ScrollBy(Point delta);
    // One wheel notch: a line up or down.
    void WheelScroll(bool up);
    // The zoom in per cent (25..800); the picture point under the pointer (a
    // point of the area's client) stays there, or the one at the area's centre.
    int Zoom() const { return zoom_; }
    void SetZoom(int zoom, std::optional<POINT> pointer = std::nullopt);
    Size ClientSize() const;
    // A rectangle of picture pixels on the screen.
    Rect PictureToScreen(const Rect& area) const;
    // The tip shown over the area; null for none.
    void SetHint(const wchar_t* hint);

private:
    void Paint(HDC dc, const RECT& area);
    void PaintBand(HDC dc) const;
    void UpdateScrollBars();
    void Scroll(int bar, int request);
    int ScrollTo(int bar, int position);
    Point ToPicture(LPARAM lp) const;
    POINT ToClient(Point at) const;
    // Only the window's pixels over these picture pixels are painted anew
    // (with a pixel more around, for the rounding of a zoom).
    void InvalidatePictureArea(const Rect& area);
    void ButtonReleased();

    PictureEvents& events_;
    const Image* picture_ = nullptr;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    int zoom_ = 100;
    UniqueBrush hatch_;
    std::optional<Rect> band_;
    bool handles_ = false;
    std::vector<Point> loneHandles_;
    const Image* figure_ = nullptr;
    Point figureAt_;
    Rect figureArea_;  // the picture pixels the figure covers, empty without one
    const wchar_t* cursor_ = IDC_ARROW;
    bool buttonHeld_ = false;
    HWND toolTip_ = nullptr;  // destroyed with this window, its owner
};

}  // namespace hsc
