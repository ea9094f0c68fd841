#include "effects/TextGeometry.h"

#include <algorithm>
#include <array>

namespace hsc {
namespace {

// A coordinate of the figure: the inner frame's near edge (left or top) plus
// `steps` tail steps, or its far edge (right or bottom) less them.
struct Coord {
    bool far;
    int steps;
};
struct Vertex {
    Coord x, y;
};

enum Corner { TL, BL, BR, TR };

// One figure: the tail steps the box gives up on each side, then the tail's
// tip, its first base point, the corners in drawing order and its second base
// point. The plain box has no tail.
struct FigureShape {
    std::array<int, 4> boxSteps;  // left, top, right, bottom
    bool hasTail;
    Vertex tip, firstBase;
    std::array<Corner, 4> corners;
    Vertex secondBase;
};

constexpr Coord N(int steps) {
    return {false, steps};
}
constexpr Coord F(int steps) {
    return {true, steps};
}

constexpr std::array<FigureShape, kTextFigureCount> kFigures = {{
    {{0, 0, 0, 0}, false, {}, {}, {TL, BL, BR, TR}, {}},
    {{0, 1, 0, 0}, true, {N(0), N(0)}, {N(1), N(1)}, {TL, BL, BR, TR}, {N(2), N(1)}},
    {{0, 1, 0, 0}, true, {F(0), N(0)}, {N(4), N(1)}, {TL, BL, BR, TR}, {N(5), N(1)}},
    {{0, 0, 0, 1}, true, {N(0), F(0)}, {N(2), F(1)}, {BR, TR, TL, BL}, {N(1), F(1)}},
    {{0, 0, 0, 1}, true, {F(0), F(0)}, {N(5), F(1)}, {BR, TR, TL, BL}, {N(4), F(1)}},
    {{1, 0, 0, 0}, true, {N(0), N(0)}, {N(1), N(2)}, {BL, BR, TR, TL}, {N(1), N(1)}},
    {{1, 0, 0, 0}, true, {N(0), F(0)}, {N(1), N(4)}, {BL, BR, TR, TL}, {N(1), N(3)}},
    {{0, 0, 1, 0}, true, {F(0), N(0)}, {F(1), N(1)}, {TR, TL, BL, BR}, {F(1), N(2)}},
    {{0, 0, 1, 0}, true, {F(0), F(0)}, {F(1), N(3)}, {TR, TL, BL, BR}, {F(1), N(4)}},
}};

// The three points of a corner of box b, e the chamfer and k its middle point's inset.
void AppendCorner(std::vector<Point>& out, Corner corner, const Rect& b, int e, int k) {
    switch (corner) {
        case TL: out.insert(out.end(), {{b.left + e, b.top}, {b.left + k, b.top + k}, {b.left, b.top + e}}); break;
        case BL:
            out.insert(out.end(), {{b.left, b.bottom - e}, {b.left + k, b.bottom - k}, {b.left + e, b.bottom}});
            break;
        case BR:
            out.insert(out.end(), {{b.right - e, b.bottom}, {b.right - k, b.bottom - k}, {b.right, b.bottom - e}});
            break;
        case TR: out.insert(out.end(), {{b.right, b.top + e}, {b.right - k, b.top + k}, {b.right - e, b.top}}); break;
    }
}

}  // namespace

bool TextFigureFits(int left, int top, int right, int bottom) {
    return right - left - 2 * kTextFigureInset >= 1 && bottom - top - 2 * kTextFigureInset >= 1;
}

TextFigureGeometry ComputeTextFigure(int figureCode, bool round, int left, int top, int right, int bottom) {
    const int L = left + kTextFigureInset, T = top + kTextFigureInset;
    const int R = right - kTextFigureInset, B = bottom - kTextFigureInset;
    // Steps of the tail, rounded before they are multiplied.
    const int s = (R - L) / 6, t = (B - T) / 5;
    const int e = round ? 5 : 0, k = round ? 2 : 0;

    const FigureShape& shape = kFigures[figureCode >= 0 && figureCode < kTextFigureCount ? figureCode : 0];
    const auto at = [&](const Vertex& v) {
        return Point{v.x.far ? R - v.x.steps * s : L + v.x.steps * s, v.y.far ? B - v.y.steps * t : T + v.y.steps * t};
    };
    const Rect box{L + shape.boxSteps[0] * s, T + shape.boxSteps[1] * t, R - shape.boxSteps[2] * s,
                   B - shape.boxSteps[3] * t};

    TextFigureGeometry figure;
    if (shape.hasTail) figure.outline.insert(figure.outline.end(), {at(shape.tip), at(shape.firstBase)});
    for (const Corner corner : shape.corners) AppendCorner(figure.outline, corner, box, e, k);
    if (shape.hasTail) figure.outline.push_back(at(shape.secondBase));

    for (const Point& p : figure.outline) figure.shadow.push_back({p.x + kTextShadowOffset, p.y + kTextShadowOffset});
    const int inset = k + 3;
    figure.textRect = {box.left + inset, box.top + inset, box.right - inset, box.bottom - inset};
    return figure;
}

std::uint8_t TextMaskValue(int step) {
    const int p = std::clamp(step, 0, kTextMaxOpacityStep);
    const int v = 255 - p * 255 / kTextMaxOpacityStep;
    // The grey nearest to the colour (v, 0, 0) is v / 3, rounded.
    return static_cast<std::uint8_t>((v + 1) / 3);
}

std::wstring OpacityPercentText(int step) {
    return std::to_wstring(2 * std::clamp(step, 0, kTextMaxOpacityStep) + 50) + L"%";
}

}  // namespace hsc
