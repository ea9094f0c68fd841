#pragma once
#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/SaveDialog.h"
#include "editor/ThumbnailLoader.h"
#include "image/Image.h"
#include "ui/Handles.h"
#include "ui/Ui.h"
#include "ui/Window.h"

namespace hsc {

class TPictureBox;

// The capture library: the list of kept captures with thumbnails, the current
// capture at full size, and the output actions.
class TEditor : public Window<TEditor>, public KeyPreview {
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

    // Every library command first settles a pending crop or text box; true
    // when the command may go on.
    bool ConfirmPendingEdit() { return true; }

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

    HWND PreviewWindow() const override { return Handle(); }
    bool PreviewKeyDown(UINT virtualKey) override;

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
    void ClearCaptureInfo();
    void ListView1MouseDown(bool rightButton);
    void ListView1DblClick();
    void ToolButton7Click();
    void SetViewStyle(bool list);
    void SizeColumns();
    void ToolButton11Click();
    void OnCommand(UINT id);
    LRESULT OnNotify(const NMHDR& header);
    // Deletes the captures at the ascending indices and their list entries in one pass.
    void RemoveCaptures(const std::vector<int>& indices);
    // Captions item `index` and points it at its thumbnail; returns the item's index.
    int NumberItem(int index, bool insert);
    void ClearPicture();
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
};

}  // namespace hsc
