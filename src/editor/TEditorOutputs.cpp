#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "app/Application.h"
#include "app/TzForm.h"
#include "editor/Clipboard.h"
#include "editor/MailFields.h"
#include "editor/Printing.h"
#include "editor/SendMail.h"
#include "editor/ShellActions.h"
#include "editor/TEditor.h"
#include "editor/TPictureBox.h"
#include "image/GdiImage.h"
#include "image/ImageFiles.h"
#include "image/ImageFormats.h"
#include "settings/UserData.h"
#include "ui/Product.h"

// The library's output actions: save, print, clipboard, mail, Paint, the
// temporary folder, delete and delete all.

namespace hsc {

namespace {

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

int JpegQuality() { return App().CurrentSettings.jpgQuality; }

}  // namespace

void TEditor::ToolButton1Click() {
    if (!ConfirmPendingEdit() || currentIndex_ == -1) return;
    saveDialog_.typeIndex = formatIndex_;
    if (!RunSaveDialog(Handle(), saveDialog_)) return;
    formatIndex_ = saveDialog_.typeIndex;
    // The dialog confirmed an overwrite of the typed name only; the type may
    // change the name, and an existing file under that name is not replaced unasked.
    const std::wstring target = ReplaceExtension(saveDialog_.fileName, formatIndex_);
    if (!SamePath(target, saveDialog_.fileName) && FileExists(target)) {
        const std::wstring question = target + L" already exists.\nDo you want to replace it?";
        if (MessageBoxW(Handle(), question.c_str(), L"Confirm Save As", MB_YESNO | MB_ICONWARNING) != IDYES) return;
    }
    SaveGraphicAs(picture_, formatIndex_, saveDialog_.fileName, JpegQuality());
}

void TEditor::ToolButton2Click() {
    if (!ConfirmPendingEdit() || currentIndex_ == -1) return;
    PrintPicture(Handle(), picture_);
}

void TEditor::ToolButton3Click() {
    if (!ConfirmPendingEdit() || currentIndex_ == -1) return;
    CopyPictureToClipboard(Handle(), picture_);
}

void TEditor::ToolButton4Click() {
    if (!ConfirmPendingEdit() || ItemCount() == 0 || currentIndex_ == -1) return;
    const auto& captures = App().CaptureFiles;
    std::vector<std::wstring> attachments;
    std::vector<std::wstring> copies;
    auto attach = [&](const std::wstring& capturePath, const Image& picture) {
        std::wstring path = capturePath;
        if (formatIndex_ != 1) {
            path = SaveGraphicAs(picture, formatIndex_, capturePath, JpegQuality());
            // A format the writer does not know leaves the capture itself, which mailing never deletes.
            if (!SamePath(path, capturePath)) copies.push_back(path);
        }
        attachments.push_back(path);
    };
    // Converted copies are removed whatever happens to the mail.
    struct CopyRemover {
        std::vector<std::wstring>& paths;
        ~CopyRemover() {
            for (const auto& path : paths) DeleteFileW(path.c_str());
        }
    } remover{copies};

    for (int i = ListView_GetNextItem(listView1_, -1, LVNI_SELECTED); i != -1;
         i = ListView_GetNextItem(listView1_, i, LVNI_SELECTED))
        attach(captures[i], formatIndex_ == 1 ? Image() : LoadBmpFile(captures[i]));
    if (attachments.empty()) attach(captures[currentIndex_], picture_);
    SendMail(App().MainForm().Handle(), MakeMailFields(kProductWebSite, attachments));
}

void TEditor::Bmp1Click(int tag) {
    formatIndex_ = tag + 1;
    CheckFormatItem(formatIndex_);
    ToolButton4Click();
}

void TEditor::ToolButton5Click() {
    if (!ConfirmPendingEdit() || currentIndex_ == -1) return;
    OpenInPaint(Handle(), App().CaptureFiles[currentIndex_]);
}

void TEditor::ToolButton6Click() {
    if (!ConfirmPendingEdit()) return;
    OpenFolder(Handle(), App().TempFolderPath);
}

void TEditor::RemoveCapture(int index) {
    auto& captures = App().CaptureFiles;
    DeleteFileW(captures[index].c_str());
    captures.erase(captures.begin() + index);
    rows_.erase(rows_.begin() + index);
    ImageList_Remove(imageList1_.Get(), index);
    ListView_DeleteItem(listView1_, index);
    RenumberItems();
}

void TEditor::RenumberItems() {
    thumbnails_.NewGeneration();
    const int count = ItemCount();
    for (int i = 0; i < count; ++i) {
        NumberItem(i, false);
        // Thumbnails still being made were numbered for the old list.
        if (auto cached = thumbnails_.Request(i, App().CaptureFiles[i])) {
            UniqueBitmap bitmap = BitmapFromImage(*cached);
            ImageList_Replace(imageList1_.Get(), i, bitmap.Get(), nullptr);
        }
    }
}

void TEditor::ClearPicture() {
    SetPicture(Image());
    ListView_Arrange(listView1_, LVA_DEFAULT);
    currentIndex_ = -1;
}

void TEditor::ToolButton8Click() {
    if (!ConfirmPendingEdit()) return;
    if (ItemCount() == 0 || SelectedCount() == 0) return;
    if (SelectedCount() == 1) {
        // The current capture; with none current (a keyboard selection), the selected one.
        RemoveCapture(currentIndex_ >= 0 ? currentIndex_ : FirstSelected());
    } else {
        for (int i = FirstSelected(); i != -1; i = FirstSelected()) RemoveCapture(i);
    }
    ClearPicture();
    if (ItemCount() == 0) ClearCaptureInfo();
}

void TEditor::ToolButton9Click() {
    if (!ConfirmPendingEdit()) return;
    if (MessageBoxW(Handle(), L"Are you sure?", L"Note", MB_YESNO | MB_ICONWARNING) != IDYES) return;
    auto& captures = App().CaptureFiles;
    for (const auto& path : captures) DeleteFileW(path.c_str());
    captures.clear();
    rows_.clear();
    thumbnails_.NewGeneration();
    ListView_DeleteAllItems(listView1_);
    ImageList_RemoveAll(imageList1_.Get());
    ClearPicture();
    ClearCaptureInfo();
}

}  // namespace hsc
