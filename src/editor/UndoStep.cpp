#include "editor/UndoStep.h"

#include <utility>

namespace hsc {

std::optional<RestoredStep> TakeHistoryStep(UndoHistory& history, const std::wstring& path, HistoryStep step,
                                            UndoSnapshot& current, const StepDecoder& decode, const StepWriter& write) {
    std::optional<UndoSnapshot> target = history.Restore(path, step, current);
    if (!target) return std::nullopt;
    Image picture = decode(target->fileBytes);
    write(target->fileBytes);
    history.Move(path, step, current, *target);
    return RestoredStep{std::move(picture), std::move(*target)};
}

}  // namespace hsc
