#include <windows.h>
#include <commctrl.h>

#include <new>
#include <optional>
#include <vector>

#include "app/Application.h"
#include "editor/TEditor.h"
#include "editor/TPictureBox.h"
#include "image/GdiImage.h"
#include "image/ImageFiles.h"
#include "image/Thumbnail.h"
#include "image/Transforms.h"

// The library's image operations and the step every edit ends with.

namespace hsc {

bool TEditor::StoreEditedCapture(bool sizeTexts) {
    if (currentIndex_ < 0) return false;
    // A copy: the error box runs messages, and a capture arriving then grows the list.
    const std::wstring path = App().CaptureFiles[currentIndex_];
    // A file that cannot be read now (gone, locked, too big to keep in memory)
    // is written all the same; only its undo step is lost.
    std::optional<UndoSnapshot> before;
    try {
        before = SnapshotOf(currentIndex_);
    } catch (const UserError&) {
    } catch (const std::bad_alloc&) {
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = EncodeBmp(picture_, 24);
        if (before && before->fileBytes == bytes) {
            // Nothing changed: the file and its date stay, and no step is made.
            KeepWritten(path, std::move(bytes));
            return true;
        }
        WriteFileAtomically(path, bytes);
    } catch (const UserError& e) {
        ShowErrorBox(Handle(), e.Message());
        return false;
    } catch (const std::bad_alloc&) {
        ShowErrorBox(Handle(), L"There is not enough memory to store the picture in \"" + path + L"\"");
        return false;
    }
    if (before) history_.Record(path, *before, bytes, &picture_);
    KeepWritten(path, std::move(bytes));
    ShowEditedCapture(sizeTexts);
    return true;
}

void TEditor::ShowEditedCapture(bool sizeTexts) {
    const std::wstring& path = App().CaptureFiles[currentIndex_];
    Image thumbnail = MakeThumbnail(picture_);
    UniqueBitmap bitmap = BitmapFromImage(thumbnail);
    ImageList_Replace(imageList1_.Get(), currentIndex_, bitmap.Get(), nullptr);
    thumbnails_.Store(path, std::move(thumbnail));
    ListView_RedrawItems(listView1_, currentIndex_, currentIndex_);
    scrollBox1_->SetPicture(picture_, true);
    RefreshCaptureRow(currentIndex_, sizeTexts);
    ShowCaptureInfo(currentIndex_);
}

bool TEditor::ReadyToEdit() { return ConfirmPendingEdit() && currentIndex_ != -1; }

TEditor::CaptureKey TEditor::CurrentCapture() const {
    if (currentIndex_ < 0) return {};
    return {currentIndex_, App().CaptureFiles[currentIndex_]};
}

bool TEditor::IsCurrent(const CaptureKey& key) const {
    return key.index >= 0 && key.index == currentIndex_ && App().CaptureFiles[currentIndex_] == key.path;
}

void TEditor::ToolButton20Click() {
    if (!ReadyToEdit()) return;
    SetPicture(RotateRight(picture_));
    StoreEditedCapture(true);
}

void TEditor::ToolButton21Click() {
    if (!ReadyToEdit()) return;
    SetPicture(RotateLeft(picture_));
    StoreEditedCapture(true);
}

void TEditor::ToolButton22Click() {
    if (!ReadyToEdit()) return;
    Flip(picture_);
    StoreEditedCapture(true);
}

void TEditor::ToolButton23Click() {
    if (!ReadyToEdit()) return;
    Mirror(picture_);
    StoreEditedCapture(true);
}

void TEditor::ToolButton25Click() {
    if (!ReadyToEdit()) return;
    Invert(picture_);
    StoreEditedCapture(false);
}

// The dialogs below run messages: a capture taken meanwhile becomes current,
// and the answer given for the old one is then not applied to it. An answer
// that changes no pixel writes nothing.

void TEditor::ToolButton26Click() {
    if (!ReadyToEdit()) return;
    const CaptureKey edited = CurrentCapture();
    const Size fit = PreviewFit(picture_.width, picture_.height, 120);
    const ColorBalance balance = colorForm_.AskColorBalance(Handle(), StretchNearest(picture_, fit.width, fit.height));
    if (balance.IsIdentity() || !IsCurrent(edited)) return;
    ApplyColorBalance(picture_, balance);
    StoreEditedCapture(false);
}

void TEditor::ToolButton28Click() {
    if (!ReadyToEdit()) return;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (picture_.width > screenWidth || picture_.height > screenHeight) {
        const std::wstring text =
            L"Don't use images bigger than " + std::to_wstring(screenWidth) + L" x " + std::to_wstring(screenHeight);
        MessageBoxW(Handle(), text.c_str(), L"Too big file", MB_OK | MB_ICONWARNING);
        return;
    }
    const CaptureKey edited = CurrentCapture();
    Image framed = picture_;
    if (!borderForm_.ApplyBorderEffect(Handle(), framed) || !IsCurrent(edited)) return;
    // No shadow, background or outline: the picture as it was.
    if (framed.width == picture_.width && framed.height == picture_.height && framed.pixels == picture_.pixels)
        return;
    SetPicture(std::move(framed));
    StoreEditedCapture(true);
}

void TEditor::ToolButton29Click() {
    if (!ReadyToEdit()) return;
    const CaptureKey edited = CurrentCapture();
    int width = picture_.width, height = picture_.height;
    if (!resizeForm_.AskNewSize(Handle(), width, height) || !IsCurrent(edited)) return;
    if (width == picture_.width && height == picture_.height) return;
    Image resized;
    try {
        resized = StretchNearest(picture_, width, height);
    } catch (const std::bad_alloc&) {
        throw UserError(L"There is not enough memory for a picture of " + std::to_wstring(width) + L" x " +
                        std::to_wstring(height) + L" pixels");
    }
    SetPicture(std::move(resized));
    StoreEditedCapture(true);
}

}  // namespace hsc
