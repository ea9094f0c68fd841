#include "editor/UndoHistory.h"

#include <cwctype>
#include <utility>

namespace hsc {

std::size_t UndoSnapshot::Cost() const {
    return sizeof(UndoSnapshot) + fileBytes.size() + (sizeText.size() + propertiesText.size()) * sizeof(wchar_t);
}

UndoHistory::UndoHistory(std::size_t budget) : budget_(budget) {}

std::wstring UndoHistory::KeyOf(const std::wstring& path) {
    std::wstring key = path;
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
    return key;
}

std::deque<UndoHistory::Entry>& UndoHistory::Stack(Capture& capture, HistoryStep step) {
    return capture.stacks[step == HistoryStep::Undo ? 0 : 1];
}

void UndoHistory::Record(const std::wstring& path, UndoSnapshot before) {
    const std::wstring key = KeyOf(path);
    Capture& capture = captures_[key];
    std::deque<Entry>& redo = Stack(capture, HistoryStep::Redo);
    while (!redo.empty()) Drop(redo);
    Push(capture, HistoryStep::Undo, std::move(before));
    Trim();
}

const UndoSnapshot* UndoHistory::Next(const std::wstring& path, HistoryStep step) const {
    const auto found = captures_.find(KeyOf(path));
    if (found == captures_.end()) return nullptr;
    const std::deque<Entry>& stack = found->second.stacks[step == HistoryStep::Undo ? 0 : 1];
    return stack.empty() ? nullptr : &stack.back().snapshot;
}

std::optional<UndoSnapshot> UndoHistory::Take(const std::wstring& path, HistoryStep step, UndoSnapshot current) {
    const auto found = captures_.find(KeyOf(path));
    if (found == captures_.end() || Stack(found->second, step).empty()) return std::nullopt;
    std::deque<Entry>& from = Stack(found->second, step);
    UndoSnapshot taken = std::move(from.back().snapshot);
    from.pop_back();
    held_ -= taken.Cost();
    Push(found->second, step == HistoryStep::Undo ? HistoryStep::Redo : HistoryStep::Undo, std::move(current));
    Trim();
    return taken;
}

void UndoHistory::Forget(const std::wstring& path) {
    const auto found = captures_.find(KeyOf(path));
    if (found == captures_.end()) return;
    for (std::deque<Entry>& stack : found->second.stacks)
        while (!stack.empty()) Drop(stack);
    captures_.erase(found);
}

void UndoHistory::Clear() {
    captures_.clear();
    held_ = 0;
}

void UndoHistory::Push(Capture& capture, HistoryStep step, UndoSnapshot snapshot) {
    // One snapshot over the whole budget would take every other step with it
    // and still not fit.
    if (snapshot.Cost() > budget_) return;
    held_ += snapshot.Cost();
    Stack(capture, step).push_back({std::move(snapshot), nextOrder_++});
}

void UndoHistory::Drop(std::deque<Entry>& stack) {
    held_ -= stack.front().snapshot.Cost();
    stack.pop_front();
}

// Also removes the captures left without steps.
void UndoHistory::Trim() {
    while (held_ > budget_) {
        // The oldest far end of a stack, from a capture over its kept steps if there is one.
        std::deque<Entry>* oldest = nullptr;
        bool oldestOverKept = false;
        for (auto& [key, capture] : captures_) {
            const bool overKept = capture.Steps() > kStepsKept;
            for (std::deque<Entry>& stack : capture.stacks) {
                if (stack.empty()) continue;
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
    std::erase_if(captures_, [](const auto& item) { return item.second.Steps() == 0; });
}

}  // namespace hsc
