#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/TextGeometry.h"

using namespace hsc;

namespace {

// The figures as the drawing table gives them, in its own notation: a
// coordinate is an edge of the inner frame (L, T, R, B) plus or less a
// multiple of the tail steps s = W / 6 and t = H / 5; "TL", "BL", "BR" and "TR"
// stand for the box's corner triples.
struct FigureRow {
    int code;
    const char* box[4];
    std::vector<std::string> vertices;
};

const FigureRow kTable[] = {
    {0, {"L", "T", "R", "B"}, {"TL", "BL", "BR", "TR"}},
    {1, {"L", "T+t", "R", "B"}, {"L,T", "L+s,T+t", "TL", "BL", "BR", "TR", "L+2s,T+t"}},
    {2, {"L", "T+t", "R", "B"}, {"R,T", "L+4s,T+t", "TL", "BL", "BR", "TR", "L+5s,T+t"}},
    {3, {"L", "T", "R", "B-t"}, {"L,B", "L+2s,B-t", "BR", "TR", "TL", "BL", "L+s,B-t"}},
    {4, {"L", "T", "R", "B-t"}, {"R,B", "L+5s,B-t", "BR", "TR", "TL", "BL", "L+4s,B-t"}},
    {5, {"L+s", "T", "R", "B"}, {"L,T", "L+s,T+2t", "BL", "BR", "TR", "TL", "L+s,T+t"}},
    {6, {"L+s", "T", "R", "B"}, {"L,B", "L+s,T+4t", "BL", "BR", "TR", "TL", "L+s,T+3t"}},
    {7, {"L", "T", "R-s", "B"}, {"R,T", "R-s,T+t", "TR", "TL", "BL", "BR", "R-s,T+2t"}},
    {8, {"L", "T", "R-s", "B"}, {"R,B", "R-s,T+3t", "TR", "TL", "BL", "BR", "R-s,T+4t"}},
};

struct Frame {
    int L, T, R, B, s, t;

    // "L", "T+t", "R-s", "L+4s", ...
    int Eval(const std::string& term) const {
        const int edge = term[0] == 'L' ? L : term[0] == 'T' ? T : term[0] == 'R' ? R : B;
        if (term.size() == 1) return edge;
        const int sign = term[1] == '+' ? 1 : -1;
        const int count = term.size() == 4 ? term[2] - '0' : 1;
        return edge + sign * count * (term.back() == 's' ? s : t);
    }
};

void AppendCorner(std::vector<Point>& out, const std::string& name, int bl, int bt, int br, int bb, int e, int k) {
    if (name == "TL") out.insert(out.end(), {{bl + e, bt}, {bl + k, bt + k}, {bl, bt + e}});
    if (name == "BL") out.insert(out.end(), {{bl, bb - e}, {bl + k, bb - k}, {bl + e, bb}});
    if (name == "BR") out.insert(out.end(), {{br - e, bb}, {br - k, bb - k}, {br, bb - e}});
    if (name == "TR") out.insert(out.end(), {{br, bt + e}, {br - k, bt + k}, {br - e, bt}});
}

// An area whose inner frame is 117 x 69: s = 19 and t = 13 are rounded
// (4s = 76 where 4W / 6 would be 78), and s differs from t.
constexpr int kLeft = 3, kTop = 7, kRight = 140, kBottom = 96;

TEST(TextGeometry, EveryFigureFollowsTheTableRoundAndSquare) {
    const Frame f{13, 17, 130, 86, 19, 13};
    for (const bool round : {false, true}) {
        const int e = round ? 5 : 0, k = round ? 2 : 0;
        for (const FigureRow& row : kTable) {
            SCOPED_TRACE("figure " + std::to_string(row.code) + (round ? " round" : " square"));
            const int bl = f.Eval(row.box[0]), bt = f.Eval(row.box[1]), br = f.Eval(row.box[2]),
                      bb = f.Eval(row.box[3]);
            std::vector<Point> expected;
            for (const std::string& v : row.vertices) {
                if (v.size() == 2 && v.find(',') == std::string::npos) {
                    AppendCorner(expected, v, bl, bt, br, bb, e, k);
                } else {
                    const auto comma = v.find(',');
                    expected.push_back({f.Eval(v.substr(0, comma)), f.Eval(v.substr(comma + 1))});
                }
            }
            const TextFigureGeometry g = ComputeTextFigure(row.code, round, kLeft, kTop, kRight, kBottom);
            EXPECT_EQ(g.outline, expected);
            EXPECT_EQ(g.outline.size(), row.code == 0 ? 12u : 15u);
            ASSERT_EQ(g.shadow.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(g.shadow[i], (Point{expected[i].x + 5, expected[i].y + 5}));
            }
            // The text is k + 3 inside the box: 3 with square corners, 5 with round ones.
            EXPECT_EQ(g.textRect, (Rect{bl + k + 3, bt + k + 3, br - k - 3, bb - k - 3}));
        }
    }
}

TEST(TextGeometry, TailTipsAreTenPixelsInAndShadowTipsFifteen) {
    const Point corners[] = {{0, 0}, {200, 0}, {0, 100}, {200, 100}};  // the corners the figures 1..4 point at
    const int cornerOf[] = {0, 1, 2, 3, 0, 2, 1, 3};                   // of figures 1..8
    for (int code = 1; code <= 8; ++code) {
        SCOPED_TRACE(code);
        const Point c = corners[cornerOf[code - 1]];
        const int inX = c.x == 0 ? 1 : -1, inY = c.y == 0 ? 1 : -1;
        const TextFigureGeometry g = ComputeTextFigure(code, true, 0, 0, 200, 100);
        EXPECT_EQ(g.outline.front(), (Point{c.x + 10 * inX, c.y + 10 * inY}));
        // The shadow's tip is moved down and right: 15 in on the near sides, 5 on the far ones.
        EXPECT_EQ(g.shadow.front(), (Point{c.x + (inX > 0 ? 15 : -5), c.y + (inY > 0 ? 15 : -5)}));
    }
}

TEST(TextGeometry, OneFigureInFigures) {
    // Figure 2, round, in the area (0, 0, 130, 110): L 10, T 10, R 120, B 100, s 18, t 18.
    const std::vector<Point> expected = {{120, 10}, {82, 28},  {15, 28},  {12, 30},   {10, 33},
                                         {10, 95},  {12, 98},  {15, 100}, {115, 100}, {118, 98},
                                         {120, 95}, {120, 33}, {118, 30}, {115, 28},  {100, 28}};
    const TextFigureGeometry g = ComputeTextFigure(2, true, 0, 0, 130, 110);
    EXPECT_EQ(g.outline, expected);
    EXPECT_EQ(g.textRect, (Rect{15, 33, 115, 95}));
}

TEST(TextGeometry, UnknownFigureCodesDrawThePlainBox) {
    const auto plain = ComputeTextFigure(0, true, 0, 0, 100, 80).outline;
    for (const int code : {-1, 9, INT_MIN, INT_MAX})
        EXPECT_EQ(ComputeTextFigure(code, true, 0, 0, 100, 80).outline, plain);
}

TEST(TextGeometry, AnAreaFitsWhenItsInnerFrameKeepsAPixel) {
    struct Case {
        Rect area;
        bool fits;
    };
    const Case cases[] = {
        {{0, 0, 16, 16}, false}, {{0, 0, 20, 40}, false}, {{0, 0, 40, 20}, false}, {{0, 0, 21, 21}, true},
        {{5, 5, 26, 26}, true},  {{0, 0, 0, 0}, false},   {{30, 30, 0, 0}, false}, {{0, 0, 1000, 600}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFigureFits(c.area.left, c.area.top, c.area.right, c.area.bottom), c.fits)
            << c.area.left << "," << c.area.top << "," << c.area.right << "," << c.area.bottom;
    }
    // The smallest area that fits keeps every vertex, the shadow's too, inside it.
    for (int code = 0; code < kTextFigureCount; ++code) {
        const TextFigureGeometry g = ComputeTextFigure(code, true, 0, 0, 21, 21);
        for (const auto* polygon : {&g.outline, &g.shadow}) {
            for (const Point& p : *polygon) {
                EXPECT_TRUE(p.x >= 0 && p.x < 21 && p.y >= 0 && p.y < 21) << code << ": " << p.x << "," << p.y;
            }
        }
    }
}

TEST(TextGeometry, MaskValueIsTheGreyNearestTheStepsRed) {
    // The examples, then every step against the least sum of squared
    // differences between (v, 0, 0) and the greys.
    const int examples[][2] = {{0, 85}, {5, 68}, {10, 51}, {25, 0}};
    for (const auto& example : examples) EXPECT_EQ(TextMaskValue(example[0]), example[1]) << example[0];
    for (int step = 0; step <= 25; ++step) {
        const int v = 255 - step * 255 / 25;
        int nearest = 0;
        for (int grey = 1; grey < 256; ++grey) {
            const auto distance = [v](int g) { return (v - g) * (v - g) + 2 * g * g; };
            if (distance(grey) < distance(nearest)) nearest = grey;
        }
        EXPECT_EQ(TextMaskValue(step), nearest) << step;
    }
    EXPECT_EQ(TextMaskValue(-3), TextMaskValue(0));
    EXPECT_EQ(TextMaskValue(40), TextMaskValue(25));
}

TEST(TextGeometry, PercentLabels) {
    const std::pair<int, const wchar_t*> cases[] = {{0, L"50%"}, {10, L"70%"}, {13, L"76%"}, {25, L"100%"}};
    for (const auto& [step, text] : cases) EXPECT_EQ(OpacityPercentText(step), text);
}

}  // namespace
