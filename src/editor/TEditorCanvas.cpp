#include <windows.h>
#include <commctrl.h>

#include <utility>

#include "app/Application.h"
#include "editor/DrawRenderer.h"
#include "editor/TEditor.h"
#include "editor/TPictureBox.h"
#include "editor/Zoom.h"
#include "ui/AppIcons.h"

// The editing canvas of the library: the Move, Crop and Text modes on the
// picture, the pending crop or text box, and its apply and discard buttons.

namespace hsc {

namespace {

const wchar_t* CursorId(CanvasCursor cursor) {
    switch (cursor) {
        case CanvasCursor::SizeNwse: return IDC_SIZENWSE;
        case CanvasCursor::SizeNs: return IDC_SIZENS;
        case CanvasCursor::SizeNesw: return IDC_SIZENESW;
        case CanvasCursor::SizeWe: return IDC_SIZEWE;
        case CanvasCursor::SizeAll: return IDC_SIZEALL;
        case CanvasCursor::Cross: return IDC_CROSS;
        case CanvasCursor::Arrow: break;
    }
    return IDC_ARROW;
}

Size SizeOf(const Image& picture) {
    return {picture.width, picture.height};
}

}  // namespace

void TEditor::CreatePanel1() {
    // Panel1: a separator (ToolButton31) and two small picture buttons at the
    // end of the edit toolbar, shown while an edit is pending.
    const int iconSize = ScaleForWindow(Handle(), 16);
    auto addImage = [&](IconId id) { return ImageList_AddIcon(editToolImages_.Get(), MakeIcon(id, iconSize).Get()); };
    TBBUTTON buttons[3]{};
    buttons[0].iBitmap = ScaleForWindow(Handle(), 8);
    buttons[0].idCommand = kPanelSeparator;
    buttons[0].fsStyle = BTNS_SEP;
    buttons[1].iBitmap = addImage(IconId::Discard);
    buttons[1].idCommand = kDiscardEdit;
    buttons[2].iBitmap = addImage(IconId::Apply);
    buttons[2].idCommand = kApplyEdit;
    for (TBBUTTON& button : buttons) {
        button.fsState = TBSTATE_HIDDEN;
        if (button.fsStyle == BTNS_SEP) continue;
        button.fsState |= TBSTATE_ENABLED;
        button.iString = -1;
    }
    SendMessageW(toolBar2_, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_SIZE;
    info.cx = static_cast<WORD>(ScaleForWindow(Handle(), 28));
    for (UINT id : {kDiscardEdit, kApplyEdit})
        SendMessageW(toolBar2_, TB_SETBUTTONINFOW, id, reinterpret_cast<LPARAM>(&info));
}

void TEditor::ShowPanel1(bool visible) {
    for (UINT id : {kPanelSeparator, kDiscardEdit, kApplyEdit}) SendMessageW(toolBar2_, TB_HIDEBUTTON, id, !visible);
}

bool TEditor::ConfirmPendingEdit() {
    if (currentIndex_ < 0) return true;
    const PendingEdit pending = Pending(canvas_);
    if (pending == PendingEdit::None) return true;
    if (pending == PendingEdit::Text) textTool_->Close();
    const wchar_t* question = pending == PendingEdit::Crop   ? L"Crop the Image?"
                              : pending == PendingEdit::Text ? L"Add the Text?"
                                                             : L"Apply the drawing?";
    switch (MessageBoxW(Handle(), question, L"Save the Image", MB_YESNOCANCEL | MB_ICONWARNING)) {
        case IDYES: SpeedButton2Click(); return true;
        case IDNO: SpeedButton1Click(); return true;
        default: return false;
    }
}

void TEditor::ToolButton17Click() {
    // On Cancel the button of the mode that stays is pressed again.
    if (ConfirmPendingEdit()) ChooseMode(canvas_, EditMode::Move);
    ShowEditMode();
}

void TEditor::ToolButton18Click() {
    if (canvas_.mode == EditMode::Crop || ConfirmPendingEdit()) ChooseMode(canvas_, EditMode::Crop);
    ShowEditMode();
}

void TEditor::ToolButton30Click() {
    if (canvas_.mode == EditMode::Text || ConfirmPendingEdit()) ChooseMode(canvas_, EditMode::Text);
    ShowEditMode();
}

// A drawing tool chosen again keeps its pending drawing.
void TEditor::DrawToolClick(DrawTool tool) {
    if ((canvas_.mode == EditMode::Draw && canvas_.tool == tool) || ConfirmPendingEdit()) ChooseTool(canvas_, tool);
    ShowEditMode();
    ShowBand();
}

// The menu items switch between Move and Crop (and from a drawing tool); in Text mode they do nothing.
void TEditor::Move1Click() {
    if (canvas_.mode == EditMode::Crop || canvas_.mode == EditMode::Draw) ToolButton17Click();
}

void TEditor::Cut1Click() {
    if (canvas_.mode == EditMode::Move || canvas_.mode == EditMode::Draw) ToolButton18Click();
}

void TEditor::SpeedButton2Click() {
    if (currentIndex_ < 0) return;
    switch (Pending(canvas_)) {
        case PendingEdit::Crop: ApplyCrop(); break;
        case PendingEdit::Text: ApplyText(); break;
        case PendingEdit::Drawing: ApplyDrawing(); break;
        case PendingEdit::None: break;
    }
}

void TEditor::SpeedButton1Click() {
    if (currentIndex_ < 0) return;
    ApplyCanvasResult(DiscardEdit(canvas_));
    ShowEditMode();
}

// Every apply ends the edit first, so a failed write leaves nothing pending;
// the picture then goes back to what its file still holds. The error box runs
// messages: a capture taken meanwhile becomes current, and its picture is then
// left alone. An edit that changes no pixel writes nothing and adds no step.
void TEditor::ApplyCrop() {
    const std::optional<Rect> area = CropArea(canvas_, SizeOf(picture_));
    ApplyCanvasResult(ApplyEdit(canvas_));
    ShowEditMode();
    if (!area || *area == Rect{0, 0, picture_.width, picture_.height}) return;
    const CaptureKey edited = CurrentCapture();
    Image uncropped = std::exchange(picture_, CopyArea(picture_, *area));
    if (!StoreEditedCapture(true) && IsCurrent(edited)) {
        picture_ = std::move(uncropped);
        scrollBox1_->SetPicture(picture_, true);
    }
}

void TEditor::ApplyText() {
    const Rect area = canvas_.textBoxArea;
    const Image figure = std::move(textFigure_);
    const Image background = std::move(textBoxBackground_);
    ApplyCanvasResult(ApplyEdit(canvas_));
    ShowEditMode();
    // A box too small for its figure draws nothing.
    PasteFigure(area, figure, background);
}

void TEditor::ApplyDrawing() {
    const Rect area = drawingArea_;
    const Image figure = std::move(drawingFigure_);
    // The picture is as it was while the drawing was pending: what it has
    // under the drawing is taken now, once, and not on every drag step.
    const Image background = CopyArea(picture_, area);
    ApplyCanvasResult(ApplyEdit(canvas_));
    ShowEditMode();
    PasteFigure(area, figure, background);
}

void TEditor::PasteFigure(const Rect& area, const Image& figure, const Image& background) {
    if (area.Empty() || figure.pixels == background.pixels) return;
    const CaptureKey edited = CurrentCapture();
    PasteArea(picture_, figure, {area.left, area.top});
    // A capture that cannot be written keeps its picture as the file has it.
    if (!StoreEditedCapture(false) && IsCurrent(edited)) {
        PasteArea(picture_, background, {area.left, area.top});
        scrollBox1_->SetPicture(picture_, true);
    }
}

void TEditor::RedrawDrawing() {
    if (!canvas_.drawing) {
        scrollBox1_->SetFigure(nullptr, {});
        drawingArea_ = {};
        drawingFigure_ = Image();
        return;
    }
    // Only the pixels the drawing may change are copied and drawn, into the
    // memory of the last drag step's preview, so the preview keeps up with
    // the pointer on a large capture.
    drawingArea_ = DrawingBounds(*canvas_.drawing, SizeOf(picture_));
    CopyAreaInto(picture_, drawingArea_, drawingFigure_);
    RenderDrawing(drawingFigure_, {drawingArea_.left, drawingArea_.top}, *canvas_.drawing, drawStyle_);
    scrollBox1_->SetFigure(&drawingFigure_, {drawingArea_.left, drawingArea_.top});
}

void TEditor::RedrawTextBox() {
    ApplyCanvasResult(RedrawTextFigure(canvas_));
}

void TEditor::DrawTextBox(int figure) {
    const Rect& area = canvas_.textBoxArea;
    textBoxBackground_ = CopyArea(picture_, area);
    textFigure_ = textBoxBackground_;
    textTool_->DrawTextFigure(textFigure_, figure, 0, 0, textFigure_.width, textFigure_.height);
    scrollBox1_->SetFigure(&textFigure_, {area.left, area.top});
}

void TEditor::DropTextBox() {
    scrollBox1_->SetFigure(nullptr, {});
    textBoxBackground_ = Image();
    textFigure_ = Image();
}

void TEditor::ShowBand() {
    if (canvas_.mode == EditMode::Draw) {
        const std::optional<Drawing>& drawing = canvas_.drawing;
        const bool boxed = drawing && IsBoxed(drawing->tool);
        if (!drawing)
            scrollBox1_->SetBand(std::nullopt, false);
        else if (boxed)
            scrollBox1_->SetBand(DrawingRect(*drawing), true);
        else if (IsTwoEnded(drawing->tool))
            scrollBox1_->SetBand(std::nullopt, false);
        else
            scrollBox1_->SetBand(DrawingBounds(*drawing, SizeOf(picture_)), false);
        scrollBox1_->SetHandles(drawing && IsTwoEnded(drawing->tool) ? DrawingHandles(*drawing) : std::vector<Point>{});
        return;
    }
    scrollBox1_->SetHandles({});
    const Band& band = canvas_.mode == EditMode::Text ? canvas_.text : canvas_.crop;
    if (canvas_.mode == EditMode::Move || !band.Shown())
        scrollBox1_->SetBand(std::nullopt, false);
    else
        scrollBox1_->SetBand(band.rect, IsPending(band.rect));
}

void TEditor::ApplyCanvasResult(const CanvasResult& result) {
    if (result.commandIdle) App().CommandIdle = *result.commandIdle;
    if (result.panel) ShowPanel1(*result.panel);
    if (result.closeTextTool) textTool_->Close();
    if (result.dropTextFigure) DropTextBox();
    if (result.drawTextFigure) DrawTextBox(*result.drawTextFigure);
    if (result.redrawDrawing) RedrawDrawing();
    if (result.cursor) scrollBox1_->SetCursorShape(CursorId(*result.cursor));
    if (result.repaint) ShowBand();
}

void TEditor::Image1MouseDown(Point at) {
    if (currentIndex_ < 0) return;
    CanvasResult result = CanvasMouseDown(canvas_, at, SizeOf(picture_));
    if (result.action == CanvasAction::ApplyThenPress) {
        SpeedButton2Click();
        if (currentIndex_ < 0) return;
        result = CanvasMouseDown(canvas_, at, SizeOf(picture_));
    }
    ApplyCanvasResult(result);
}

void TEditor::Image1MouseMove(Point at, bool leftHeld) {
    if (currentIndex_ < 0) return;
    const CanvasResult result = CanvasMouseMove(canvas_, at, leftHeld, SizeOf(picture_));
    if (result.pan != Point{}) {
        const Point moved = scrollBox1_->ScrollBy(result.pan);
        CanvasPanned(canvas_, {at.x + moved.x, at.y + moved.y});
    }
    ApplyCanvasResult(result);
}

void TEditor::Image1MouseUp() {
    if (currentIndex_ < 0) return;
    ApplyCanvasResult(CanvasMouseUp(canvas_));
}

void TEditor::Image1DblClick() {
    if (currentIndex_ < 0) return;
    switch (CanvasDoubleClick(canvas_).action) {
        case CanvasAction::Apply: SpeedButton2Click(); break;
        case CanvasAction::ShowTextTool: textTool_->ShowBeside(scrollBox1_->PictureToScreen(canvas_.text.rect)); break;
        case CanvasAction::ApplyThenPress:
        case CanvasAction::None: break;
    }
}

// FormMouseWheel: the wheel scrolls the picture while the pointer is over it,
// whichever control has the keyboard; with Ctrl it zooms around the pointer.
bool TEditor::PreviewMouseWheel(int delta, POINT screen) {
    RECT area;
    GetWindowRect(scrollBox1_->Handle(), &area);
    if (!IsWindowVisible(Handle()) || !PtInRect(&area, screen)) return false;
    if (GetKeyState(VK_CONTROL) & 0x8000) {
        const int zoom = scrollBox1_->Zoom();
        ZoomPicture(delta > 0 ? ZoomIn(zoom) : ZoomOut(zoom));
        return true;
    }
    scrollBox1_->WheelScroll(delta > 0);
    return true;
}

// Around the pointer when it is over the picture area, else around the area's centre.
void TEditor::ZoomPicture(int zoom) {
    POINT at;
    GetCursorPos(&at);
    RECT area;
    GetWindowRect(scrollBox1_->Handle(), &area);
    std::optional<POINT> pointer;
    if (PtInRect(&area, at)) {
        ScreenToClient(scrollBox1_->Handle(), &at);
        pointer = at;
    }
    scrollBox1_->SetZoom(zoom, pointer);
    ShowZoom();
}

void TEditor::ShowZoom() {
    const std::wstring text = ViewZoomText(scrollBox1_->Zoom());
    SendMessageW(statusBar1_, SB_SETTEXTW, kZoomPart, reinterpret_cast<LPARAM>(text.c_str()));
}

bool TEditor::ZoomKey(UINT virtualKey) {
    const int zoom = scrollBox1_->Zoom();
    switch (virtualKey) {
        case VK_OEM_PLUS:
        case VK_ADD: ZoomPicture(ZoomIn(zoom)); return true;
        case VK_OEM_MINUS:
        case VK_SUBTRACT: ZoomPicture(ZoomOut(zoom)); return true;
        case '0':
        case VK_NUMPAD0: {
            const Size area = scrollBox1_->ClientSize();
            ZoomPicture(FitZoom(SizeOf(picture_), area));
            return true;
        }
        case '1':
        case VK_NUMPAD1: ZoomPicture(kActualSize); return true;
        default: return false;
    }
}

}  // namespace hsc
