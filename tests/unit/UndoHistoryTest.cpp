#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/UndoHistory.h"
#include "editor/UndoStep.h"

using namespace hsc;

namespace {

constexpr std::size_t kFileSize = 1000;
const std::wstring kFirst = L"C:\\Temp\\0.bmp";
const std::wstring kSecond = L"C:\\Temp\\1.bmp";

// A snapshot told apart by its tag: its bytes and its texts carry it. Every
// snapshot of a size costs the same, so budgets are counted in snapshots.
std::wstring SizeText(int tag) {
    return std::wstring(4, static_cast<wchar_t>(0x100 + tag));
}
std::wstring PropertiesText(int tag) {
    return std::wstring(9, static_cast<wchar_t>(0x200 + tag));
}

UndoSnapshot Snap(int tag, std::size_t size = kFileSize) {
    return {std::vector<std::uint8_t>(size, static_cast<std::uint8_t>(tag)), SizeText(tag), PropertiesText(tag)};
}

// The tag of a snapshot, checking that bytes and texts agree; -1 for none.
int TagOf(const std::optional<UndoSnapshot>& snapshot) {
    if (!snapshot) return -1;
    const int tag = snapshot->fileBytes.at(0);
    EXPECT_EQ(snapshot->fileBytes, Snap(tag, snapshot->fileBytes.size()).fileBytes);
    EXPECT_EQ(snapshot->sizeText, SizeText(tag));
    EXPECT_EQ(snapshot->propertiesText, PropertiesText(tag));
    return tag;
}

// Undoes the capture to its oldest step; the tags restored, newest first.
// The capture's history is then all redo steps.
std::vector<int> UndoAll(UndoHistory& history, const std::wstring& path, int currentTag) {
    std::vector<int> tags;
    while (history.CanUndo(path)) {
        tags.push_back(TagOf(history.Take(path, HistoryStep::Undo, Snap(currentTag))));
        currentTag = tags.back();
    }
    return tags;
}

std::size_t Budget(int snapshots) {
    return static_cast<std::size_t>(snapshots) * Snap(0).Cost();
}

}  // namespace

TEST(UndoHistory, UndoAndRedoWalkTheStepsInOrder) {
    UndoHistory history;
    EXPECT_FALSE(history.CanUndo(kFirst));
    EXPECT_FALSE(history.Take(kFirst, HistoryStep::Undo, Snap(9)));
    // The capture went 1 -> 2 -> 3 -> 4 through three edits.
    for (int tag : {1, 2, 3}) history.Record(kFirst, Snap(tag));
    EXPECT_EQ(TagOf(history.Take(kFirst, HistoryStep::Undo, Snap(4))), 3);
    EXPECT_EQ(TagOf(history.Take(kFirst, HistoryStep::Undo, Snap(3))), 2);
    EXPECT_TRUE(history.CanRedo(kFirst));
    EXPECT_EQ(TagOf(history.Take(kFirst, HistoryStep::Redo, Snap(2))), 3);
    EXPECT_EQ(TagOf(history.Take(kFirst, HistoryStep::Redo, Snap(3))), 4);
    EXPECT_FALSE(history.CanRedo(kFirst));
    EXPECT_FALSE(history.Take(kFirst, HistoryStep::Redo, Snap(4)));
    EXPECT_EQ(UndoAll(history, kFirst, 4), (std::vector<int>{3, 2, 1}));
    // Next shows what the step restores without taking it.
    ASSERT_NE(history.Next(kFirst, HistoryStep::Redo), nullptr);
    EXPECT_EQ(history.Next(kFirst, HistoryStep::Redo)->fileBytes, Snap(2).fileBytes);
    EXPECT_EQ(TagOf(history.Take(kFirst, HistoryStep::Redo, Snap(1))), 2);
    // Another capture's history is its own.
    EXPECT_FALSE(history.CanUndo(kSecond));
    EXPECT_FALSE(history.CanRedo(kSecond));
}

TEST(UndoHistory, ANewEditClearsTheRedoStepsOfItsCaptureOnly) {
    UndoHistory history;
    for (int tag : {1, 2}) history.Record(kFirst, Snap(tag));
    history.Record(kSecond, Snap(10));
    history.Take(kFirst, HistoryStep::Undo, Snap(3));
    history.Take(kSecond, HistoryStep::Undo, Snap(11));

    history.Record(kFirst, Snap(20));  // 2 edited into something new
    EXPECT_FALSE(history.CanRedo(kFirst));
    EXPECT_EQ(UndoAll(history, kFirst, 21), (std::vector<int>{20, 1}));
    EXPECT_EQ(TagOf(history.Take(kSecond, HistoryStep::Redo, Snap(10))), 11);
}

TEST(UndoHistory, TheBudgetDropsTheOldestStepsAcrossCaptures) {
    UndoHistory history(Budget(3));
    history.Record(kFirst, Snap(1));
    history.Record(kSecond, Snap(2));
    history.Record(kFirst, Snap(3));
    EXPECT_EQ(history.Held(), Budget(3));
    history.Record(kSecond, Snap(4));  // 1, the oldest, goes
    EXPECT_EQ(history.Held(), Budget(3));
    EXPECT_EQ(UndoAll(history, kFirst, 5), (std::vector<int>{3}));
    // That undo kept 5 as a redo step made now, newer than kSecond's 2, which goes next.
    history.Record(kSecond, Snap(6));
    EXPECT_EQ(UndoAll(history, kSecond, 7), (std::vector<int>{6, 4}));
    EXPECT_EQ(TagOf(history.Take(kFirst, HistoryStep::Redo, Snap(3))), 5);
    EXPECT_LE(history.Held(), Budget(3));
}

TEST(UndoHistory, EachCaptureKeepsItsLastStepsWhileAnotherOverflows) {
    constexpr int kept = static_cast<int>(UndoHistory::kStepsKept);
    UndoHistory history(Budget(kept + 2));
    // Two old steps of one capture, then many newer ones of another: the
    // other's oldest go, though the first capture's steps are older.
    history.Record(kFirst, Snap(1));
    history.Record(kFirst, Snap(2));
    for (int tag = 100; tag < 100 + kept + 5; ++tag) history.Record(kSecond, Snap(tag));
    EXPECT_EQ(UndoAll(history, kFirst, 3), (std::vector<int>{2, 1}));
    const std::vector<int> second = UndoAll(history, kSecond, 0);
    ASSERT_EQ(second.size(), std::size_t{kept});
    EXPECT_EQ(second.front(), 100 + kept + 4);
    EXPECT_EQ(second.back(), 105);
    // Once both are at their kept steps, the oldest step of all goes again.
    UndoHistory tight(Budget(kept));
    for (int tag = 0; tag < kept; ++tag) tight.Record(kFirst, Snap(tag));
    for (int tag = 100; tag < 100 + kept; ++tag) tight.Record(kSecond, Snap(tag));
    EXPECT_FALSE(tight.CanUndo(kFirst));
    EXPECT_EQ(UndoAll(tight, kSecond, 0).size(), std::size_t{kept});
}

TEST(UndoHistory, ForgettingACaptureDropsItsWholeHistory) {
    UndoHistory history(Budget(4));
    for (int tag : {1, 2, 3}) history.Record(kFirst, Snap(tag));
    history.Take(kFirst, HistoryStep::Undo, Snap(4));
    history.Record(kSecond, Snap(10));
    history.Forget(L"c:\\temp\\0.BMP");
    EXPECT_FALSE(history.CanUndo(kFirst));
    EXPECT_FALSE(history.CanRedo(kFirst));
    EXPECT_EQ(history.Held(), Budget(1));
    // A new capture under the same name starts without steps, and the
    // room freed is there for new steps.
    for (int tag : {20, 21, 22}) history.Record(kFirst, Snap(tag));
    EXPECT_EQ(UndoAll(history, kFirst, 23), (std::vector<int>{22, 21, 20}));
    EXPECT_EQ(UndoAll(history, kSecond, 11), (std::vector<int>{10}));
    history.Clear();
    EXPECT_EQ(history.Held(), 0u);
    EXPECT_FALSE(history.CanRedo(kFirst));
}

TEST(UndoHistory, ASnapshotOverTheWholeBudgetIsNotKept) {
    UndoHistory history(Budget(3));
    for (int tag : {1, 2}) history.Record(kFirst, Snap(tag));
    history.Record(kSecond, Snap(10));
    history.Take(kFirst, HistoryStep::Undo, Snap(3));
    // The edit of 2 is stored but cannot be undone; its redo steps go, the older steps stay, and
    // the other capture keeps its step.
    history.Record(kFirst, Snap(2, Budget(4)));
    EXPECT_FALSE(history.CanRedo(kFirst));
    EXPECT_EQ(UndoAll(history, kFirst, 4), (std::vector<int>{1}));
    EXPECT_TRUE(history.CanUndo(kSecond));
    // An undo whose current picture is too big to keep still restores; it cannot be redone.
    EXPECT_EQ(TagOf(history.Take(kSecond, HistoryStep::Undo, Snap(11, Budget(4)))), 10);
    EXPECT_FALSE(history.CanRedo(kSecond));
    EXPECT_LE(history.Held(), Budget(3));
}

TEST(UndoHistory, PathsAreComparedWithoutCase) {
    UndoHistory history;
    history.Record(L"C:\\Users\\Me\\Temp\\Shot.BMP", Snap(1));
    EXPECT_TRUE(history.CanUndo(L"c:\\users\\me\\temp\\shot.bmp"));
    EXPECT_FALSE(history.CanUndo(L"c:\\users\\me\\temp\\shot2.bmp"));
    EXPECT_EQ(TagOf(history.Take(L"C:\\USERS\\ME\\TEMP\\SHOT.BMP", HistoryStep::Undo, Snap(2))), 1);
    EXPECT_TRUE(history.CanRedo(L"C:\\Users\\Me\\Temp\\Shot.BMP"));
}

// One step of the library, all or nothing: a decode that runs out of memory or
// finds a bad file, or a refused write, leaves the file unwritten (or written
// last), the history and the capture's current snapshot as they were, and
// hands back no picture; a step that succeeds hands back the decoded picture.
TEST(UndoStep, AFailedDecodeOrWriteMovesNothing) {
    enum class Fails { Nothing, DecodeMemory, DecodeFile, Write };
    for (Fails fails : {Fails::Nothing, Fails::DecodeMemory, Fails::DecodeFile, Fails::Write}) {
        SCOPED_TRACE(static_cast<int>(fails));
        UndoHistory history(Budget(10));
        history.Record(kFirst, Snap(1));
        UndoSnapshot current = Snap(2);
        std::vector<std::vector<std::uint8_t>> written;
        const auto decode = [&](const std::vector<std::uint8_t>& bytes) {
            if (fails == Fails::DecodeMemory) throw std::bad_alloc();
            if (fails == Fails::DecodeFile) throw std::runtime_error("not a bitmap");
            return Image(bytes.at(0), 3, 0x123456);
        };
        const auto write = [&](const std::vector<std::uint8_t>& bytes) {
            if (fails == Fails::Write) throw std::runtime_error("refused");
            written.push_back(bytes);
        };
        if (fails == Fails::Nothing) {
            const std::optional<RestoredStep> restored =
                TakeHistoryStep(history, kFirst, HistoryStep::Undo, current, decode, write);
            ASSERT_TRUE(restored);
            EXPECT_EQ(restored->picture.width, 1);
            EXPECT_EQ(TagOf(restored->snapshot), 1);
            EXPECT_EQ(written, std::vector<std::vector<std::uint8_t>>{Snap(1).fileBytes});
            EXPECT_FALSE(history.CanUndo(kFirst));
            EXPECT_EQ(TagOf(history.Take(kFirst, HistoryStep::Redo, Snap(1))), 2);
            continue;
        }
        EXPECT_ANY_THROW(TakeHistoryStep(history, kFirst, HistoryStep::Undo, current, decode, write));
        EXPECT_TRUE(written.empty());
        EXPECT_EQ(TagOf(current), 2);
        EXPECT_FALSE(history.CanRedo(kFirst));
        EXPECT_EQ(TagOf(history.Take(kFirst, HistoryStep::Undo, Snap(2))), 1);
    }
}

TEST(UndoStep, NoStepTouchesNothing) {
    UndoHistory history(Budget(10));
    UndoSnapshot current = Snap(2);
    bool called = false;
    const auto decode = [&](const std::vector<std::uint8_t>&) {
        called = true;
        return Image();
    };
    const auto write = [&](const std::vector<std::uint8_t>&) { called = true; };
    EXPECT_FALSE(TakeHistoryStep(history, kFirst, HistoryStep::Redo, current, decode, write));
    EXPECT_FALSE(called);
    EXPECT_EQ(TagOf(current), 2);
}
