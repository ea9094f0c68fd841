/*
 * Runs the editing canvas as a state machine over EditCanvasState, routing each mouse event by
 * mode. Move turns drags into pan offsets. Crop and Text grow, move or resize a band through
 * HitZone and DragBand. Draw hands off to the Draw* helpers built on the drawing geometry. Every
 * event returns a CanvasResult for the window to act on, while the state carries the drag flag,
 * grab points and the pending object between events, so down, move and up must arrive in that
 * order. Apply, discard and reset all finish through EndBand. Helpers at the end copy, clip and
 * paste pixel areas.
 */
#include "editor/EditCanvas.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace hsc {

namespace {

// Strictly between: a point on either bound is outside, which makes every zone bound in HitZone
// exclusive.
bool Between(int v, int low, int high) {
    return low < v && v < high;
}

bool OnPicture(Point at, Size picture) {
    return at.x >= 0 && at.y >= 0 && at.x < picture.width && at.y < picture.height;
}

// Every mode but Text uses the crop band.
Band& BandOf(EditCanvasState& state) {
    return state.mode == EditMode::Text ? state.text : state.crop;
}

// The band of the mode goes, with the text figure in Text mode; the edit is over.
void EndBand(EditCanvasState& state, EditMode which, CanvasResult& result) {
    // In Draw mode the preview is redrawn only if there was a drawing to clear.
    if (which == EditMode::Draw) {
        result.redrawDrawing = state.drawing.has_value();
        state.drawing.reset();
        state.drawZone = kDrawZoneNone;
    } else if (which == EditMode::Text) {
        state.text = Band{};
        // In Text mode the figure is dropped only if one was drawn, and a new text band may start
        // again.
        result.dropTextFigure = !state.textBoxArea.Empty();
        result.closeTextTool = true;
        state.textBoxArea = {};
        state.newTextAllowed = true;
    } else {
        state.crop = Band{};
    }
    // Any ended band leaves the window idle, with the panel hidden and the plain cursor.
    result.commandIdle = true;
    result.panel = false;
    result.cursor = CanvasCursor::Arrow;
    result.repaint = true;
}

// Applying and discarding both end in Move mode; a drawing tool stays.
void EndEdit(EditCanvasState& state, CanvasResult& result) {
    EndBand(state, state.mode, result);
    // Draw mode is kept so the same tool can start the next drawing at once.
    if (state.mode != EditMode::Draw) state.mode = EditMode::Move;
    state.dragging = false;
}

// Both ends of a line show the move cursor, zones 1..9 of a boxed drawing use the band cursors,
// and empty canvas shows a cross for a new drawing.
CanvasCursor DrawCursor(int zone) {
    if (zone == kDrawZoneNone) return CanvasCursor::Cross;
    if (zone == kDrawZoneFrom || zone == kDrawZoneTo) return CanvasCursor::SizeAll;
    return ZoneCursor(zone);
}

void HitTestDrawing(EditCanvasState& state, Point at, CanvasResult& result) {
    state.drawZone = state.drawing ? DrawingHitZone(*state.drawing, at) : kDrawZoneNone;
    result.cursor = DrawCursor(state.drawZone);
}

CanvasResult DrawMouseDown(EditCanvasState& state, Point at, Size picture) {
    CanvasResult result;
    // A press that follows a double click's apply is swallowed once: exchange reads the flag and
    // clears it in the same step.
    if (std::exchange(state.pressTaken, false)) return result;
    if (state.drawing) {
        HitTestDrawing(state, at, result);
        if (state.drawZone != kDrawZoneNone) {
            state.drawGrab = at;
            // The grab point and a copy of the drawing are kept so every move is measured from the
            // press, not from the last step.
            state.drawStart = *state.drawing;
            state.dragging = true;
            return result;
        }
        // A press beside a pending drawing keeps it and begins the next one.
        if (DrawingPending(*state.drawing)) {
            // The window applies this drawing and then sends the press again. By then the drawing
            // is gone, so the second pass starts a new one.
            result.action = CanvasAction::ApplyThenPress;
            return result;
        }
        // A drawing too small to keep is dropped without asking before a new one starts.
        EndBand(state, EditMode::Draw, result);
    }
    // A press off the picture starts nothing.
    if (!OnPicture(at, picture)) return result;
    state.drawing = StartDrawing(state.tool, at, state.drawWidth, state.nextStep);
    // A new step is placed at once; dragging it moves it.
    state.drawZone = state.tool == DrawTool::Step ? kDrawZoneInside : kDrawZoneNone;
    state.drawGrab = at;
    state.drawStart = *state.drawing;
    state.dragging = true;
    // The panel hides and the window is busy while a new drawing is dragged.
    result.commandIdle = false;
    result.panel = false;
    result.redrawDrawing = true;
    result.repaint = true;
    return result;
}

CanvasResult DrawMouseMove(EditCanvasState& state, Point at, bool leftHeld, Size picture) {
    CanvasResult result;
    if (!leftHeld) {
        HitTestDrawing(state, at, result);
        return result;
    }
    // A move with the button held but no press on the canvas, or with no drawing, does nothing.
    if (!state.dragging || !state.drawing) return result;
    // A new drawing grows from what it is; a grabbed one is moved from where it was when grabbed.
    const Drawing& base = state.drawZone == kDrawZoneNone ? *state.drawing : state.drawStart;
    Drawing moved = DragDrawing(base, state.drawZone, at, state.drawGrab, picture);
    // An unchanged drawing, such as one whose points are held at the picture's edge, asks for no
    // redraw.
    if (moved == *state.drawing) return result;
    state.drawing = std::move(moved);
    result.redrawDrawing = true;
    result.repaint = true;
    return result;
}

CanvasResult DrawMouseUp(EditCanvasState& state) {
    CanvasResult result;
    if (!state.drawing) return result;
    // A drawing released below the keep size of DrawingPending vanishes; a kept one shows the
    // panel.
    if (!DrawingPending(*state.drawing)) {
        EndBand(state, EditMode::Draw, result);
        return result;
    }
    result.panel = true;
    result.repaint = true;
    return result;
}

// The zone under the pointer; a band too small to keep is dropped, as a discard.
void HitTestBand(EditCanvasState& state, Point at, CanvasResult& result) {
    Band& band = BandOf(state);
    // The zone is cleared first, so a hidden or dropped band leaves no stale zone for the next
    // press.
    band.zone = kZoneNone;
    if (!band.Shown()) {
        result.cursor = CanvasCursor::Arrow;
        return;
    }
    // The band is normalised in place, so HitZone sees left <= right and top <= bottom.
    NormalizeRect(band.rect);
    if (!IsPending(band.rect)) {
        EndBand(state, state.mode, result);
        return;
    }
    band.zone = HitZone(band.rect, at);
    result.cursor = ZoneCursor(band.zone);
}

}  // namespace

// Example: a drag from (50, 50) to (10, 80) gives Left 50 and Right 10. The sides swap to Left 10
// and Right 50, and the result is 1 + 1 = 2, the top-right start. A drag up and left gives 4.
int NormalizeRect(Rect& rect) {
    if (rect.left == rect.right || rect.top == rect.bottom) return 0;
    const bool leftwards = rect.right < rect.left;
    const bool upwards = rect.bottom < rect.top;
    if (leftwards) std::swap(rect.left, rect.right);
    if (upwards) std::swap(rect.top, rect.bottom);
    return 1 + (leftwards ? 1 : 0) + (upwards ? 2 : 0);
}

// The rectangle is taken by value, so normalising it for the check leaves the caller's band as it
// is. Example: 16 by 16 is pending, 15 by 16 is not.
bool IsPending(Rect rect) {
    NormalizeRect(rect);
    return rect.Width() > kPendingMinimum && rect.Height() > kPendingMinimum;
}

// Example: band (100, 100, 300, 200) with reach 10. Point (105, 105) falls in the top-left handle,
// 90..110 both ways, before the top edge is tested, so it gives 1. Point (200, 105) gives the top
// edge, 2, and (200, 150) gives the inside, 5. Point (90, 150) lies on an exclusive bound and
// gives none.
int HitZone(const Rect& band, Point at) {
    const int l = band.left, t = band.top, r = band.right, b = band.bottom, d = kHandleReach;
    struct ZoneBounds {
        int zone, xLow, xHigh, yLow, yHigh;
    };
    // In test order: the first match wins.
    const ZoneBounds zones[] = {
        {kZoneBottomRight, r - d, r + d, b - d, b + d},
        {kZoneBottomLeft, l - d, l + d, b - d, b + d},
        {kZoneTopRight, r - d, r + d, t - d, t + d},
        {kZoneTopLeft, l - d, l + d, t - d, t + d},
        {kZoneTop, l, r, t - d, t + d},
        {kZoneLeft, l - d, l + d, t, b},
        {kZoneRight, r - d, r + d, t, b},
        {kZoneBottom, l, r, b - d, b + d},
        {kZoneInside, l, r, t, b},
    };
    for (const ZoneBounds& z : zones)
        if (Between(at.x, z.xLow, z.xHigh) && Between(at.y, z.yLow, z.yHigh)) return z.zone;
    return kZoneNone;
}

CanvasCursor ZoneCursor(int zone) {
    // Indexed by keypad zone 0..9, so the table order must follow BandZone. Opposite corners share
    // a diagonal cursor and opposite edges share a straight one.
    constexpr CanvasCursor kCursors[] = {
        CanvasCursor::Arrow,  CanvasCursor::SizeNwse, CanvasCursor::SizeNs, CanvasCursor::SizeNesw,
        CanvasCursor::SizeWe, CanvasCursor::SizeAll,  CanvasCursor::SizeWe, CanvasCursor::SizeNesw,
        CanvasCursor::SizeNs, CanvasCursor::SizeNwse,
    };
    // Any other zone number, such as the draw-end zones, gets the arrow.
    return zone >= 0 && zone < static_cast<int>(std::size(kCursors)) ? kCursors[zone] : CanvasCursor::Arrow;
}

// A new band's corner follows the pointer held on the picture. A handle or a
// side follows the pointer too, but when it passes an edge the band is pinned
// to that edge keeping the size it had before the step; the final clip keeps a
// band turned inside out on the picture as well.
Rect DragBand(const Rect& band, int zone, Point at, Point grab, Size picture) {
    Rect r = band;
    // For a new band, left and top stay at the press point while right and bottom follow the
    // clamped pointer; the band may be inside out until it is normalised.
    if (zone == kZoneNone) {
        r.right = std::clamp(at.x, 0, picture.width);
        r.bottom = std::clamp(at.y, 0, picture.height);
        return r;
    }
    if (zone == kZoneInside) {
        NormalizeRect(r);
        const int w = r.Width(), h = r.Height();
        // grab is the press offset from left and top, so at - grab is the new left. max(0, ...)
        // keeps clamp's upper bound from falling below its lower one when the band is wider than
        // the picture. Example: picture 800 wide, band 200 wide, pointer at 750 with grab 50: left
        // 700 is held to 600, and right becomes 800.
        r.left = std::clamp(at.x - grab.x, 0, std::max(0, picture.width - w));
        r.top = std::clamp(at.y - grab.y, 0, std::max(0, picture.height - h));
        r.right = r.left + w;
        r.bottom = r.top + h;
        return r;
    }
    // The size before the step, kept signed because the band may be inside out.
    const int w = r.right - r.left, h = r.bottom - r.top;
    switch (zone) {
        case kZoneBottomRight: r.right = at.x, r.bottom = at.y; break;
        case kZoneTopLeft: r.left = at.x, r.top = at.y; break;
        case kZoneTop: r.top = at.y; break;
        case kZoneTopRight: r.right = at.x, r.top = at.y; break;
        case kZoneLeft: r.left = at.x; break;
        case kZoneRight: r.right = at.x; break;
        case kZoneBottomLeft: r.left = at.x, r.bottom = at.y; break;
        case kZoneBottom: r.bottom = at.y; break;
        default: return r;
    }
    // Example: band 100..300 (w 200) with its left handle dragged to -20: left becomes 0 and right
    // 200, so the band is pinned to the edge at its old width.
    if (r.left < 0) r.left = 0, r.right = w;
    if (r.top < 0) r.top = 0, r.bottom = h;
    if (r.right > picture.width) r.right = picture.width, r.left = picture.width - w;
    if (r.bottom > picture.height) r.bottom = picture.height, r.top = picture.height - h;
    // These clamps catch a pinned side that a negative or oversized width pushed off the picture.
    r.left = std::clamp(r.left, 0, picture.width);
    r.right = std::clamp(r.right, 0, picture.width);
    r.top = std::clamp(r.top, 0, picture.height);
    r.bottom = std::clamp(r.bottom, 0, picture.height);
    return r;
}

PendingEdit Pending(const EditCanvasState& state) {
    // Only the current mode's band or drawing counts as pending.
    if (state.mode == EditMode::Draw && state.drawing && DrawingPending(*state.drawing)) return PendingEdit::Drawing;
    if (state.mode == EditMode::Crop && IsPending(state.crop.rect)) return PendingEdit::Crop;
    if (state.mode == EditMode::Text && IsPending(state.text.rect)) return PendingEdit::Text;
    return PendingEdit::None;
}

void ChooseMode(EditCanvasState& state, EditMode mode) {
    // Clearing dragging makes a button still held from the old mode end without acting in the new
    // one.
    state.mode = mode;
    state.dragging = false;
}

void ChooseTool(EditCanvasState& state, DrawTool tool) {
    ChooseMode(state, EditMode::Draw);
    state.tool = tool;
}

CanvasResult CanvasMouseDown(EditCanvasState& state, Point at, Size picture) {
    CanvasResult result;
    if (state.mode == EditMode::Move) {
        // In Move mode the press point is held for panning, with no band or cursor change.
        state.dragging = true;
        state.panAnchor = at;
        return result;
    }
    if (state.mode == EditMode::Draw) return DrawMouseDown(state, at, picture);
    // The pointer may have come without a move (a press right after a release).
    HitTestBand(state, at, result);
    Band& band = BandOf(state);
    if (band.zone == kZoneInside) {
        // The grab offset from the band's top-left corner, which DragBand subtracts from every
        // later pointer point.
        band.grab = {at.x - band.rect.left, at.y - band.rect.top};
    } else if (band.zone == kZoneNone) {
        // A new band starts on the picture only; with a text box up, none starts.
        if (!OnPicture(at, picture) || (state.mode == EditMode::Text && !state.newTextAllowed)) return result;
        result.commandIdle = false;
        result.panel = false;
        // A zero-size band at the press; the moves that follow pull out its right and bottom.
        band.rect = {at.x, at.y, at.x, at.y};
        result.repaint = true;
    }
    // Handle and edge zones need only the drag flag, because DragBand moves the side that the zone
    // names.
    state.dragging = true;
    return result;
}

CanvasResult CanvasMouseMove(EditCanvasState& state, Point at, bool leftHeld, Size picture) {
    if (state.mode == EditMode::Draw) return DrawMouseMove(state, at, leftHeld, picture);
    CanvasResult result;
    if (!leftHeld) {
        // Without the button, Crop and Text only update the zone and cursor for the next press.
        if (state.mode != EditMode::Move) HitTestBand(state, at, result);
        return result;
    }
    if (!state.dragging) return result;
    if (state.mode == EditMode::Move) {
        // Example: anchor (100, 100) with the pointer now at (110, 95) gives pan (-10, 5). After
        // scrolling, the window reports the new point under the pointer through CanvasPanned.
        result.pan = {state.panAnchor.x - at.x, state.panAnchor.y - at.y};
        return result;
    }
    Band& band = BandOf(state);
    const Rect moved = DragBand(band.rect, band.zone, at, band.grab, picture);
    // Only a real change asks for a repaint.
    result.repaint = moved != band.rect;
    band.rect = moved;
    return result;
}

void CanvasPanned(EditCanvasState& state, Point underPointer) {
    state.panAnchor = underPointer;
}

CanvasResult CanvasMouseUp(EditCanvasState& state) {
    CanvasResult result;
    // exchange reads dragging and clears it in one step. A release with no press on the canvas, or
    // in Move mode, does nothing.
    if (!std::exchange(state.dragging, false) || state.mode == EditMode::Move) return result;
    if (state.mode == EditMode::Draw) return DrawMouseUp(state);
    Band& band = BandOf(state);
    if (!IsPending(band.rect)) {
        EndBand(state, state.mode, result);
        return result;
    }
    // The text figure is drawn for the direction of the drag.
    if (state.mode == EditMode::Text) return RedrawTextFigure(state);
    // A crop band is stored normalised once released.
    NormalizeRect(band.rect);
    result.panel = true;
    return result;
}

CanvasResult CanvasDoubleClick(EditCanvasState& state) {
    CanvasResult result;
    if (Pending(state) == PendingEdit::Drawing) {
        // A pending drawing is applied, and the next press is marked to start nothing.
        state.pressTaken = true;
        result.action = CanvasAction::Apply;
    }
    // Crop mode asks for Apply whether or not its band is pending.
    if (state.mode == EditMode::Crop) result.action = CanvasAction::Apply;
    if (Pending(state) == PendingEdit::Text) result.action = CanvasAction::ShowTextTool;
    return result;
}

CanvasResult RedrawTextFigure(EditCanvasState& state) {
    CanvasResult result;
    Rect area = state.text.rect;
    // The direction comes from the band before normalising, so the figure can follow the way the
    // drag went.
    const int direction = NormalizeRect(area);
    if (state.mode != EditMode::Text || !IsPending(area)) return result;
    state.text.rect = area;
    state.textBoxArea = area;
    result.panel = true;
    // The figure code is sent only when the figure is first drawn; later calls send -1 to keep it.
    // newTextAllowed stays false, so no second text band starts until EndBand runs.
    result.drawTextFigure = state.newTextAllowed ? direction : -1;
    state.newTextAllowed = false;
    result.repaint = true;
    return result;
}

std::optional<Rect> CropArea(const EditCanvasState& state, Size picture) {
    if (Pending(state) != PendingEdit::Crop) return std::nullopt;
    Rect area = state.crop.rect;
    NormalizeRect(area);
    // The band is clipped to the picture. A clip that leaves a side of kPendingMinimum or less
    // gives no crop area.
    area = Intersection(area, {0, 0, picture.width, picture.height});
    if (!IsPending(area)) return std::nullopt;
    return area;
}

CanvasResult ApplyEdit(EditCanvasState& state) {
    CanvasResult result;
    const PendingEdit pending = Pending(state);
    // Read before EndEdit drops the drawing, so only an applied step moves the counter on.
    if (pending == PendingEdit::Drawing && state.drawing->tool == DrawTool::Step) ++state.nextStep;
    if (pending != PendingEdit::None) EndEdit(state, result);
    return result;
}

CanvasResult DiscardEdit(EditCanvasState& state) {
    CanvasResult result;
    // Crop mode always ends, Text mode only with a pending band, and Draw mode whenever a drawing
    // exists, kept or not.
    if (state.mode == EditMode::Crop || Pending(state) == PendingEdit::Text ||
        (state.mode == EditMode::Draw && state.drawing))
        EndEdit(state, result);
    return result;
}

CanvasResult ResetEdit(EditCanvasState& state) {
    CanvasResult result;
    const EditMode mode = state.mode;
    // The band or drawing of every mode goes, not only the current one's.
    for (EditMode which : {EditMode::Crop, EditMode::Text, EditMode::Draw}) EndBand(state, which, result);
    state.nextStep = 1;
    state.pressTaken = false;
    // Whatever command brought the new picture sets CommandIdle when it ends.
    result.commandIdle.reset();
    state.mode = mode;
    state.dragging = false;
    return result;
}

void CanvasUndone(EditCanvasState& state) {
    state.nextStep = 1;
}

Image CopyArea(const Image& picture, const Rect& area) {
    Image part;
    CopyAreaInto(picture, area, part);
    return part;
}

void CopyAreaInto(const Image& picture, const Rect& area, Image& part) {
    const Rect inside = Intersection(area, {0, 0, picture.width, picture.height});
    // An area off the picture clips to an empty or inverted rectangle, and max keeps the part's
    // size at 0 then.
    part.width = std::max(inside.Width(), 0);
    part.height = std::max(inside.Height(), 0);
    // A smaller part keeps its memory; a larger one grows it.
    part.pixels.resize(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height));
    // Rows are copied from the clipped area, so the part's pixel (0, 0) is the picture pixel at
    // the top-left of inside.
    for (int y = 0; y < part.height; ++y)
        std::copy_n(picture.Row(inside.top + y) + inside.left, part.width, part.Row(y));
}

Rect FigureRepaintArea(const Rect& before, const Rect& now) {
    // Example: before (10, 10, 50, 40) and now (30, 20, 90, 60) give (10, 10, 90, 60). An empty
    // rectangle yields the other one unchanged.
    if (before.Empty()) return now;
    if (now.Empty()) return before;
    return {std::min(before.left, now.left), std::min(before.top, now.top), std::max(before.right, now.right),
            std::max(before.bottom, now.bottom)};
}

void PasteArea(Image& picture, const Image& part, Point at) {
    // Example: a part placed at (-5, 10): the target starts at picture column 0, and each row is
    // read from part column 5.
    const Rect target =
        Intersection({at.x, at.y, at.x + part.width, at.y + part.height}, {0, 0, picture.width, picture.height});
    for (int y = target.top; y < target.bottom; ++y)
        std::copy_n(part.Row(y - at.y) + (target.left - at.x), target.Width(), picture.Row(y) + target.left);
}

}  // namespace hsc
