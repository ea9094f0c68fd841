#include "editor/UndoStep.h"

#include <utility>

namespace hsc {

std::optional<RestoredStep> TakeHistoryStep(UndoHistory& history, const std::wstring& path, HistoryStep step,
                                            UndoSnapshot& current, const StepDecoder& decode, const StepWriter& write) {
    const UndoSnapshot* target = history.Next(path, step);
    if (!target) return std::nullopt;
    Image picture = decode(target->fileBytes);
    write(target->fileBytes);
    std::optional<UndoSnapshot> taken = history.Take(path, step, std::move(current));
    return RestoredStep{std::move(picture), std::move(*taken)};
}

}  // namespace hsc
