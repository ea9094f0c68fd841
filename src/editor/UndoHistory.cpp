/*
 * Holds every capture's undo and redo steps under one byte budget. Record pushes a step from the
 * edited file back to the old one; Restore applies the top step to the current file without
 * changing the history, and Move then pops that step and pushes its reverse onto the other stack.
 * Push and Drop keep held_ equal to the sum of the held entries' Cost, and Record and Move end
 * with Trim, then the change callback.
 */
#include "editor/UndoHistory.h"

#include <cwctype>
#include <new>
#include <utility>

namespace hsc {

std::size_t UndoHistory::Entry::Cost() const {
    // Texts count by their length in wide characters, plus sizeof(Entry), so a step with an empty
    // change still costs something.
    return sizeof(Entry) + change.Cost() + (sizeText.size() + propertiesText.size()) * sizeof(wchar_t);
}

UndoHistory::UndoHistory(std::size_t budget) : budget_(budget) {}

std::wstring UndoHistory::KeyOf(const std::wstring& path) {
    std::wstring key = path;
    // Upper-casing each character with towupper lets shot.bmp and SHOT.BMP reach the same capture.
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
    return key;
}

std::deque<UndoHistory::Entry>& UndoHistory::Stack(Capture& capture, HistoryStep step) {
    return capture.stacks[step == HistoryStep::Undo ? 0 : 1];
}

bool UndoHistory::Has(const std::wstring& path, HistoryStep step) const {
    const auto found = captures_.find(KeyOf(path));
    return found != captures_.end() && !found->second.stacks[step == HistoryStep::Undo ? 0 : 1].empty();
}

std::size_t UndoHistory::Steps(const std::wstring& path) const {
    const auto found = captures_.find(KeyOf(path));
    return found == captures_.end() ? 0 : found->second.Steps();
}

void UndoHistory::Record(const std::wstring& path, const UndoSnapshot& before, std::span<const std::uint8_t> after,
                         const Image* afterPicture) {
    // A new path gets an empty capture here; the erase at the end of Trim removes it if no step
    // ends up held.
    Capture& capture = captures_[KeyOf(path)];
    DropAll(Stack(capture, HistoryStep::Redo));
    try {
        Push(capture, HistoryStep::Undo,
             {FileChange::Between(after, before.fileBytes, afterPicture), before.sizeText, before.propertiesText, 0});
    } catch (const std::bad_alloc&) {
        // The edit cannot be undone, nor can the steps before it be reached.
        DropAll(Stack(capture, HistoryStep::Undo));
    }
    Trim();
    Changed();
}

std::optional<UndoSnapshot> UndoHistory::Restore(const std::wstring& path, HistoryStep step,
                                                 const UndoSnapshot& current, std::vector<std::uint8_t> spare) {
    const auto found = captures_.find(KeyOf(path));
    if (found == captures_.end() || Stack(found->second, step).empty()) return std::nullopt;
    const Entry& entry = Stack(found->second, step).back();
    std::optional<std::vector<std::uint8_t>> file = entry.change.Apply(current.fileBytes, std::move(spare));
    // On an empty result the capture's whole history goes, both stacks; on success nothing changes
    // until Move.
    if (!file) {
        Forget(path);
        return std::nullopt;
    }
    return UndoSnapshot{std::move(*file), entry.sizeText, entry.propertiesText};
}

void UndoHistory::Move(const std::wstring& path, HistoryStep step, const UndoSnapshot& current,
                       const UndoSnapshot& restored) {
    const auto found = captures_.find(KeyOf(path));
    if (found == captures_.end() || Stack(found->second, step).empty()) return;
    Capture& capture = found->second;
    std::deque<Entry>& from = Stack(capture, step);
    const HistoryStep back = step == HistoryStep::Undo ? HistoryStep::Redo : HistoryStep::Undo;
    // The step is popped and its cost removed before Reversed runs, so a bad_alloc from Reversed
    // or Push loses only this step and the opposite stack, and held_ still matches what is held.
    Entry taken = std::move(from.back());
    from.pop_back();
    held_ -= taken.Cost();
    try {
        Push(capture, back,
             {std::move(taken.change).Reversed(current.fileBytes, restored.fileBytes), current.sizeText,
              current.propertiesText, 0});
    } catch (const std::bad_alloc&) {
        // Steps further along start from current's file, which the lost step would have given
        // back.
        DropAll(Stack(capture, back));
    }
    Trim();
    Changed();
}

void UndoHistory::Forget(const std::wstring& path) {
    const auto found = captures_.find(KeyOf(path));
    if (found == captures_.end()) return;
    // Dropping each entry takes its cost out of held_ before the capture is erased.
    for (std::deque<Entry>& stack : found->second.stacks) DropAll(stack);
    captures_.erase(found);
    Changed();
}

void UndoHistory::Clear() {
    captures_.clear();
    held_ = 0;
    Changed();
}

void UndoHistory::Changed() const {
    if (changed_) changed_();
}

void UndoHistory::Push(Capture& capture, HistoryStep step, Entry entry) {
    std::deque<Entry>& stack = Stack(capture, step);
    // One step over the whole budget would take every other step with it and
    // still not fit; the steps beyond it start from the file it would give back.
    if (entry.Cost() > budget_) {
        DropAll(stack);
        return;
    }
    // held_ may pass the budget here; Record and Move run Trim right after.
    held_ += entry.Cost();
    entry.order = nextOrder_++;
    stack.push_back(std::move(entry));
}

void UndoHistory::Drop(std::deque<Entry>& stack) {
    held_ -= stack.front().Cost();
    stack.pop_front();
}

void UndoHistory::DropAll(std::deque<Entry>& stack) {
    while (!stack.empty()) Drop(stack);
}

// Also removes the captures left without steps.
void UndoHistory::Trim() {
    // held_ above the budget means some entry is held, so the scan below finds one.
    while (held_ > budget_) {
        // The oldest far end of a stack, from a capture over its kept steps if there is one.
        std::deque<Entry>* oldest = nullptr;
        bool oldestOverKept = false;
        for (auto& [key, capture] : captures_) {
            const bool overKept = capture.Steps() > kStepsKept;
            for (std::deque<Entry>& stack : capture.stacks) {
                if (stack.empty()) continue;
                // A capture over kStepsKept wins whatever the orders: with A holding 25 steps and
                // B 3 steps with an older front, A's oldest goes first; otherwise the smaller
                // order, made earlier, goes.
                const bool better = !oldest || (overKept && !oldestOverKept) ||
                                    (overKept == oldestOverKept && stack.front().order < oldest->front().order);
                if (better) {
                    oldest = &stack;
                    oldestOverKept = overKept;
                }
            }
        }
        Drop(*oldest);
    }
    // This runs even when nothing was dropped, removing captures that Record created but could not
    // fill and any that Move or the drops emptied.
    std::erase_if(captures_, [](const auto& item) { return item.second.Steps() == 0; });
}

}  // namespace hsc
