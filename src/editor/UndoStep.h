#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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
// The file restored is made in spare's memory when it fits.
std::optional<RestoredStep> TakeHistoryStep(UndoHistory& history, const std::wstring& path, HistoryStep step,
                                            UndoSnapshot& current, const StepDecoder& decode, const StepWriter& write,
                                            std::vector<std::uint8_t> spare = {});

// Whether file's picture has picture's size, so ReadPictureInto can take it;
// raises BmpError for a file that is not a bitmap.
bool FitsPicture(std::span<const std::uint8_t> file, const Image& picture);
// Reads file's picture over picture's pixels (FitsPicture said it fits): a
// step's picture without a second picture's memory, which is slow to come by.
void ReadPictureInto(std::span<const std::uint8_t> file, Image& picture);
// File's picture, made in lent's memory when it fits.
Image PictureOf(std::span<const std::uint8_t> file, Image lent = {});

}  // namespace hsc
