#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "editor/FileChange.h"
#include "image/Image.h"

namespace hsc {

// A capture as it was at one step of its history: its file's exact bytes, and
// the list texts that described that file (Size and Image Properties). The
// picture and the thumbnail are made again from the bytes; the Date column
// always tells when the file was last written, so it is not kept.
struct UndoSnapshot {
    std::vector<std::uint8_t> fileBytes;
    std::wstring sizeText;
    std::wstring propertiesText;
};

enum class HistoryStep { Undo, Redo };

// The undo and redo steps of every capture while the program runs, keyed by
// the capture's file path compared without case (a Windows file name). A step
// holds no copy of a file, only how to make it from the file as it is when
// the step is taken (FileChange: an exact transform, the changed bytes
// compressed, or the new file compressed against the old), with the list
// texts it restores; so a step of a large capture costs about what the edit
// changed. All steps share one memory budget; beyond it the oldest steps go,
// program-wide in the order they were made, first from captures holding more
// than kStepsKept steps, so each capture keeps its last kStepsKept while they
// fit. A step larger than the whole budget is not kept, and as the steps
// beyond it start from the file it would have given back, they go with it.
class UndoHistory {
public:
    static constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;
    static constexpr std::size_t kStepsKept = 20;

    explicit UndoHistory(std::size_t budget = kDefaultBudget);

    // The capture before an edit that has just been stored, and the file the
    // edit wrote (with its picture, when at hand, so an exact transform is
    // found without reading the file); its redo steps go, as they lead away from the new content.
    void Record(const std::wstring& path, const UndoSnapshot& before, std::span<const std::uint8_t> after,
                const Image* afterPicture = nullptr);
    // The capture as the next undo or redo step leaves it, made from current
    // (the capture as it is now); nothing when there is no such step. When
    // current's file is not the one the step starts from (another program
    // wrote it since), the capture's steps lead nowhere any more and go.
    // The file restored is made in spare's memory when it fits.
    std::optional<UndoSnapshot> Restore(const std::wstring& path, HistoryStep step, const UndoSnapshot& current,
                                        std::vector<std::uint8_t> spare = {});
    // Moves one step once restored (what Restore gave) is the capture: the
    // step turns into the step back the other way, to current.
    void Move(const std::wstring& path, HistoryStep step, const UndoSnapshot& current, const UndoSnapshot& restored);

    bool CanUndo(const std::wstring& path) const { return Has(path, HistoryStep::Undo); }
    bool CanRedo(const std::wstring& path) const { return Has(path, HistoryStep::Redo); }

    // The capture's history goes: it was deleted, or its file name starts a new capture.
    void Forget(const std::wstring& path);
    void Clear();

    // Called after anything that may change what CanUndo or CanRedo answer.
    void OnChange(std::function<void()> changed) { changed_ = std::move(changed); }

    // The cost of every step held; never above the budget.
    std::size_t Held() const { return held_; }
    // The steps held for the capture (undo and redo).
    std::size_t Steps(const std::wstring& path) const;

private:
    struct Entry {
        FileChange change;  // from the capture's file to the one the step restores
        std::wstring sizeText;
        std::wstring propertiesText;
        std::uint64_t order;
        std::size_t Cost() const;
    };
    // Per step kind, back() is the next step; front() the oldest, the only one
    // that may go, so the steps left still follow each other.
    struct Capture {
        std::deque<Entry> stacks[2];
        std::size_t Steps() const { return stacks[0].size() + stacks[1].size(); }
    };

    static std::wstring KeyOf(const std::wstring& path);
    static std::deque<Entry>& Stack(Capture& capture, HistoryStep step);
    bool Has(const std::wstring& path, HistoryStep step) const;
    void Push(Capture& capture, HistoryStep step, Entry entry);
    void Drop(std::deque<Entry>& stack);
    void DropAll(std::deque<Entry>& stack);
    // Drops the oldest steps until the history fits its budget.
    void Trim();
    void Changed() const;

    std::map<std::wstring, Capture> captures_;
    std::size_t budget_;
    std::size_t held_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::function<void()> changed_;
};

}  // namespace hsc
