#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MixHash.h"
#include "editor/EditCanvas.h"
#include "editor/UndoHistory.h"
#include "image/BmpFile.h"
#include "image/Transforms.h"

using namespace hsc;
using hsc::testing::MixHash;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture drawn like a screen of a document or a web page: a coloured title
// bar, a grey side bar, lines of text in three tones of ink on white, and
// photographs (gradients under noise, which no lossless scheme shrinks much)
// on about a tenth of the page.
struct Page {
    static constexpr int kGlyphWidth = 8, kGlyphHeight = 12, kGlyphs = 64, kLine = 22;
    std::vector<std::uint32_t> glyphs;  // kGlyphs bitmaps of kGlyphWidth x kGlyphHeight tones

    Page() {
        static constexpr std::uint32_t kInk[] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                                 0xFFFFFF, 0xB0B0B0, 0x707070, 0x202020, 0x202020};
        for (std::uint32_t i = 0; i < kGlyphs * kGlyphWidth * kGlyphHeight; ++i)
            glyphs.push_back(kInk[MixHash(i + 77) % 10]);
    }

    // One line of text from x, glyph by glyph, as long as width.
    void Text(Image& p, int x, int y, int width, std::uint32_t seed) const {
        for (int g = 0; (g + 1) * kGlyphWidth <= width; ++g) {
            const std::uint32_t which = MixHash(seed * 131 + g) % (kGlyphs + 12);
            if (which >= kGlyphs) continue;  // a space
            for (int gy = 0; gy < kGlyphHeight && y + gy < p.height; ++gy)
                for (int gx = 0; gx < kGlyphWidth; ++gx)
                    p.At(x + g * kGlyphWidth + gx, y + gy) = glyphs[(which * kGlyphHeight + gy) * kGlyphWidth + gx];
        }
    }

    Image Draw(int width, int height) const {
        Image p(width, height, 0xFFFFFF);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < width; ++x) p.At(x, y) = 0x2B579A;
        for (int y = 48; y < height; ++y)
            for (int x = 0; x < 220; ++x) p.At(x, y) = 0xF3F3F3;
        const int photoEvery = 1600, photoWidth = 640, photoHeight = 360;
        for (int y = 60; y + kLine < height; y += kLine) {
            const bool besidePhoto = (y % photoEvery) < photoHeight + kLine;
            const int left = besidePhoto ? 240 + photoWidth + 20 : 240;
            const int width = static_cast<int>(MixHash(static_cast<std::uint32_t>(y)) % 400) + (p.width - left - 440);
            Text(p, left, y, width, static_cast<std::uint32_t>(y));
        }
        for (int top = 60; top + photoHeight <= height; top += photoEvery)
            for (int y = top; y < top + photoHeight; ++y)
                for (int x = 240; x < 240 + photoWidth; ++x) {
                    const std::uint32_t noise = MixHash(static_cast<std::uint32_t>(y * 7919 + x)) & 0x0F0F0F;
                    p.At(x, y) = Rgb((x - 240) * 200 / photoWidth, (y - top) * 200 / photoHeight, 120) + noise;
                }
        return p;
    }
};

std::uint64_t TestDigest(const Bytes& bytes) {
    std::uint64_t h = 1469598103934665603ull ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

struct State {
    std::uint64_t digest;
    std::size_t size;
    std::wstring sizeText;
};

// Edits a capture over and over as a person would (a text box, a colour
// balance of the whole picture, a crop that trims it, in turn), then undoes
// every step and redoes them all, checking each file byte for byte. Returns
// the steps the default budget held.
std::size_t EditUndoAndRedo(int width, int height, int edits) {
    const Page page;
    const std::wstring path = L"C:\\Temp\\capture.bmp";
    Image picture = page.Draw(width, height);
    UndoHistory history;
    UndoSnapshot current{EncodeBmp(picture, 24), L"0", L""};
    std::vector<State> states{{TestDigest(current.fileBytes), current.fileBytes.size(), current.sizeText}};
    std::size_t costs[3] = {};
    for (int edit = 1; edit <= edits; ++edit) {
        switch (edit % 3) {
            case 1: {  // a text box of three lines
                const int x = 300 + edit * 37 % 500, y = 100 + edit * 911 % (picture.height - 200);
                for (int line = 0; line < 3; ++line) page.Text(picture, x, y + line * Page::kLine, 400, edit * 10 + line);
                break;
            }
            case 2: ApplyColorBalance(picture, {edit % 2 ? 20 : -20, 10, 0, 0, 5}); break;
            case 0: picture = CopyArea(picture, {4, 6, picture.width - 3, picture.height - 5}); break;
        }
        UndoSnapshot next{EncodeBmp(picture, 24), std::to_wstring(edit), L""};
        const std::size_t held = history.Held();
        history.Record(path, current, next.fileBytes, &picture);
        costs[edit % 3] += history.Held() - held;
        current = std::move(next);
        states.push_back({TestDigest(current.fileBytes), current.fileBytes.size(), current.sizeText});
    }
    picture = Image();
    const std::size_t kept = history.Steps(path);
    std::printf("%d x %d: %zu of %d steps held in %.1f MB (text boxes %.2f MB, colour balances %.1f MB, crops %.1f MB; file %.1f MB)\n",
                width, height, kept, edits, history.Held() / 1048576.0, costs[1] / 1048576.0, costs[2] / 1048576.0,
                costs[0] / 1048576.0, states.front().size / 1048576.0);
    EXPECT_LE(history.Held(), UndoHistory::kDefaultBudget);

    const auto step = [&](HistoryStep kind, std::size_t expected) {
        std::optional<UndoSnapshot> restored = history.Restore(path, kind, current);
        ASSERT_TRUE(restored);
        const State& state = states[expected];
        ASSERT_EQ(restored->fileBytes.size(), state.size);
        ASSERT_EQ(TestDigest(restored->fileBytes), state.digest) << "state " << expected;
        ASSERT_EQ(restored->sizeText, state.sizeText);
        history.Move(path, kind, current, *restored);
        current = std::move(*restored);
    };
    const std::size_t last = states.size() - 1;
    for (std::size_t k = 1; k <= kept; ++k) step(HistoryStep::Undo, last - k);
    EXPECT_FALSE(history.CanUndo(path));
    for (std::size_t k = kept; k >= 1; --k) step(HistoryStep::Redo, last - k + 1);
    EXPECT_FALSE(history.CanRedo(path));
    EXPECT_LE(history.Held(), UndoHistory::kDefaultBudget);
    return kept;
}

}  // namespace

// Whole copies of a capture would hold 10 steps of a 3840 x 2160 capture and 2 of a
// 1920 x 20000 one within the budget; the steps as they are held keep every one of 21.
TEST(UndoStore, KeepsTwentyStepsOfLargeCapturesByteForByte) {
    for (const Size size : {Size{3840, 2160}, Size{1920, 20000}}) {
        SCOPED_TRACE(size.height);
        EXPECT_GE(EditUndoAndRedo(size.width, size.height, 21), UndoHistory::kStepsKept);
    }
}
