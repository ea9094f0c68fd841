#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "capture/SelectionGeometry.h"
#include "ui/Handles.h"
#include "ui/MonitorLayout.h"
#include "ui/Ui.h"
#include "ui/Window.h"

namespace hsc {

// A memory DC with a bitmap selected into it for its whole life.
class MemoryCanvas {
public:
    MemoryCanvas() = default;
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    ~MemoryCanvas() { Reset(); }

    // A bitmap compatible with the screen; kept when the size is unchanged.
    void Resize(int width, int height);
    HDC Dc() const { return dc_.Get(); }
    HBITMAP Bitmap() const { return bitmap_.Get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void Reset();

    UniqueMemoryDC dc_;
    UniqueBitmap bitmap_;
    HGDIOBJ oldBitmap_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// Panel1 of the overlay: the magnifier and the figures of the selection. It
// only informs: the mouse goes through it to the overlay, so a click where the
// panel happens to stand still marks the selection, and a move onto it sends
// the panel away from the cursor.
class TCapturePanel : public Window<TCapturePanel> {
public:
    TCapturePanel(HWND overlay, std::function<void(HDC)> paint);

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);

private:
    std::function<void(HDC)> paint_;
};

// The region selection overlay of the shape command: the frozen screen in a
// borderless topmost window covering the whole desktop, on which the user
// marks a rectangle, an ellipse or a polygon that becomes a capture. It covers
// every monitor: overlay coordinates are virtual-screen coordinates less the
// virtual screen's top-left corner.
class TCaptureForm : public Window<TCaptureForm>, public KeyPreview {
public:
    TCaptureForm();
    ~TCaptureForm() override;

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);

    // The shape command after RunCommand's common steps; returns when the
    // overlay has closed.
    void StartShape(OverlayShape shape);
    // The part of StartShape after its waits: the screen frozen into
    // ScreenImage and shown in the overlay, which is not active yet.
    void ShowFrozenScreen(OverlayShape shape);

    HWND PreviewWindow() const override { return Handle(); }
    bool PreviewKeyDown(UINT virtualKey) override;

private:
    void FormCreate();
    void FormPaint();
    void FormClose();
    void Timer1Timer();
    void FormMouseMove(Point cursor, bool shiftHeld);
    void FormMouseDown(MouseButton button, Point cursor);
    void FormMouseWheel(int delta, Point cursor, bool shiftHeld);
    bool FormKeyDown(UINT virtualKey);

    bool Image1MouseDown(MouseButton button, Point cursor);
    void Image1MouseMove(Point cursor, bool leftHeld);
    void Image1DblClick();

    void CopyScreenTo(HDC target);
    void RunCommand(const OverlayCommand& command);
    void Repaint();
    void TakeCapture(const OverlayCommand& command);
    void ShowMoveResult(const OverlayMoveResult& result);
    void DrawMarks(const std::vector<OverlayMark>& marks);
    void RefillMagnifier(const Rect& source);
    void SyncPanel();
    void FlushDirty();
    OverlayMetrics Metrics(Point cursor) const;
    // The scale of the monitor the cursor (overlay coordinates) is on.
    int MonitorDpi(Point cursor) const;
    // The panel, its magnifier and its font at that scale.
    void ScalePanel(int dpi);
    // The monitors and the desktop's bounding rectangle the overlay covers.
    void TakeLayout();

    void PanelPaint(HDC dc);

    MonitorLayout layout_;
    Rect desktop_;  // the virtual screen, which the overlay covers
    OverlayState state_;
    PickSpot spot_;
    bool spotDragging_ = false;
    MemoryCanvas ScreenImage;
    MemoryCanvas canvas_;     // what the overlay shows: the frozen screen and the marks
    MemoryCanvas magnifier_;  // Image2
    UniqueFont panelFont_;
    int panelDpi_ = 96;  // the scale the panel is drawn at
    std::unique_ptr<TCapturePanel> Panel1;
    OverlayLabels labels_;
    std::vector<RECT> dirty_;  // parts of canvas_ changed since the last flush
};

}  // namespace hsc
