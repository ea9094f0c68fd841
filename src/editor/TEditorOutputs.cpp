#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "app/Application.h"
#include "ui/Product.h"
#include "app/TzForm.h"
#include "editor/Clipboard.h"
#include "editor/DeleteAllText.h"
#include "editor/MailFields.h"
#include "editor/MailFolder.h"
#include "editor/Printing.h"
#include "editor/SendMail.h"
#include "editor/ShellActions.h"
#include "editor/TEditor.h"
#include "editor/TPictureBox.h"
#include "image/GdiImage.h"
#include "image/ImageFiles.h"
#include "image/ImageFormats.h"
#include "settings/UserData.h"

// The library's output actions: save, print, clipboard, mail, Paint, the
// temporary folder, delete and delete all.

namespace hsc {

namespace {

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

int JpegQuality() { return App().CurrentSettings.jpgQuality; }

// MAPISendMail's result: true when the mail went to the mail program, false when
// the user cancelled it there; a failure is raised with what failed.
bool MailHandedOver(int result) {
    constexpr int kUserAbort = 1;  // MAPI_USER_ABORT
    if (result == 0) return true;
    if (result == kUserAbort) return false;
    if (result == kMailUnavailable) throw UserError(L"No mail program could send the capture");
    throw UserError(L"The mail program could not send the capture (Simple MAPI error " + std::to_wstring(result) + L")");
}

}  // namespace

bool TEditor::ToolButton1Click() {
    if (!ConfirmPendingEdit() || currentIndex_ == -1) return false;
    saveDialog_.typeIndex = formatIndex_;
    if (!RunSaveDialog(Handle(), saveDialog_)) return false;
    formatIndex_ = saveDialog_.typeIndex;
    // The dialog confirmed an overwrite of the typed name only; the type may
    // change the name, and an existing file under that name is not replaced unasked.
    const std::wstring target = ReplaceExtension(saveDialog_.fileName, formatIndex_);
    if (!SamePath(target, saveDialog_.fileName) && FileExists(target)) {
        const std::wstring question = target + L" already exists.\nDo you want to replace it?";
        if (MessageBoxW(Handle(), question.c_str(), L"Confirm Save As", MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
    }
    SaveGraphicAs(picture_, formatIndex_, saveDialog_.fileName, JpegQuality());
    return true;
}

bool TEditor::ToolButton2Click() {
    if (!ConfirmPendingEdit() || currentIndex_ == -1) return false;
    return PrintPicture(Handle(), picture_);
}

bool TEditor::ToolButton3Click() {
    if (!ConfirmPendingEdit() || currentIndex_ == -1) return false;
    return CopyPictureToClipboard(Handle(), picture_);
}

bool TEditor::ToolButton4Click() {
    if (!ConfirmPendingEdit() || ItemCount() == 0 || currentIndex_ == -1) return false;
    const auto& captures = App().CaptureFiles;
    std::vector<std::wstring> attachments;
    // Converted copies are made in a folder of their own, under the captures'
    // names, and removed with it whatever happens to the mail.
    MailFolder copies;
    auto attach = [&](const std::wstring& capturePath, const Image& picture) {
        // A BMP goes as it is, and so does a format the writer does not know.
        if (formatIndex_ < 2 || formatIndex_ > 4) {
            attachments.push_back(capturePath);
            return;
        }
        const std::wstring path =
            SaveGraphicAs(picture, formatIndex_, copies.PathFor(FileNamePart(capturePath)), JpegQuality());
        copies.Keep(path);
        attachments.push_back(path);
    };

    for (int i = ListView_GetNextItem(listView1_, -1, LVNI_SELECTED); i != -1;
         i = ListView_GetNextItem(listView1_, i, LVNI_SELECTED))
        attach(captures[i], formatIndex_ == 1 ? Image() : LoadBmpFile(captures[i]));
    if (attachments.empty()) attach(captures[currentIndex_], picture_);
    return MailHandedOver(SendMail(App().MainForm().Handle(), MakeMailFields(kProductWebSite, attachments)));
}

bool TEditor::Bmp1Click(int tag) {
    formatIndex_ = tag + 1;
    CheckFormatItem(formatIndex_);
    return ToolButton4Click();
}

void TEditor::ToolButton5Click() {
    if (!ConfirmPendingEdit() || currentIndex_ == -1) return;
    OpenInPaint(Handle(), App().CaptureFiles[currentIndex_]);
}

void TEditor::ToolButton6Click() {
    if (!ConfirmPendingEdit()) return;
    OpenFolder(Handle(), App().TempFolderPath);
}

void TEditor::RemoveCaptures(const std::vector<int>& indices) {
    if (indices.empty()) return;
    auto& captures = App().CaptureFiles;
    const int count = static_cast<int>(captures.size());
    // Where each item goes: its new index, or -1 when it is deleted.
    std::vector<int> newIndex(static_cast<std::size_t>(count), 0);
    for (int index : indices) {
        DeleteFileW(captures[index].c_str());
        history_.Forget(captures[index]);
        newIndex[index] = -1;
    }
    int kept = 0;
    for (int& target : newIndex)
        if (target == 0) target = kept++;
    thumbnails_.Renumber(newIndex);

    // The list, the paths, the rows and the thumbnails move together, each once.
    SendMessageW(listView1_, WM_SETREDRAW, FALSE, 0);
    if (kept == 0) {
        ListView_DeleteAllItems(listView1_);
        ImageList_RemoveAll(imageList1_.Get());
    } else {
        for (auto index = indices.rbegin(); index != indices.rend(); ++index) ListView_DeleteItem(listView1_, *index);
        for (int i = indices.front() + 1; i < count; ++i) {
            const int target = newIndex[i];
            if (target < 0) continue;
            captures[target] = std::move(captures[i]);
            rows_[target] = std::move(rows_[i]);
            ImageList_Copy(imageList1_.Get(), target, imageList1_.Get(), i, ILCF_MOVE);
        }
        ImageList_SetImageCount(imageList1_.Get(), static_cast<UINT>(kept));
        // Captions follow positions; items before the first deleted one keep theirs.
        for (int i = indices.front(); i < kept; ++i) NumberItem(i, false);
    }
    captures.resize(static_cast<std::size_t>(kept));
    rows_.resize(static_cast<std::size_t>(kept));
    SendMessageW(listView1_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(listView1_, nullptr, TRUE);
}

void TEditor::ClearPicture() {
    SetPicture(Image());
    ListView_Arrange(listView1_, LVA_DEFAULT);
    SetCurrentIndex(-1);
}

void TEditor::ToolButton8Click() {
    if (!ConfirmPendingEdit()) return;
    if (ItemCount() == 0 || SelectedCount() == 0) return;
    std::vector<int> doomed;
    if (SelectedCount() == 1) {
        // The current capture; with none current (a keyboard selection), the selected one.
        doomed.push_back(currentIndex_ >= 0 ? currentIndex_ : FirstSelected());
    } else {
        for (int i = FirstSelected(); i != -1; i = ListView_GetNextItem(listView1_, i, LVNI_SELECTED)) doomed.push_back(i);
    }
    RemoveCaptures(doomed);
    ClearPicture();
    if (ItemCount() == 0) ClearCaptureInfo();
}

void TEditor::ToolButton9Click() {
    if (!ConfirmPendingEdit()) return;
    auto& captures = App().CaptureFiles;
    // The files counted in the question; the box runs messages, and a capture
    // taken meanwhile was not counted, so it stays.
    const std::vector<std::wstring> counted = captures;
    const std::wstring question = DeleteAllQuestion(counted.size());
    if (MessageBoxW(Handle(), question.c_str(), L"Note", MB_YESNO | MB_ICONWARNING) != IDYES) return;
    if (captures != counted) {
        std::vector<int> doomed;
        for (int i = 0; i < static_cast<int>(captures.size()); ++i)
            if (std::find(counted.begin(), counted.end(), captures[i]) != counted.end()) doomed.push_back(i);
        RemoveCaptures(doomed);
        ClearPicture();
        if (ItemCount() == 0) ClearCaptureInfo();
        return;
    }
    for (const auto& path : captures) DeleteFileW(path.c_str());
    history_.Clear();
    captures.clear();
    rows_.clear();
    thumbnails_.NewGeneration();
    ListView_DeleteAllItems(listView1_);
    ImageList_RemoveAll(imageList1_.Get());
    ClearPicture();
    ClearCaptureInfo();
}

}  // namespace hsc
