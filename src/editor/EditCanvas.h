#pragma once
#include <optional>

#include "editor/DrawGeometry.h"
#include "image/Geometry.h"
#include "image/Image.h"

namespace hsc {

// The editing canvas of the capture library (TEditor's picture area) as a
// state machine: the window feeds it mouse events in picture pixels and
// applies what they return. Rubber bands live here as rectangles only; the
// window draws them over the picture on screen, never into its pixels.

// Draw: the drawing tool chosen (EditCanvasState::tool) draws a pending object.
enum class EditMode { Move = 0, Crop = 1, Text = 2, Draw = 3 };

// Zones of a band under the pointer, numbered like a telephone keypad.
enum BandZone : int {
    kZoneNone = 0,
    kZoneTopLeft = 1,
    kZoneTop = 2,
    kZoneTopRight = 3,
    kZoneLeft = 4,
    kZoneInside = 5,
    kZoneRight = 6,
    kZoneBottomLeft = 7,
    kZoneBottom = 8,
    kZoneBottomRight = 9,
};

enum class CanvasCursor { Arrow, SizeNwse, SizeNs, SizeNesw, SizeWe, SizeAll, Cross };

inline constexpr Rect kNoBand{-100, -100, -100, -100};
// A band is pending (can be applied) when both its sides exceed this.
inline constexpr int kPendingMinimum = 15;
// How far a handle or edge reaches either side of its line.
inline constexpr int kHandleReach = 10;

// Puts Left <= Right and Top <= Bottom; returns the corner the drag began
// at: 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right. A rectangle
// with Left = Right or Top = Bottom is left as it is.
int NormalizeRect(Rect& rect);
bool IsPending(Rect rect);
// The zone of a normalised band at the point: handles beat edges, edges
// beat the inside; every bound is exclusive.
int HitZone(const Rect& band, Point at);
CanvasCursor ZoneCursor(int zone);
// One drag step of the band by the zone grabbed: a corner or edge follows
// the pointer (zone 0 is the free corner of a new band), the inside moves
// the whole band by its grab offset. The result stays on the picture: a
// dragged side stops at the picture's edge, a moved band at its size.
Rect DragBand(const Rect& band, int zone, Point at, Point grab, Size picture);

struct Band {
    Rect rect = kNoBand;
    int zone = kZoneNone;  // under the pointer at the last move without the button
    Point grab{-1, -1};    // offset from Left/Top while the inside is moved
    bool Shown() const { return rect != kNoBand; }
};

struct EditCanvasState {
    EditMode mode = EditMode::Move;
    Band crop;
    Band text;
    // Where the text figure shows over the picture (TextBoxArea); empty when
    // none is drawn. The window keeps the picture's pixels under it
    // (TextBoxBackground) and the figure drawn on them.
    Rect textBoxArea{};
    bool newTextAllowed = true;
    bool dragging = false;  // the left button went down on the canvas and is held
    Point panAnchor;        // Move mode: the picture point held under the pointer
    // Draw mode: the tool, the object it draws while pending, the zone grabbed
    // and the object as it was when the button went down at grab.
    DrawTool tool = DrawTool::Arrow;
    int drawWidth = 4;
    std::optional<Drawing> drawing;
    int drawZone = kDrawZoneNone;
    Point drawGrab;
    Drawing drawStart;
    int nextStep = 1;  // the number the next step gets
    bool pressTaken = false;  // a double click applied the drawing: its press starts nothing
};

enum class PendingEdit { None, Crop, Text, Drawing };

enum class CanvasAction {
    None,
    Apply,         // run the apply button
    ShowTextTool,  // show the text tool's window beside the text box
    ApplyThenPress,  // apply the pending drawing, then take the press again
};

// What an event asks of the window, in this order.
struct CanvasResult {
    CanvasAction action = CanvasAction::None;
    std::optional<bool> commandIdle;  // App().CommandIdle becomes this
    std::optional<bool> panel;        // Panel1 and its separator shown or hidden
    bool closeTextTool = false;
    bool dropTextFigure = false;        // the text figure and its background go
    std::optional<int> drawTextFigure;  // draw the figure anew at textBoxArea: figure code 1..4, or -1 to keep it
    std::optional<CanvasCursor> cursor;
    Point pan;             // Move mode: scroll the view by this
    bool repaint = false;  // the bands on screen changed
    bool redrawDrawing = false;  // the pending drawing changed (or went): its preview is drawn anew
};

PendingEdit Pending(const EditCanvasState& state);

// The mode buttons; the window asks ConfirmPendingEdit first.
void ChooseMode(EditCanvasState& state, EditMode mode);
// A drawing tool's button: Draw mode with that tool.
void ChooseTool(EditCanvasState& state, DrawTool tool);

// Left button events, points in picture pixels.
CanvasResult CanvasMouseDown(EditCanvasState& state, Point at, Size picture);
CanvasResult CanvasMouseMove(EditCanvasState& state, Point at, bool leftHeld, Size picture);
CanvasResult CanvasMouseUp(EditCanvasState& state);
// With a drawing pending it is applied, and the press that follows starts nothing.
CanvasResult CanvasDoubleClick(EditCanvasState& state);
// The window scrolled for a pan step: the point now under the pointer is held.
void CanvasPanned(EditCanvasState& state, Point underPointer);
// RedrawTextBox: the text figure at the text band, when the band is pending.
CanvasResult RedrawTextFigure(EditCanvasState& state);

// Applying and discarding end the edit, whatever the write does, and return
// to Move; a drawing tool stays chosen for the next drawing. What to apply is
// read from the state before ApplyEdit: the crop area (CropArea), the text
// figure at textBoxArea or the drawing.
std::optional<Rect> CropArea(const EditCanvasState& state, Size picture);
CanvasResult ApplyEdit(EditCanvasState& state);
CanvasResult DiscardEdit(EditCanvasState& state);
// A new picture replaces the one the bands were on: they go, nothing asked,
// and CommandIdle is left to the command that brought the picture.
// The step counter restarts too.
CanvasResult ResetEdit(EditCanvasState& state);
// An edit was undone: the step counter restarts.
void CanvasUndone(EditCanvasState& state);

// The pixels of the picture inside the area (clipped to the picture): a crop,
// and the picture under a text box.
Image CopyArea(const Image& picture, const Rect& area);
// The same pixels copied into part, whose memory is kept when it holds them
// already: a drawing's preview copies on every drag step without new memory.
void CopyAreaInto(const Image& picture, const Rect& area, Image& part);
// What the picture area repaints when a figure shown at before moves to now:
// both rectangles, so the old one's pixels are painted without it.
Rect FigureRepaintArea(const Rect& before, const Rect& now);
// Puts the part over the picture with its top-left pixel at the point; what
// falls off the picture is left out.
void PasteArea(Image& picture, const Image& part, Point at);

}  // namespace hsc
