#include "capture/ScrollPlan.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace hsc {

namespace {

constexpr std::uint32_t kBlank = 0xFFFFFF;

class Planner {
public:
    void CheckStop(int width, int height) { Push(Sized(ScrollOp::CheckStop, width, height)); }
    void LineDown(int viewTop) { Push(Scrolled(ScrollOp::LineDown, 0, viewTop)); }
    void ScrollTo(int position, int viewTop) { Push(Scrolled(ScrollOp::ScrollTo, position, viewTop)); }
    void Resize(int width, int height) {
        Push(Sized(ScrollOp::Resize, width, height));
        size_ = {width, height};
    }
    // The result grows to take a copy, never shrinks for one.
    void GrowTo(int height) {
        if (height > size_.height) Resize(size_.width, height);
    }
    void Copy(const StripCopy& copy) {
        ScrollStep step;
        step.op = ScrollOp::Copy;
        step.copy = copy;
        Push(step);
    }
    ScrollPlan Finish() {
        plan_.result = size_;
        return std::move(plan_);
    }

private:
    static ScrollStep Sized(ScrollOp op, int width, int height) {
        ScrollStep step;
        step.op = op;
        step.width = width;
        step.height = height;
        return step;
    }
    static ScrollStep Scrolled(ScrollOp op, int position, int viewTop) {
        ScrollStep step;
        step.op = op;
        step.position = position;
        step.viewTop = viewTop;
        return step;
    }
    void Push(const ScrollStep& step) { plan_.steps.push_back(step); }

    ScrollPlan plan_;
    Size size_;
};

void AddFirstPage(Planner& planner, const Rect& source) {
    planner.Resize(source.Width(), source.Height());
    planner.Copy({source.left, source.top, 0, 0, source.Width(), source.Height()});
}

}  // namespace

Rect ScrollSource(const Rect& windowRect, const Rect& clientOnScreen) {
    const int left = clientOnScreen.left - windowRect.left;
    const int top = clientOnScreen.top - windowRect.top;
    return {left, top, left + clientOnScreen.Width(), top + clientOnScreen.Height()};
}

ScrollPlan PlanFirstPage(const Rect& source) {
    Planner planner;
    AddFirstPage(planner, source);
    return planner.Finish();
}

ScrollPlan PlanWindowScroll(const WindowScrollInput& input) {
    Planner planner;
    AddFirstPage(planner, input.source);
    int range = input.range;
    int page = std::max(input.page, 0);
    int step = input.step;
    // Nothing to scroll, or a window that does not move on a line-down: the first page is all.
    if (range <= page || step <= 0) return planner.Finish();

    const int cw = input.source.Width();
    const int ch = input.source.Height();
    const int left = input.source.left;
    int top = input.source.top;
    if (step == 1) {
        // A window that scrolls by lines: a line is taken as 16 pixels, below a header.
        step = kLinePixels;
        page *= kLinePixels;
        range *= kLinePixels;
        top += kLineHeaderRows;
    }

    // Each strip is the line that has just scrolled to the top, at its place in the document.
    const int strips = (range - page) / step;
    for (int k = 1; k <= strips; ++k) {
        planner.CheckStop(cw, k == 1 ? ch : k * step);
        planner.LineDown(k * step);
        planner.Resize(cw, ch + k * step);
        planner.Copy({left, top, 0, k * step, cw, step});
    }

    // The rest of the page now in view, below its first strip.
    const int wholeStrips = page / step;
    for (int j = 1; j < wholeStrips; ++j) {
        planner.GrowTo((strips + j + 1) * step);
        planner.Copy({left, top + j * step, 0, (strips + j) * step, cw, step});
    }
    const int pageRest = page % step;
    if (pageRest > 0) {
        planner.GrowTo(strips * step + page);
        planner.Copy({left, top + wholeStrips * step, 0, (strips + wholeStrips) * step, cw, pageRest});
    }

    // One more line-down reaches the end; its last d rows complete the document.
    planner.Resize(cw, range);
    planner.LineDown(range - page);
    const int tail = range - (strips * step + page);
    if (tail > 0) planner.Copy({left, top + page - tail, 0, range - tail, cw, tail});
    return planner.Finish();
}

ScrollPlan PlanBrowserScroll(const BrowserScrollInput& input) {
    Planner planner;
    AddFirstPage(planner, input.source);
    const int docWidth = input.scrollWidth;
    const int docHeight = input.scrollHeight;
    if (docHeight < input.clientBottom) return planner.Finish();

    // Scroll bars take room from the visible area only when the document overflows that way.
    const int rightAllowance = (docHeight > input.clientBottom ? input.verticalArrowHeight : 0) + kBrowserMargin;
    const int bottomAllowance = (docWidth > input.clientRight ? input.verticalBarWidth : 0) + kBrowserMargin;
    const int width = std::max(input.clientRight - kBrowserMargin - rightAllowance, 0);
    const int height = input.clientBottom - kBrowserMargin - bottomAllowance;
    // Without a visible row there is nothing to page with; the first page stays.
    if (height <= 0) return planner.Finish();

    planner.Resize(docWidth, docHeight);
    planner.Copy({kBrowserMargin, kBrowserMargin, 0, 0, width, height});
    const int pages = (docHeight - height) / height;
    for (int i = 1; i <= pages; ++i) {
        planner.CheckStop(width, i * height);
        planner.ScrollTo(i * height, i * height);
        planner.Copy({kBrowserMargin, kBrowserMargin, 0, i * height, width, height});
    }
    const int rest = (docHeight - height) % height;
    if (rest != 0) {
        // Scrolled to the end, the document's last rows are at the bottom of the view.
        planner.ScrollTo(docHeight, docHeight - height);
        planner.Copy({kBrowserMargin, kBrowserMargin + height - rest, 0, docHeight - rest, width, rest});
    }
    return planner.Finish();
}

Size StoppedResultSize(const ScrollPlan& plan, int strips) {
    int seen = 0;
    for (const ScrollStep& step : plan.steps) {
        if (step.op != ScrollOp::CheckStop) continue;
        if (seen++ == strips) return {step.width, step.height};
    }
    return plan.result;
}

Image RunScrollPlan(const ScrollPlan& plan, ScrollDriver& driver) {
    Image result;
    std::optional<Image> picture;  // grabbed once per scroll position, when first needed
    for (const ScrollStep& step : plan.steps) {
        switch (step.op) {
            case ScrollOp::CheckStop:
                if (!driver.KeepScrolling()) {
                    ResizeKeeping(result, step.width, step.height);
                    return result;
                }
                break;
            case ScrollOp::LineDown:
            case ScrollOp::ScrollTo:
                driver.Scroll(step);
                picture.reset();
                break;
            case ScrollOp::Resize: ResizeKeeping(result, step.width, step.height); break;
            case ScrollOp::Copy:
                if (!picture) picture = driver.Picture();
                CopyStrip(*picture, result, step.copy);
                break;
        }
    }
    return result;
}

void ResizeKeeping(Image& image, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == image.width && height == image.height) return;
    if (width == image.width) {
        // Rows are contiguous, so a change of height alone keeps them in place;
        // the vector's growth keeps a strip-by-strip capture linear in its size.
        image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kBlank);
        image.height = height;
        return;
    }
    Image resized(width, height, kBlank);
    const int keepWidth = std::min(width, image.width);
    const int keepHeight = std::min(height, image.height);
    for (int y = 0; y < keepHeight; ++y) std::copy_n(image.Row(y), keepWidth, resized.Row(y));
    image = std::move(resized);
}

void CopyStrip(const Image& from, Image& to, const StripCopy& copy) {
    const int firstColumn = std::max({0, -copy.sourceLeft, -copy.destLeft});
    const int endColumn = std::min({copy.width, from.width - copy.sourceLeft, to.width - copy.destLeft});
    if (endColumn <= firstColumn) return;
    const int firstRow = std::max({0, -copy.sourceTop, -copy.destTop});
    const int endRow = std::min({copy.rows, from.height - copy.sourceTop, to.height - copy.destTop});
    for (int r = firstRow; r < endRow; ++r)
        std::copy_n(from.Row(copy.sourceTop + r) + copy.sourceLeft + firstColumn, endColumn - firstColumn,
                    to.Row(copy.destTop + r) + copy.destLeft + firstColumn);
}

}  // namespace hsc
