#pragma once
#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/DrawStyle.h"
#include "editor/EditCanvas.h"
#include "editor/SaveDialog.h"
#include "editor/TColorForm.h"
#include "editor/TResizeForm.h"
#include "editor/TPictureBox.h"
#include "editor/ThumbnailLoader.h"
#include "editor/UndoHistory.h"
#include "effects/TBorderForm.h"
#include "effects/TextFigure.h"
#include "image/Image.h"
#include "ui/Handles.h"
#include "ui/Ui.h"
#include "ui/Window.h"

namespace hsc {

// The capture library: the list of kept captures with thumbnails, the current
// capture at full size, and the output actions.
class TEditor : public Window<TEditor>, public KeyPreview, private PictureEvents {
public:
    TEditor();
    ~TEditor() override;

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);

    // Shows the library with its list read anew; keepCurrent keeps the current
    // capture current and selected, as after a capture.
    void ShowLibrary(bool keepCurrent = false);
    // Closes the library as its close button does, when it shows.
    void CloseLibrary();

    // The capture pipeline: the new picture, then its list entry.
    void SetPicture(Image picture);
    void AppendCapture(const std::wstring& path, const Image& capture);

    const Image& Picture() const { return picture_; }
    int CurrentIndex() const { return currentIndex_; }
    // The mail format menu under a button; a choice mails the capture at once.
    void DropDownFormatMenu(HWND owner, const RECT& button);
    // The Options dialog's default format: the save dialog's file type and the format menu's check.
    void SetDefaultFormat(int formatIndex);

    // Every library command first settles a pending crop or text box: asks,
    // then applies or discards it; false (Cancel) when the command must stop.
    bool ConfirmPendingEdit();

    // Writes the picture over the current capture's file (atomic replace), refreshes its thumbnail, repaints,
    // and refreshes the list texts and status bar; sizeTexts: also Size and Image Properties.
    // Returns false when the write failed (the error was shown; the file keeps its old content).
    // The file as it was becomes the capture's undo step. A picture that encodes
    // to the file's very bytes writes nothing and adds no step (true).
    bool StoreEditedCapture(bool sizeTexts);

    // Edit menu "Undo" and "Redo" (Ctrl+Z, Ctrl+Y): the current capture's file
    // goes back or forward one edit, and its picture, thumbnail and texts follow.
    void Undo1Click();
    void Redo1Click();

    // Buttons that other windows press. The outputs return true when the
    // output happened, false when there was nothing to do or the user cancelled;
    // a failure is raised as a UserError saying what failed.
    bool ToolButton1Click();  // Save
    bool ToolButton2Click();  // Print
    bool ToolButton3Click();  // Clipboard
    bool ToolButton4Click();  // Mail
    void ToolButton5Click();  // Editor (Paint)
    void ToolButton6Click();  // Temp folder
    void ToolButton8Click();  // Delete
    void ToolButton9Click();  // Delete all
    bool Bmp1Click(int tag);  // mail in a format

    // The image operations on the current capture; each rewrites its file.
    void ToolButton20Click();  // Rotate right
    void ToolButton21Click();  // Rotate left
    void ToolButton22Click();  // Flip (left and right)
    void ToolButton23Click();  // Mirror (top and bottom)
    void ToolButton25Click();  // Invert
    void ToolButton26Click();  // Color balance
    void ToolButton28Click();  // Border
    void ToolButton29Click();  // Resize

    // The text tool that draws the text box's figure and shows its window.
    void SetTextTool(TextFigureTool& tool) { textTool_ = &tool; }
    // The text box drawn anew from its rectangle, after a change in the text tool.
    void RedrawTextBox();

    HWND PreviewWindow() const override { return Handle(); }
    bool PreviewKeyDown(UINT virtualKey) override;
    bool PreviewMouseWheel(int delta, POINT screen) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormResize();
    void LoadCaptureList();
    void CreateControls();
    void CreateMenus();
    void AddListItem(const std::wstring& path, std::uint64_t fileSize, const FILETIME& lastWrite, int width, int height);
    void ShowCaptureInfo(int item);
    // The item's Date from its file; with sizeTexts also Size (an estimate of
    // four bytes a pixel) and Image Properties from the picture.
    void RefreshCaptureRow(int item, bool sizeTexts);
    // The start of every image operation: a pending edit settled, a capture current.
    bool ReadyToEdit();
    // Which capture is current, to tell after a box or dialog (which runs
    // messages, so a capture may arrive) whether it still is.
    struct CaptureKey {
        int index = -1;
        std::wstring path;
    };
    CaptureKey CurrentCapture() const;
    bool IsCurrent(const CaptureKey& key) const;
    // The current capture's picture where it shows: thumbnail, picture area, list row and status bar.
    void ShowEditedCapture(bool sizeTexts);
    // Undo and redo (TEditorUndo.cpp).
    void StepHistory(HistoryStep step);
    // The item's file as it is now, with its Size and Image Properties texts;
    // the bytes last written are taken when the file still is what was written.
    UndoSnapshot SnapshotOf(int item);
    // Keeps the bytes just written over the file for the next SnapshotOf.
    void KeepWritten(const std::wstring& path, std::vector<std::uint8_t> bytes);
    // "Undo" and "Redo" greyed when the current capture has no such step.
    void EnableHistoryItems();
    void ClearCaptureInfo();
    void ListView1MouseDown(bool rightButton);
    void ListView1DblClick();
    void ToolButton7Click();
    void SetViewStyle(bool list);
    void SizeColumns();
    void ToolButton11Click();
    // from: the control that sent the command; null for a menu item.
    void OnCommand(UINT id, HWND from = nullptr);
    LRESULT OnNotify(const NMHDR& header);
    // Deletes the captures at the ascending indices and their list entries in one pass.
    void RemoveCaptures(const std::vector<int>& indices);
    // Captions item `index` and points it at its thumbnail; returns the item's index.
    int NumberItem(int index, bool insert);
    void ClearPicture();
    // The capture shown becomes current (-1: none); the edit tools follow.
    void SetCurrentIndex(int index);
    void EnableEditTools();

    // The editing canvas (TEditorCanvas.cpp).
    void Image1MouseDown(Point at) override;
    void Image1MouseMove(Point at, bool leftHeld) override;
    void Image1MouseUp() override;
    void Image1DblClick() override;
    void ToolButton17Click();  // Move
    void ToolButton18Click();  // Crop
    void ToolButton30Click();  // Text
    void DrawToolClick(DrawTool tool);  // a drawing tool's button or menu item
    void Move1Click();         // Image menu "Move"
    void Cut1Click();          // Image menu "Crop"
    void SpeedButton1Click();  // discard the pending crop or text
    void SpeedButton2Click();  // apply it
    void ApplyCrop();
    void ApplyText();
    void ApplyDrawing();
    // Writes a text box's or drawing's figure over area of the capture, one stored
    // edit; nothing when it would change nothing.
    void PasteFigure(const Rect& area, const Image& figure, const Image& background);
    // The pending drawing's preview drawn anew over a copy of the pixels it may change, or dropped.
    void RedrawDrawing();
    void LoadDrawSettings();
    void CheckStyleItems();
    void ChooseDrawColor(std::uint32_t& color);
    void DrawStyleChanged();
    // Zoom of the picture area (TEditorCanvas.cpp): Ctrl+wheel, Ctrl+plus/minus, Ctrl+0 fits, Ctrl+1 is 100 %.
    void ZoomPicture(int zoom);
    void ShowZoom();
    bool ZoomKey(UINT virtualKey);
    void CreatePanel1();
    void ShowPanel1(bool visible);
    void AlignPanel1();
    // The mode buttons show the canvas's mode; the Crop hint is on in Crop mode.
    void ShowEditMode();
    void ApplyCanvasResult(const CanvasResult& result);
    void ShowBand();
    void DrawTextBox(int figure);
    void DropTextBox();

    int ItemCount() const;
    int SelectedCount() const;
    int FirstSelected() const;
    void CheckFormatItem(int formatIndex);
    // The item alone selected and focused; -1 selects none.
    void SelectItem(int index);
    bool InSplitter(int y) const;

    HWND toolBar1_ = nullptr;
    HWND toolBar2_ = nullptr;
    HWND listView1_ = nullptr;
    HWND statusBar1_ = nullptr;
    std::unique_ptr<TPictureBox> scrollBox1_;
    UniqueImageList imageList1_;  // thumbnails
    UniqueImageList toolImages_;
    UniqueImageList editToolImages_;
    std::array<UniqueFont, 2> toolFonts_;  // the toolbars' fonts after a change of scale
    UniqueMenu mainMenu1_;
    UniqueMenu popupMenu1_;  // views
    UniqueMenu popupMenu2_;  // formats
    UniqueMenu popupMenu3_;  // help
    UniqueMenu popupMenu4_;  // list context menu
    // Date, Size, Image Properties and Path of each list item.
    using CaptureRow = std::array<std::wstring, 4>;
    std::vector<CaptureRow> rows_;
    Image picture_;
    int currentIndex_ = -1;
    int formatIndex_ = 1;
    bool listView_ = false;  // the details view; else icons
    int listHeight_ = 128;
    bool draggingSplitter_ = false;
    SaveDialogState saveDialog_;
    ThumbnailLoader thumbnails_;
    TColorForm colorForm_;
    TResizeForm resizeForm_;
    TBorderForm borderForm_;
    EditCanvasState canvas_;
    // The picture under the text box (TextBoxBackground) and the text figure drawn on a copy of it.
    Image textBoxBackground_;
    Image textFigure_;
    // The pixels the pending drawing may change (DrawingArea), and the drawing
    // over a copy of them; its memory is kept from one drag step to the next.
    Rect drawingArea_;
    Image drawingFigure_;
    DrawStyle drawStyle_;
    NoTextFigureTool noTextTool_;
    TextFigureTool* textTool_ = &noTextTool_;
    UndoHistory history_;
    // The current capture's file as the library last wrote it (size and time
    // then), so an undo or redo step need not read it back.
    struct WrittenFile {
        std::wstring path;
        std::uint64_t size = 0;
        std::uint64_t time = 0;
        std::vector<std::uint8_t> bytes;
    };
    WrittenFile written_;
    // The memory of the file an undo or redo step replaced, for the next
    // step's file. Both are kept up to kSpareKept bytes each (a 3840 x 2160
    // capture's file and picture fit), larger ones go after the step.
    std::vector<std::uint8_t> spareBytes_;
    // Likewise the picture a step of another size replaced (a crop undone and redone).
    Image sparePicture_;
    static constexpr std::size_t kSpareKept = std::size_t{40} << 20;
    static constexpr UINT kDiscardEdit = 1150;  // SpeedButton1
    static constexpr UINT kApplyEdit = 1151;    // SpeedButton2
    static constexpr UINT kPanelSeparator = 1152;  // ToolButton31
    static constexpr int kZoomPart = 5;            // the status bar's part that shows the zoom
};

}  // namespace hsc
