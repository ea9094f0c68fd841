#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/UndoHistory.h"
#include "editor/UndoStep.h"
#include "image/BmpFile.h"
#include "image/Geometry.h"
#include "MixHash.h"

using namespace hsc;

namespace {

constexpr std::size_t kFileSize = 1000;
const std::wstring kFirst = L"C:\\Temp\\0.bmp";
const std::wstring kSecond = L"C:\\Temp\\1.bmp";

// A state of a capture told apart by its tag: its bytes and its texts carry
// it. The bytes are noise, so every step between two states of one size costs
// the same, and budgets are counted in steps.
std::wstring SizeText(int tag) {
    return std::wstring(4, static_cast<wchar_t>(0x100 + tag));
}
std::wstring PropertiesText(int tag) {
    return std::wstring(9, static_cast<wchar_t>(0x200 + tag));
}

std::vector<std::uint8_t> FileOf(int tag, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(hsc::testing::MixHash(static_cast<std::uint32_t>(tag * 7919 + i)));
    bytes[0] = static_cast<std::uint8_t>(tag);
    return bytes;
}

UndoSnapshot Snap(int tag, std::size_t size = kFileSize) {
    return {FileOf(tag, size), SizeText(tag), PropertiesText(tag)};
}

// The tag of a snapshot, checking that bytes and texts agree; -1 for none.
int TagOf(const std::optional<UndoSnapshot>& snapshot) {
    if (!snapshot) return -1;
    const int tag = snapshot->fileBytes.at(0);
    EXPECT_EQ(snapshot->fileBytes, FileOf(tag, snapshot->fileBytes.size()));
    EXPECT_EQ(snapshot->sizeText, SizeText(tag));
    EXPECT_EQ(snapshot->propertiesText, PropertiesText(tag));
    return tag;
}

// A capture as the library drives its history: edits record the state they
// leave, steps restore a state from the current one and then move.
struct Capture {
    UndoHistory& history;
    std::wstring path;
    UndoSnapshot current;

    Capture(UndoHistory& h, std::wstring p, int tag) : history(h), path(std::move(p)), current(Snap(tag)) {}

    void Edit(int tag, std::size_t size = kFileSize) {
        UndoSnapshot next = Snap(tag, size);
        history.Record(path, current, next.fileBytes);
        current = std::move(next);
    }
    // The tag the step leads to, -1 when there is none.
    int Step(HistoryStep step) {
        std::optional<UndoSnapshot> restored = history.Restore(path, step, current);
        if (!restored) return -1;
        history.Move(path, step, current, *restored);
        current = std::move(*restored);
        return TagOf(current);
    }
    int Undo() { return Step(HistoryStep::Undo); }
    int Redo() { return Step(HistoryStep::Redo); }
    // Undoes the capture to its oldest step; the tags restored, newest first.
    // The capture's history is then all redo steps.
    std::vector<int> UndoAll() {
        std::vector<int> tags;
        while (history.CanUndo(path)) tags.push_back(Undo());
        return tags;
    }
};

// What a step between two states of one size costs.
std::size_t StepCost() {
    UndoHistory history;
    Capture capture(history, kFirst, 0);
    capture.Edit(1);
    return history.Held();
}

std::size_t Budget(int steps) {
    return static_cast<std::size_t>(steps) * StepCost();
}

}  // namespace

TEST(UndoHistory, UndoAndRedoWalkTheStepsInOrder) {
    UndoHistory history;
    Capture first(history, kFirst, 1);
    EXPECT_FALSE(history.CanUndo(kFirst));
    EXPECT_EQ(first.Undo(), -1);
    // The capture went 1 -> 2 -> 3 -> 4 through three edits.
    for (int tag : {2, 3, 4}) first.Edit(tag);
    EXPECT_EQ(first.Undo(), 3);
    EXPECT_EQ(first.Undo(), 2);
    EXPECT_TRUE(history.CanRedo(kFirst));
    EXPECT_EQ(first.Redo(), 3);
    EXPECT_EQ(first.Redo(), 4);
    EXPECT_FALSE(history.CanRedo(kFirst));
    EXPECT_EQ(first.Redo(), -1);
    EXPECT_EQ(first.UndoAll(), (std::vector<int>{3, 2, 1}));
    // Restore shows what the step restores without taking it.
    EXPECT_EQ(TagOf(history.Restore(kFirst, HistoryStep::Redo, first.current)), 2);
    EXPECT_EQ(TagOf(history.Restore(kFirst, HistoryStep::Redo, first.current)), 2);
    EXPECT_EQ(first.Redo(), 2);
    // Another capture's history is its own.
    EXPECT_FALSE(history.CanUndo(kSecond));
    EXPECT_FALSE(history.CanRedo(kSecond));
}

TEST(UndoHistory, ANewEditClearsTheRedoStepsOfItsCaptureOnly) {
    UndoHistory history;
    Capture first(history, kFirst, 1), second(history, kSecond, 10);
    for (int tag : {2, 3}) first.Edit(tag);
    second.Edit(11);
    first.Undo();
    second.Undo();

    first.Edit(20);  // 2 edited into something new
    EXPECT_FALSE(history.CanRedo(kFirst));
    EXPECT_EQ(first.UndoAll(), (std::vector<int>{2, 1}));
    EXPECT_EQ(first.Redo(), 2);
    EXPECT_EQ(first.Redo(), 20);
    EXPECT_EQ(second.Redo(), 11);
}

TEST(UndoHistory, TheBudgetDropsTheOldestStepsAcrossCaptures) {
    UndoHistory history(Budget(3));
    Capture first(history, kFirst, 0), second(history, kSecond, 100);
    first.Edit(1);
    second.Edit(101);
    first.Edit(2);
    EXPECT_EQ(history.Held(), Budget(3));
    second.Edit(102);  // the step back to 0, the oldest, goes
    EXPECT_EQ(history.Held(), Budget(3));
    EXPECT_EQ(first.UndoAll(), (std::vector<int>{1}));
    // That undo kept the step to 2 as a redo step made now, newer than the step back to 100, which goes next.
    second.Edit(103);
    EXPECT_EQ(second.UndoAll(), (std::vector<int>{102, 101}));
    EXPECT_EQ(first.Redo(), 2);
    EXPECT_LE(history.Held(), Budget(3));
}

TEST(UndoHistory, EachCaptureKeepsItsLastStepsWhileAnotherOverflows) {
    constexpr int kept = static_cast<int>(UndoHistory::kStepsKept);
    UndoHistory history(Budget(kept + 2));
    // Two old steps of one capture, then many newer ones of another: the
    // other's oldest go, though the first capture's steps are older.
    Capture first(history, kFirst, 1), second(history, kSecond, 99);
    first.Edit(2);
    first.Edit(3);
    for (int tag = 100; tag < 100 + kept + 5; ++tag) second.Edit(tag);
    EXPECT_EQ(first.UndoAll(), (std::vector<int>{2, 1}));
    const std::vector<int> undone = second.UndoAll();
    ASSERT_EQ(undone.size(), std::size_t{kept});
    EXPECT_EQ(undone.front(), 100 + kept + 3);
    EXPECT_EQ(undone.back(), 104);
    // Once both are at their kept steps, the oldest step of all goes again.
    UndoHistory tight(Budget(kept));
    Capture third(tight, kFirst, 0), fourth(tight, kSecond, 99);
    for (int tag = 1; tag <= kept; ++tag) third.Edit(tag);
    for (int tag = 100; tag < 100 + kept; ++tag) fourth.Edit(tag);
    EXPECT_FALSE(tight.CanUndo(kFirst));
    EXPECT_EQ(fourth.UndoAll().size(), std::size_t{kept});
}

TEST(UndoHistory, ForgettingACaptureDropsItsWholeHistory) {
    UndoHistory history(Budget(4));
    Capture first(history, kFirst, 0), second(history, kSecond, 10);
    for (int tag : {1, 2, 3}) first.Edit(tag);
    first.Undo();
    second.Edit(11);
    history.Forget(L"c:\\temp\\0.BMP");
    EXPECT_FALSE(history.CanUndo(kFirst));
    EXPECT_FALSE(history.CanRedo(kFirst));
    EXPECT_EQ(history.Held(), Budget(1));
    // A new capture under the same name starts without steps, and the
    // room freed is there for new steps.
    Capture again(history, kFirst, 19);
    for (int tag : {20, 21, 22}) again.Edit(tag);
    EXPECT_EQ(again.UndoAll(), (std::vector<int>{21, 20, 19}));
    EXPECT_EQ(second.UndoAll(), (std::vector<int>{10}));
    history.Clear();
    EXPECT_EQ(history.Held(), 0u);
    EXPECT_FALSE(history.CanRedo(kFirst));
}

TEST(UndoHistory, AStepOverTheWholeBudgetIsNotKept) {
    UndoHistory history(Budget(3));
    Capture first(history, kFirst, 1), second(history, kSecond, 10);
    first.Edit(2);
    first.Edit(3, Budget(4));  // the way back to the small 2 is small
    second.Edit(11);
    // The undo restores, but the way again to the large 3 is not kept.
    EXPECT_EQ(first.Undo(), 2);
    EXPECT_FALSE(history.CanRedo(kFirst));
    EXPECT_EQ(first.Redo(), -1);
    // The edit of a large 4 into 5 is stored but cannot be undone; the older
    // steps, which start from 4, go with it; the other capture keeps its step.
    first.Edit(4, Budget(4));
    EXPECT_TRUE(history.CanUndo(kFirst));
    first.Edit(5);
    EXPECT_FALSE(history.CanUndo(kFirst));
    EXPECT_EQ(second.Undo(), 10);
    EXPECT_LE(history.Held(), Budget(3));
}

// A step is made from the file as the program wrote it; a file another
// program wrote since is not made into anything, and the capture's steps,
// which no longer lead to its states, go.
TEST(UndoHistory, AFileWrittenElsewhereEndsItsCapturesSteps) {
    UndoHistory history;
    Capture first(history, kFirst, 1), second(history, kSecond, 10);
    first.Edit(2);
    first.Edit(3);
    second.Edit(11);
    first.current = Snap(40);  // another program rewrote the file
    EXPECT_EQ(first.Undo(), -1);
    EXPECT_FALSE(history.CanUndo(kFirst));
    EXPECT_FALSE(history.CanRedo(kFirst));
    EXPECT_EQ(second.Undo(), 10);
}

TEST(UndoHistory, PathsAreComparedWithoutCase) {
    UndoHistory history;
    Capture capture(history, L"C:\\Users\\Me\\Temp\\Shot.BMP", 1);
    capture.Edit(2);
    EXPECT_TRUE(history.CanUndo(L"c:\\users\\me\\temp\\shot.bmp"));
    EXPECT_FALSE(history.CanUndo(L"c:\\users\\me\\temp\\shot2.bmp"));
    capture.path = L"C:\\USERS\\ME\\TEMP\\SHOT.BMP";
    EXPECT_EQ(capture.Undo(), 1);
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
        Capture capture(history, kFirst, 1);
        capture.Edit(2);
        UndoSnapshot& current = capture.current;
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
            capture.current = restored->snapshot;
            EXPECT_EQ(capture.Redo(), 2);
            continue;
        }
        EXPECT_ANY_THROW(TakeHistoryStep(history, kFirst, HistoryStep::Undo, current, decode, write));
        EXPECT_TRUE(written.empty());
        EXPECT_EQ(TagOf(current), 2);
        EXPECT_FALSE(history.CanRedo(kFirst));
        EXPECT_EQ(capture.Undo(), 1);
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
    // Nor does a step of a file written elsewhere.
    Capture capture(history, kFirst, 1);
    capture.Edit(3);
    EXPECT_FALSE(TakeHistoryStep(history, kFirst, HistoryStep::Undo, current, decode, write));
    EXPECT_FALSE(called);
    EXPECT_EQ(TagOf(current), 2);
}

// A step's picture read over the shown one of its size, or made in the memory
// of a picture of another size, is the file's picture, whatever that memory
// held; another size or a file that is not a bitmap is told before anything is read.
TEST(UndoStep, APictureOfTheShownSizeIsReadOverIt) {
    Image picture(13, 7);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = hsc::testing::MixHash(static_cast<std::uint32_t>(i)) & 0xFFFFFFu;
    for (const int depth : {24, 32}) {
        SCOPED_TRACE(depth);
        const std::vector<std::uint8_t> file = EncodeBmp(picture, depth);
        Image shown(13, 7, 0xABCDEF);
        ASSERT_TRUE(FitsPicture(file, shown));
        ReadPictureInto(file, shown);
        EXPECT_EQ(shown.pixels, picture.pixels);
        EXPECT_FALSE(FitsPicture(file, Image(7, 13)));
        for (const Size lent : {Size{7, 13}, Size{40, 40}, Size{0, 0}}) {
            const Image made = PictureOf(file, Image(lent.width, lent.height, 0xABCDEF));
            EXPECT_EQ(made.width, 13);
            EXPECT_EQ(made.height, 7);
            EXPECT_EQ(made.pixels, picture.pixels);
        }
    }
    EXPECT_THROW(FitsPicture(Snap(1).fileBytes, picture), BmpError);
}
