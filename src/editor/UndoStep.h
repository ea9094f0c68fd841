#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/UndoHistory.h"
#include "image/Image.h"

namespace hsc {

// The capture as one undo or redo step leaves it: its picture and the snapshot restored.
struct RestoredStep {
    Image picture;
    UndoSnapshot snapshot;
};

using StepDecoder = std::function<Image(const std::vector<std::uint8_t>& fileBytes)>;
using StepWriter = std::function<void(const std::vector<std::uint8_t>& fileBytes)>;

// One undo or redo step of the capture at path, all or nothing: the snapshot
// the step restores from current (the capture as it is now) is decoded into a
// picture of its own, then written over the file, and only then does the
// history move, keeping the step back to current. Whatever decode or write
// raises (a bad file, no memory, a refused write) leaves the history and
// current as they were, and the caller's picture is never touched. Nothing
// (and current untouched) when there is no such step, or when current is not
// the file the step starts from.
std::optional<RestoredStep> TakeHistoryStep(UndoHistory& history, const std::wstring& path, HistoryStep step,
                                            UndoSnapshot& current, const StepDecoder& decode, const StepWriter& write);

}  // namespace hsc
