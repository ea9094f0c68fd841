#include "recording/CornerMarks.h"

#include <algorithm>

namespace hsc {
namespace {

constexpr int kBorder = 8;  // the window reaches this far round the recorded rectangle
constexpr int kArm = 24;    // arms of the left and top corners end here

struct Span {
    int from;
    int to;
};

// The stretches along one side of the window that keep their marks: up to the
// arm of the first corner and from the arm of the second, or the whole side
// when the two arms meet.
std::vector<Span> KeptSpans(int recorded, int window) {
    const int secondArm = recorded - 11;
    if (secondArm <= kArm) return {{0, window}};
    return {{0, kArm}, {secondArm, window}};
}

}  // namespace

std::vector<Rect> Subtract(const Rect& a, const Rect& b) {
    const Rect cut = Intersection(a, b);
    if (cut.Empty()) return a.Empty() ? std::vector<Rect>{} : std::vector<Rect>{a};
    std::vector<Rect> parts = {{a.left, a.top, a.right, cut.top},
                               {a.left, cut.bottom, a.right, a.bottom},
                               {a.left, cut.top, cut.left, cut.bottom},
                               {cut.right, cut.top, a.right, cut.bottom}};
    std::erase_if(parts, [](const Rect& r) { return r.Empty(); });
    return parts;
}

CornerMarks CornerMarksFor(int x, int y, int w, int h) {
    CornerMarks marks;
    marks.window = {x - kBorder, y - kBorder, x + w + kBorder, y + h + kBorder};
    const int width = marks.window.Width();
    const int height = marks.window.Height();
    const Rect inside{kBorder, kBorder, w + kBorder + 1, h + kBorder + 1};
    for (const Span& rows : KeptSpans(h, height)) {
        for (const Span& columns : KeptSpans(w, width)) {
            for (const Rect& piece : Subtract({columns.from, rows.from, columns.to, rows.to}, inside))
                marks.pieces.push_back(piece);
        }
    }
    return marks;
}

}  // namespace hsc
