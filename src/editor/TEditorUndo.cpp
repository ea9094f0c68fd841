#include <windows.h>

#include <utility>

#include "app/Application.h"
#include "editor/TEditor.h"
#include "image/BmpFile.h"
#include "image/ImageFiles.h"

// Undo and redo of the library's edits: every stored edit keeps the file it
// replaced (StoreEditedCapture); a step writes such a file back and shows the
// capture from it.

namespace hsc {

void TEditor::Undo1Click() { StepHistory(HistoryStep::Undo); }

void TEditor::Redo1Click() { StepHistory(HistoryStep::Redo); }

UndoSnapshot TEditor::SnapshotOf(int item) const {
    FileByteSource source(App().CaptureFiles[item]);
    UndoSnapshot snapshot{std::vector<std::uint8_t>(static_cast<std::size_t>(source.Size())), rows_[item][1],
                          rows_[item][2]};
    source.Read(0, snapshot.fileBytes.size(), snapshot.fileBytes.data());
    return snapshot;
}

// Whatever fails before the history moves (the file as it is now unreadable,
// the write refused) is raised and leaves file, picture and history as they were.
void TEditor::StepHistory(HistoryStep step) {
    if (!ReadyToEdit()) return;
    const std::wstring& path = App().CaptureFiles[currentIndex_];
    const UndoSnapshot* target = history_.Next(path, step);
    if (!target) return;
    UndoSnapshot current = SnapshotOf(currentIndex_);
    Image restored = DecodeBmp(target->fileBytes);
    WriteFileAtomically(path, target->fileBytes);
    UndoSnapshot taken = std::move(*history_.Take(path, step, std::move(current)));
    rows_[currentIndex_][1] = std::move(taken.sizeText);
    rows_[currentIndex_][2] = std::move(taken.propertiesText);
    picture_ = std::move(restored);
    ShowEditedCapture(false);
}

}  // namespace hsc
