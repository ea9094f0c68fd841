#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "capture/ScrollPlan.h"

using namespace hsc;

namespace {

constexpr std::uint32_t kJunk = 0x123456;  // frame, header and margins of the simulated windows

std::uint32_t DocPixel(int x, int y) {
    return static_cast<std::uint32_t>(y * 4099 + x * 7 + 1) & 0xFFFFFF;
}

Image Document(int width, int height) {
    Image doc(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) doc.At(x, y) = DocPixel(x, y);
    return doc;
}

std::uint32_t HeaderPixel(int x, int y) {
    return 0xAA0000u + static_cast<std::uint32_t>(y * 256 + x % 256);
}

// Number of the first row (from `from`) where two pictures differ in the given columns, or -1.
int FirstDifferentRow(const Image& a, const Image& b, int columns, int from = 0) {
    for (int y = from; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < columns; ++x)
            if (a.At(x, y) != b.At(x, y)) return y;
    return -1;
}

// The stop checks answer "go on" this many times, then "stop".
struct StopAfter {
    int checks = 1 << 30;
    int asked = 0;
    bool Next() { return asked++ < checks; }
};

// A window with a vertical scroll bar: its device context shows the client
// area at `source`, optionally a header, and below it the document from the
// scroll position on. A line-down moves by `linePixels` up to the last position.
class ListWindow : public ScrollDriver {
public:
    ListWindow(const Image& doc, Rect source, int header, int linePixels, int lastPosition)
        : doc_(doc), source_(source), header_(header), linePixels_(linePixels), lastPosition_(lastPosition) {}

    bool KeepScrolling() override { return stop.Next(); }
    void Scroll(const ScrollStep& step) override {
        EXPECT_EQ(step.op, ScrollOp::LineDown);
        position_ = std::min(position_ + linePixels_, lastPosition_);
        EXPECT_EQ(step.viewTop, position_);
        ++scrolls;
    }
    Image Picture() override {
        Image picture(source_.right + 5, source_.bottom + 9, kJunk);
        for (int y = 0; y < source_.Height(); ++y)
            for (int x = 0; x < source_.Width(); ++x) {
                const int docRow = position_ + y - header_;
                std::uint32_t& pixel = picture.At(source_.left + x, source_.top + y);
                if (y < header_)
                    pixel = HeaderPixel(x, y);
                else if (docRow < doc_.height)
                    pixel = doc_.At(x, docRow);
            }
        return picture;
    }

    StopAfter stop;
    int scrolls = 0;

private:
    const Image& doc_;
    Rect source_;
    int header_, linePixels_, lastPosition_;
    int position_ = 0;
};

// A browser document: the view shows the document from its scroll position
// in the visible area, two pixels in from the client's top-left corner; a
// scroll beyond the end stops where the last row is at the bottom of the view.
class BrowserWindow : public ScrollDriver {
public:
    BrowserWindow(const Image& doc, int clientRight, int clientBottom, int visibleWidth, int visibleHeight)
        : doc_(doc), right_(clientRight), bottom_(clientBottom), width_(visibleWidth), height_(visibleHeight) {}

    bool KeepScrolling() override { return stop.Next(); }
    void Scroll(const ScrollStep& step) override {
        EXPECT_EQ(step.op, ScrollOp::ScrollTo);
        top_ = std::min(step.position, doc_.height - height_);
        EXPECT_EQ(step.viewTop, top_);
        positions.push_back(step.position);
    }
    Image Picture() override {
        Image picture(right_, bottom_, kJunk);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) picture.At(2 + x, 2 + y) = doc_.At(x, top_ + y);
        return picture;
    }

    StopAfter stop;
    std::vector<int> positions;

private:
    const Image& doc_;
    int right_, bottom_, width_, height_;
    int top_ = 0;
};

std::vector<ScrollStep> StepsOf(const ScrollPlan& plan, ScrollOp op) {
    std::vector<ScrollStep> steps;
    for (const auto& step : plan.steps)
        if (step.op == op) steps.push_back(step);
    return steps;
}

}  // namespace

TEST(ScrollPlan, PixelWindowIsJoinedIntoTheWholeDocument) {
    struct Case {
        int step, page, range;
        int strips, pageStrips, pageRest, tail;
    } cases[] = {
        {20, 400, 1000, 30, 19, 0, 0},    // the worked example: 1000 rows, no remainder
        {30, 400, 1015, 20, 12, 10, 15},  // a page that is no whole number of steps, and a tail
        {20, 400, 410, 0, 19, 0, 10},     // less than a step to scroll: the page, then the tail
        {7, 400, 401, 0, 56, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << c.step << " P " << c.page << " R " << c.range);
        const int cw = 64;
        const Rect source{4, 30, 4 + cw, 30 + c.page};  // the client area below a title bar
        const Image doc = Document(cw, c.range);
        ScrollPlan plan = PlanWindowScroll({c.range, c.page, c.step, source});
        EXPECT_EQ(plan.result, (Size{cw, c.range}));

        std::vector<ScrollStep> lineDowns = StepsOf(plan, ScrollOp::LineDown);
        ASSERT_EQ(lineDowns.size(), std::size_t(c.strips + 1));
        for (int k = 1; k <= c.strips; ++k) EXPECT_EQ(lineDowns[k - 1].viewTop, k * c.step);
        EXPECT_EQ(lineDowns.back().viewTop, c.range - c.page);
        EXPECT_EQ(StepsOf(plan, ScrollOp::CheckStop).size(), std::size_t(c.strips));

        std::vector<ScrollStep> copies = StepsOf(plan, ScrollOp::Copy);
        const std::size_t expected = 1 + c.strips + c.pageStrips + (c.pageRest ? 1 : 0) + (c.tail ? 1 : 0);
        ASSERT_EQ(copies.size(), expected);
        EXPECT_EQ(copies[0].copy, (StripCopy{4, 30, 0, 0, cw, c.page}));  // the first page
        if (c.tail) {
            EXPECT_EQ(copies.back().copy, (StripCopy{4, 30 + c.page - c.tail, 0, c.range - c.tail, cw, c.tail}));
        }

        ListWindow window(doc, source, 0, c.step, c.range - c.page);
        Image result = RunScrollPlan(plan, window);
        EXPECT_EQ(window.scrolls, c.strips + 1);
        ASSERT_EQ(result.width, cw);
        ASSERT_EQ(result.height, c.range);
        EXPECT_EQ(FirstDifferentRow(result, doc, cw), -1);
    }
}

TEST(ScrollPlan, ListScrollingByLinesIsTakenBelowItsHeader) {
    // 50 items, 20 to a page, a line-down moves one item: 800 rows with a page of 320.
    const int cw = 200;
    const Rect source{2, 2, 2 + cw, 2 + kLineHeaderRows + 320};
    const Image doc = Document(cw, 800);
    ScrollPlan plan = PlanWindowScroll({50, 20, 1, source});
    EXPECT_EQ(plan.result, (Size{cw, 800}));

    std::vector<ScrollStep> copies = StepsOf(plan, ScrollOp::Copy);
    EXPECT_EQ(copies[0].copy, (StripCopy{2, 2, 0, 0, cw, source.Height()}));  // the first page is the whole client
    EXPECT_EQ(copies[1].copy, (StripCopy{2, 2 + 17, 0, 16, cw, 16}));         // strips start 17 rows lower
    EXPECT_EQ(StepsOf(plan, ScrollOp::LineDown).size(), 31u);                 // (800 - 320) / 16 strips and one more
    EXPECT_EQ(copies.size(), 1u + 30u + 19u);

    ListWindow window(doc, source, kLineHeaderRows, 16, 480);
    Image result = RunScrollPlan(plan, window);
    ASSERT_EQ(result.height, 800);
    // The top line stays behind the header; from row 16 on the result is the list.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(result.At(5, y), HeaderPixel(5, y)) << y;
    EXPECT_EQ(FirstDifferentRow(result, doc, cw, 16), -1);
}

TEST(ScrollPlan, StopCutsTheResultToWhatWasCopied) {
    const int cw = 40;
    const Rect source{0, 0, cw, 400};
    const Image doc = Document(cw, 1000);
    const ScrollPlan plan = PlanWindowScroll({1000, 400, 20, source});
    struct Case {
        int strips;  // strips copied before the stop
        Size size;
    } cases[] = {
        {0, {cw, 400}},                     // stopped before the first strip: the first page
        {1, {cw, 40}},                      // the bottom of strip 1 cuts into the first page
        {5, {cw, 120}},                     // 6 x a
        {29, {cw, 600}}, {30, {cw, 1000}},  // after the last strip nothing stops it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stopped after " << c.strips);
        EXPECT_EQ(StoppedResultSize(plan, c.strips), c.size);
        ListWindow window(doc, source, 0, 20, 600);
        window.stop.checks = c.strips;
        Image result = RunScrollPlan(plan, window);
        EXPECT_EQ((Size{result.width, result.height}), c.size);
        EXPECT_EQ(window.scrolls, c.strips == 30 ? 31 : c.strips);
        EXPECT_EQ(FirstDifferentRow(result, doc, cw), -1);
    }
}

TEST(ScrollPlan, WindowsThatCannotScrollDeliverTheFirstPage) {
    struct Case {
        int range, page, step;
    } cases[] = {
        {1000, 400, 0},                   // the position does not move on a line-down
        {1000, 400, -3}, {400, 400, 20},  // content no longer than the page
        {300, 400, 20},  {10, 20, 1},     // a short list: lines are not converted
    };
    const Rect source{8, 31, 208, 131};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << " " << c.page << " " << c.step);
        ScrollPlan plan = PlanWindowScroll({c.range, c.page, c.step, source});
        EXPECT_EQ(plan.result, (Size{200, 100}));
        ASSERT_EQ(plan.steps.size(), 2u);
        EXPECT_EQ(plan.steps[0].op, ScrollOp::Resize);
        EXPECT_EQ((Size{plan.steps[0].width, plan.steps[0].height}), (Size{200, 100}));
        EXPECT_EQ(plan.steps[1].copy, (StripCopy{8, 31, 0, 0, 200, 100}));
    }
    EXPECT_EQ(PlanFirstPage(source).steps, PlanWindowScroll({1000, 400, 0, source}).steps);
}

TEST(ScrollPlan, BrowserDocumentPagesAndRemainder) {
    // 3000 rows tall, visible height 696: pages at 696, 1392, 2088, then 216 rows from the end.
    const int right = 300, bottom = 700, arrow = 17, bar = 16;
    const Image doc = Document(right, 3000);
    BrowserScrollInput input{{0, 0, right, bottom}, right, bottom, right, 3000, arrow, bar};
    ScrollPlan plan = PlanBrowserScroll(input);
    const int w = right - 2 - (arrow + 2), b = bottom - 2 - 2;
    ASSERT_EQ(b, 696);
    EXPECT_EQ(plan.result, (Size{right, 3000}));

    std::vector<int> positions, viewTops;
    for (const auto& step : StepsOf(plan, ScrollOp::ScrollTo)) {
        positions.push_back(step.position);
        viewTops.push_back(step.viewTop);
    }
    EXPECT_EQ(positions, (std::vector<int>{696, 1392, 2088, 3000}));
    EXPECT_EQ(viewTops, (std::vector<int>{696, 1392, 2088, 2304}));
    std::vector<ScrollStep> copies = StepsOf(plan, ScrollOp::Copy);
    ASSERT_EQ(copies.size(), 6u);
    EXPECT_EQ(copies[1].copy, (StripCopy{2, 2, 0, 0, w, b}));
    EXPECT_EQ(copies[5].copy, (StripCopy{2, 2 + 696 - 216, 0, 2784, w, 216}));

    BrowserWindow window(doc, right, bottom, w, b);
    Image result = RunScrollPlan(plan, window);
    EXPECT_EQ(window.positions, positions);
    ASSERT_EQ(result.width, right);
    ASSERT_EQ(result.height, 3000);
    EXPECT_EQ(FirstDifferentRow(result, doc, w), -1);
    // Right of the visible width only the first page reached; below it the result is blank.
    EXPECT_EQ(result.At(w + 3, 1000), 0xFFFFFFu);

    // Esc during the second page's wait: the next check stops at two pages, visible width only.
    BrowserWindow stopped(doc, right, bottom, w, b);
    stopped.stop.checks = 1;
    result = RunScrollPlan(plan, stopped);
    EXPECT_EQ((Size{result.width, result.height}), (Size{w, 2 * b}));
    EXPECT_EQ(StoppedResultSize(plan, 1), (Size{w, 2 * b}));
    EXPECT_EQ(FirstDifferentRow(result, doc, w), -1);
}

TEST(ScrollPlan, BrowserMarginsAndShortDocuments) {
    struct Case {
        int right, bottom, docWidth, docHeight;
        bool paged;
        int visibleWidth, visibleHeight;
    } cases[] = {
        // A wide and tall document: both scroll bars take their room.
        {500, 400, 900, 1000, true, 500 - 2 - 19, 400 - 2 - 22},
        // Exactly as tall as the client: no vertical bar, still paged.
        {500, 400, 500, 400, true, 500 - 2 - 2, 400 - 2 - 2},
        {500, 400, 500, 399, false, 0, 0},  // shorter than the client: the first page
        {500, 4, 900, 1000, false, 0, 0},   // no visible row to page with
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.docWidth << " x " << c.docHeight);
        const Rect client{0, 0, c.right, c.bottom};
        ScrollPlan plan = PlanBrowserScroll({client, c.right, c.bottom, c.docWidth, c.docHeight, 17, 20});
        if (!c.paged) {
            EXPECT_EQ(plan.steps, PlanFirstPage(client).steps);
            continue;
        }
        EXPECT_EQ(plan.result, (Size{c.docWidth, c.docHeight}));
        const StripCopy visible = StepsOf(plan, ScrollOp::Copy)[1].copy;
        EXPECT_EQ(visible, (StripCopy{2, 2, 0, 0, c.visibleWidth, c.visibleHeight}));
        const int b = c.visibleHeight;
        EXPECT_EQ(StepsOf(plan, ScrollOp::CheckStop).size(), std::size_t((c.docHeight - b) / b));
        const Image doc = Document(c.docWidth, c.docHeight);
        BrowserWindow window(doc, c.right, c.bottom, c.visibleWidth, b);
        Image result = RunScrollPlan(plan, window);
        EXPECT_EQ(FirstDifferentRow(result, doc, c.visibleWidth), -1);
    }
}

TEST(ScrollPlan, ResizeAndCopyKeepToBothPictures) {
    Image tall = Document(3, 5);
    ResizeKeeping(tall, 3, 2);
    ResizeKeeping(tall, 3, 4);  // a change of height alone
    ASSERT_EQ(tall.pixels.size(), 12u);
    EXPECT_EQ(tall.At(2, 1), DocPixel(2, 1));
    EXPECT_EQ(tall.At(0, 2), 0xFFFFFFu);  // cut rows do not come back

    Image image(3, 2, 7);
    ResizeKeeping(image, 4, 3);
    EXPECT_EQ(image.At(2, 1), 7u);
    EXPECT_EQ(image.At(3, 1), 0xFFFFFFu);
    EXPECT_EQ(image.At(0, 2), 0xFFFFFFu);
    ResizeKeeping(image, 2, -5);
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.width, 2);

    const Image from = Document(10, 10);
    struct Case {
        StripCopy copy;
        int copied;  // pixels that arrive
    } cases[] = {
        {{0, 0, 0, 0, 10, 10}, 64},  // larger than the target
        {{-3, -2, 0, 0, 8, 8}, 30},  // source starts outside: columns 3.., rows 2..
        {{5, 5, 4, 4, 10, 10}, 16},  // both end outside
        {{0, 0, -6, 0, 8, 8}, 16},   // target starts outside
        {{0, 0, 0, 0, 0, 5}, 0},    {{20, 0, 0, 0, 5, 5}, 0},
    };
    for (const auto& c : cases) {
        Image to(8, 8, 0);
        CopyStrip(from, to, c.copy);
        int copied = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                if (to.At(x, y) == 0) continue;
                ++copied;
                const StripCopy& k = c.copy;
                EXPECT_EQ(to.At(x, y), from.At(x - k.destLeft + k.sourceLeft, y - k.destTop + k.sourceTop));
            }
        EXPECT_EQ(copied, c.copied) << c.copy.sourceLeft << "," << c.copy.sourceTop << " -> " << c.copy.destLeft;
    }
}

TEST(ScrollPlan, SourceIsTheClientAreaInTheWindowsOwnCoordinates) {
    EXPECT_EQ(ScrollSource({100, 50, 500, 450}, {108, 81, 492, 442}), (Rect{8, 31, 392, 392}));
    EXPECT_EQ(ScrollSource({-8, -8, 1288, 808}, {0, 23, 1280, 800}), (Rect{8, 31, 1288, 808}));
}
