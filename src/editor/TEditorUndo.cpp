#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "editor/TEditor.h"
#include "editor/UndoStep.h"
#include "image/BmpFile.h"
#include "image/ImageFiles.h"

// Undo and redo of the library's edits: every stored edit keeps how to make
// the file it replaced from the file it wrote (StoreEditedCapture); a step
// makes that file from the capture's file as it is, writes it back and shows
// the capture from it (TakeHistoryStep).

namespace hsc {

void TEditor::Undo1Click() {
    StepHistory(HistoryStep::Undo);
}

void TEditor::Redo1Click() {
    StepHistory(HistoryStep::Redo);
}

namespace {

std::optional<std::pair<std::uint64_t, std::uint64_t>> SizeAndTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return std::pair{
        (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime};
}

}  // namespace

void TEditor::KeepWritten(const std::wstring& path, std::vector<std::uint8_t> bytes) {
    const auto stamp = SizeAndTime(path);
    written_ = stamp ? WrittenFile{path, stamp->first, stamp->second, std::move(bytes)} : WrittenFile{};
}

UndoSnapshot TEditor::SnapshotOf(int item) {
    const std::wstring& path = App().CaptureFiles[item];
    UndoSnapshot snapshot{{}, rows_[item][1], rows_[item][2]};
    // Another program may have written the file since (the Editor button opens it in Paint).
    if (written_.path == path && SizeAndTime(path) == std::pair{written_.size, written_.time}) {
        snapshot.fileBytes = std::move(std::exchange(written_, {}).bytes);
        return snapshot;
    }
    FileByteSource source(path);
    snapshot.fileBytes.resize(static_cast<std::size_t>(source.Size()));
    source.Read(0, snapshot.fileBytes.size(), snapshot.fileBytes.data());
    return snapshot;
}

// Whatever fails before the history moves (the file as it is now unreadable,
// the kept file not a bitmap, no memory for its picture, the write refused) is
// raised and leaves file, picture and history as they were.
void TEditor::StepHistory(HistoryStep step) {
    if (!ReadyToEdit()) return;
    const std::wstring path = App().CaptureFiles[currentIndex_];
    if (step == HistoryStep::Undo ? !history_.CanUndo(path) : !history_.CanRedo(path)) return;
    UndoSnapshot current = SnapshotOf(currentIndex_);
    std::optional<RestoredStep> restored;
    // A picture of the shown one's size is read over it once the step is
    // taken, another in the memory of the one a step before replaced, and the
    // file in the memory of the one before: fresh memory for a large capture
    // costs more than the rest of the step.
    bool overShown = false;
    try {
        restored = TakeHistoryStep(
            history_, path, step, current,
            [&](const std::vector<std::uint8_t>& bytes) {
                overShown = FitsPicture(bytes, picture_);
                return overShown ? Image() : PictureOf(bytes, std::exchange(sparePicture_, {}));
            },
            [&path](const std::vector<std::uint8_t>& bytes) { WriteFileAtomically(path, bytes); },
            std::exchange(spareBytes_, {}));
    } catch (...) {
        KeepWritten(path, std::move(current.fileBytes));
        throw;
    }
    if (!restored) {
        KeepWritten(path, std::move(current.fileBytes));
        return;
    }
    if (overShown)
        ReadPictureInto(restored->snapshot.fileBytes, picture_);
    else if (picture_.pixels.size() * sizeof(std::uint32_t) <= kSpareKept)
        sparePicture_ = std::exchange(picture_, std::move(restored->picture));
    else
        picture_ = std::move(restored->picture);
    if (current.fileBytes.size() <= kSpareKept) spareBytes_ = std::move(current.fileBytes);
    rows_[currentIndex_][1] = std::move(restored->snapshot.sizeText);
    rows_[currentIndex_][2] = std::move(restored->snapshot.propertiesText);
    KeepWritten(path, std::move(restored->snapshot.fileBytes));
    ShowEditedCapture(false);
}

}  // namespace hsc
