#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hsc {

// A capture as it was at one step of its history: its file's exact bytes, and
// the list texts that described that file (Size and Image Properties). The
// picture and the thumbnail are made again from the bytes; the Date column
// always tells when the file was last written, so it is not kept.
struct UndoSnapshot {
    std::vector<std::uint8_t> fileBytes;
    std::wstring sizeText;
    std::wstring propertiesText;

    // What holding it costs, counted against the history's budget.
    std::size_t Cost() const;
};

enum class HistoryStep { Undo, Redo };

// The undo and redo steps of every capture while the program runs, keyed by
// the capture's file path compared without case (a Windows file name). All
// steps share one memory budget; beyond it the oldest steps go, program-wide
// in the order they were made, first from captures holding more than
// kStepsKept steps, so each capture keeps its last kStepsKept while they fit.
// A snapshot larger than the whole budget is not kept.
class UndoHistory {
public:
    static constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;
    static constexpr std::size_t kStepsKept = 20;

    explicit UndoHistory(std::size_t budget = kDefaultBudget);

    // The capture before an edit that has just been stored; its redo steps go,
    // as they lead away from the new content.
    void Record(const std::wstring& path, UndoSnapshot before);
    // The snapshot the next undo or redo of the capture restores; null when
    // there is none. The caller restores it, then takes the step.
    const UndoSnapshot* Next(const std::wstring& path, HistoryStep step) const;
    // Moves one step: removes and returns Next(path, step), and keeps current
    // (the capture as it was until then) as the step back the other way.
    std::optional<UndoSnapshot> Take(const std::wstring& path, HistoryStep step, UndoSnapshot current);

    bool CanUndo(const std::wstring& path) const { return Next(path, HistoryStep::Undo) != nullptr; }
    bool CanRedo(const std::wstring& path) const { return Next(path, HistoryStep::Redo) != nullptr; }

    // The capture's history goes: it was deleted, or its file name starts a new capture.
    void Forget(const std::wstring& path);
    void Clear();

    // The cost of every snapshot held; never above the budget.
    std::size_t Held() const { return held_; }

private:
    struct Entry {
        UndoSnapshot snapshot;
        std::uint64_t order;
    };
    // Per step kind, back() is the next step; front() the oldest, the only one
    // that may go, so the steps left still follow each other.
    struct Capture {
        std::deque<Entry> stacks[2];
        std::size_t Steps() const { return stacks[0].size() + stacks[1].size(); }
    };

    static std::wstring KeyOf(const std::wstring& path);
    static std::deque<Entry>& Stack(Capture& capture, HistoryStep step);
    void Push(Capture& capture, HistoryStep step, UndoSnapshot snapshot);
    void Drop(std::deque<Entry>& stack);
    // Drops the oldest steps until the history fits its budget.
    void Trim();

    std::map<std::wstring, Capture> captures_;
    std::size_t budget_;
    std::size_t held_ = 0;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace hsc
