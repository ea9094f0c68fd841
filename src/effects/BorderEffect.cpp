#include "effects/BorderEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "settings/Settings.h"

namespace hsc {
namespace {

constexpr wchar_t kSection[] = L"Bolder";
// The keys in the order the file holds them; FromValues and ToValues follow it.
constexpr const wchar_t* kKeys[] = {L"Effect Size", L"Shadow Size",  L"Shadow Color", L"Back Size",
                                    L"Back Color",  L"Outline Size", L"Outline Color"};
using KeyValues = std::array<std::int32_t, std::size(kKeys)>;

BorderSettings FromValues(const KeyValues& v) {
    return {.shadowSize = v[1],
            .shadowColor = static_cast<std::uint32_t>(v[2]),
            .backSize = v[3],
            .backColor = static_cast<std::uint32_t>(v[4]),
            .outlineSize = v[5],
            .outlineColor = static_cast<std::uint32_t>(v[6]),
            .effectSize = v[0]};
}

KeyValues ToValues(const BorderSettings& s) {
    return {s.effectSize,
            s.shadowSize,
            static_cast<std::int32_t>(s.shadowColor),
            s.backSize,
            static_cast<std::int32_t>(s.backColor),
            s.outlineSize,
            static_cast<std::int32_t>(s.outlineColor)};
}

constexpr std::uint32_t kHatchPixel = ColorRefToPixel(0xFFAAAA);  // light blue
constexpr int kPatternSide = 150;
constexpr int kHatchSpacing = 10;

// A picture or mask as rows of T, for the drawing below; every drawing call
// clips to it.
template <class T>
struct Plane {
    T* data;
    int width;
    int height;
    T* Row(int y) const { return data + static_cast<std::size_t>(y) * width; }
};

Plane<std::uint8_t> PlaneOf(Mask& mask) {
    return {mask.values.data(), mask.width, mask.height};
}
Plane<std::uint32_t> PlaneOf(Image& picture) {
    return {picture.pixels.data(), picture.width, picture.height};
}

// Columns x0..x1 of row y, both inclusive.
template <class T>
void FillSpan(const Plane<T>& plane, int y, int x0, int x1, T value) {
    if (y < 0 || y >= plane.height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, plane.width - 1);
    if (x0 <= x1) std::fill(plane.Row(y) + x0, plane.Row(y) + x1 + 1, value);
}

// Right and bottom exclusive.
template <class T>
void FillRect(const Plane<T>& plane, const Rect& r, T value) {
    for (int y = r.top; y < r.bottom; ++y) FillSpan(plane, y, r.left, r.right - 1, value);
}

// A line of a square pen `pen` pixels wide: at each point c of the line the
// pen covers c - pen / 2 .. c - pen / 2 + pen - 1 in both directions, so an
// odd pen is centred on the line and an even one reaches one pixel further
// left and up. Both end points are drawn.
template <class T>
void DrawLine(const Plane<T>& plane, Point a, Point b, int pen, T value) {
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int error = dx + dy;
    for (Point p = a;;) {
        const int left = p.x - pen / 2, top = p.y - pen / 2;
        for (int y = top; y < top + pen; ++y) FillSpan(plane, y, left, left + pen - 1, value);
        if (p == b) break;
        const int twice = 2 * error;
        if (twice >= dy) error += dy, p.x += sx;
        if (twice <= dx) error += dx, p.y += sy;
    }
}

template <class T>
void DrawClosed(const Plane<T>& plane, const std::vector<Point>& vertices, int pen, T value) {
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        DrawLine(plane, vertices[i], vertices[(i + 1) % vertices.size()], pen, value);
    }
}

// The inside of a closed polygon (even-odd rule) by scanlines: each edge
// crosses the rows from its upper end to just above its lower end; the
// pixels between a pair of crossings are filled. Drawing the edges as well
// covers the boundary pixels this leaves.
template <class T>
void FillPolygon(const Plane<T>& plane, const std::vector<Point>& vertices, T value) {
    struct Crossing {
        int y;
        double x;
        bool operator<(const Crossing& o) const { return y != o.y ? y < o.y : x < o.x; }
    };
    std::vector<Crossing> crossings;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        Point a = vertices[i], b = vertices[(i + 1) % vertices.size()];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        const double slope = static_cast<double>(b.x - a.x) / (b.y - a.y);
        for (int y = std::max(a.y, 0); y < std::min(b.y, plane.height); ++y) {
            crossings.push_back({y, a.x + (y - a.y) * slope});
        }
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size();) {
        const Crossing& from = crossings[i];
        const Crossing& to = crossings[i + 1];
        if (from.y != to.y) {  // an odd crossing left over in its row
            ++i;
            continue;
        }
        FillSpan(plane, from.y, static_cast<int>(std::ceil(from.x)), static_cast<int>(std::floor(to.x)), value);
        i += 2;
    }
}

// base = (m * base + (255 - m) * layer) / 255 per channel over count pixels;
// LayerAt gives the layer's pixel i.
template <class LayerAt>
void BlendRow(std::uint32_t* base, const std::uint8_t* mask, int count, LayerAt layerAt) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t m = mask[i];
        if (m == 255) continue;
        const std::uint32_t layer = layerAt(i);
        if (m == 0) {
            base[i] = layer;
            continue;
        }
        const std::uint32_t b = base[i], n = 255 - m;
        base[i] = ((m * ((b >> 16) & 0xFF) + n * ((layer >> 16) & 0xFF)) / 255) << 16 |
                  ((m * ((b >> 8) & 0xFF) + n * ((layer >> 8) & 0xFF)) / 255) << 8 |
                  (m * (b & 0xFF) + n * (layer & 0xFF)) / 255;
    }
}

// Sizes held to the dialog's ranges, colours to 24 bits.
BorderSettings ClampBorderSettings(BorderSettings s) {
    s.shadowSize = std::clamp(s.shadowSize, 0, kMaxBorderSize);
    s.backSize = std::clamp(s.backSize, 0, kMaxBorderSize);
    s.outlineSize = std::clamp(s.outlineSize, 0, kMaxBorderSize);
    s.effectSize = std::clamp(s.effectSize, kMinEffectSize, kMaxBorderSize);
    for (std::uint32_t* colour : {&s.shadowColor, &s.backColor, &s.outlineColor}) *colour &= 0xFFFFFF;
    return s;
}

}  // namespace

BorderSettings LoadBorderSettings(const ProfileStore& frameIni) {
    KeyValues values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = ReadSettingInt(frameIni, kSection, kKeys[i]);
    return ClampBorderSettings(FromValues(values));
}

void SaveBorderSettings(ProfileStore& frameIni, const BorderSettings& settings) {
    const KeyValues values = ToValues(ClampBorderSettings(settings));
    for (std::size_t i = 0; i < values.size(); ++i)
        frameIni.WriteString(kSection, kKeys[i], std::to_wstring(values[i]));
    frameIni.Commit();
}

std::vector<Point> TornEdgeVertices(int sw, int sh, int m, int G, std::uint32_t seed) {
    std::vector<Point> vertices;
    if (G <= 1 || sw <= G || sh <= G) return vertices;
    std::mt19937 random(seed);
    const auto r = [&] { return static_cast<int>(random() % static_cast<std::uint32_t>(G)); };
    const int bottom = m + sh - G, right = m + sw - G;
    vertices.push_back({m, bottom});
    for (int x = m; x < right; x += r() + G / 2) vertices.push_back({x, bottom + r()});
    vertices.push_back({right, bottom});
    for (int y = bottom; y > m; y -= r() + G / 2) vertices.push_back({right + r(), y});
    vertices.push_back({right, m});
    vertices.push_back({m, m});
    return vertices;
}

Mask BoxBlurMask(const Mask& mask, int g) {
    Mask out = mask;
    const int w = mask.width, h = mask.height, d = g / 2;
    // The pixels whose window stays inside and off the leftmost column and the bottom row.
    const int xFirst = d + 1, xLast = w - g + d;
    const int yFirst = g - 1 - d, yLast = h - 2 - d;
    if (g < 1 || xFirst > xLast || yFirst > yLast) return out;

    // Window sums divided by g * g, looked up.
    const int area = g * g;
    std::vector<std::uint8_t> mean(static_cast<std::size_t>(255 * area + 1));
    for (std::size_t s = 0; s < mean.size(); ++s) mean[s] = static_cast<std::uint8_t>(s / area);

    // Column sums over the window's rows, moved down one row at a time.
    std::vector<std::uint32_t> columns(static_cast<std::size_t>(w), 0);
    for (int y = 0; y < g; ++y) {
        const std::uint8_t* row = mask.Row(y);
        for (int x = 0; x < w; ++x) columns[x] += row[x];
    }
    for (int y = yFirst; y <= yLast; ++y) {
        if (y > yFirst) {
            const std::uint8_t* entering = mask.Row(y + d);
            const std::uint8_t* leaving = mask.Row(y - g + d);
            for (int x = 0; x < w; ++x) columns[x] += entering[x] - leaving[x];
        }
        std::uint32_t sum = 0;
        for (int x = xFirst - d; x < xFirst - d + g; ++x) sum += columns[x];
        std::uint8_t* row = out.Row(y);
        for (int x = xFirst;; ++x) {
            row[x] = mean[sum];
            if (x == xLast) break;
            sum += columns[x - d + g] - columns[x - d];
        }
    }
    return out;
}

void BlendByMask(Image& base, const Mask& mask, const Image& layer) {
    for (int y = 0; y < mask.height; ++y) {
        const std::uint32_t* layerRow = layer.Row(y);
        BlendRow(base.Row(y), mask.Row(y), mask.width, [layerRow](int i) { return layerRow[i]; });
    }
}

void BlendByMask(Image& base, const Mask& mask, std::uint32_t layerPixel) {
    for (int y = 0; y < mask.height; ++y) {
        BlendRow(base.Row(y), mask.Row(y), mask.width, [layerPixel](int) { return layerPixel; });
    }
}

Image ApplyBorder(const Image& picture, const BorderSettings& settings, std::uint32_t tearSeed) {
    const BorderSettings s = ClampBorderSettings(settings);
    const int sw = picture.width, sh = picture.height;
    const int g = s.shadowSize, h = s.backSize, o = s.outlineSize, m = s.Margin();
    const int width = sw + 2 * m, height = sh + 2 * m;

    // The picture's place displaced by (g, g): 0 inside, 255 around it.
    Mask place(width, height, 255);
    const std::vector<Point> torn = TornEdgeVertices(sw, sh, m, s.effectSize, tearSeed);
    if (torn.empty()) {
        FillRect(PlaneOf(place), {m, m, m + sw, m + sh}, std::uint8_t{0});
    } else {
        FillPolygon(PlaneOf(place), torn, std::uint8_t{0});
        DrawClosed(PlaneOf(place), torn, 1, std::uint8_t{0});
        FillRect(PlaneOf(place), {m, m, m + sw - s.effectSize, m + sh - s.effectSize}, std::uint8_t{0});
    }

    // The shadow is the place softened, over the background.
    Image result(width, height, ColorRefToPixel(s.backColor));
    if (g > 0) {
        BlendByMask(result, BoxBlurMask(place, g), ColorRefToPixel(s.shadowColor));
    } else {
        BlendByMask(result, place, ColorRefToPixel(s.shadowColor));
    }

    // The picture at (h, h), inside the torn outline where there is one: its
    // pixel (x, y) shows where the place holds 0 at (m + x, m + y).
    for (int y = 0; y < sh; ++y) {
        std::uint32_t* out = result.Row(h + y) + h;
        const std::uint32_t* in = picture.Row(y);
        if (torn.empty()) {
            std::memcpy(out, in, static_cast<std::size_t>(sw) * sizeof *out);
        } else {
            BlendRow(out, place.Row(m + y) + m, sw, [in](int i) { return in[i]; });
        }
    }

    if (o > 0) {
        // The outline runs inside the picture's edge: the pen's first pixel
        // on the left and top edge, its last on the right and bottom edge.
        const int near = o / 2, far = (o - 1) / 2;
        const Point first{h + near, h + near}, last{h + sw - 1 - far, h + sh - 1 - far};
        std::vector<Point> path;
        if (torn.empty()) {
            path = {first, {last.x, first.y}, last, {first.x, last.y}};
        } else {
            // The torn outline moved onto the picture, the ragged vertices
            // held off the straight edges so the pen stays inside too.
            const auto onPicture = [&](int c, int low, int high) {
                return std::max(low, std::min(c <= m ? c - g + near : c - g - far, high));
            };
            for (const Point& v : torn)
                path.push_back({onPicture(v.x, first.x, last.x), onPicture(v.y, first.y, last.y)});
        }
        DrawClosed(PlaneOf(result), path, o, ColorRefToPixel(s.outlineColor));
    }
    return result;
}

Image ApplyBorder(const Image& picture, const BorderSettings& settings) {
    return ApplyBorder(picture, settings, std::random_device{}());
}

Image MakePreviewPattern() {
    // Two families of diagonals 10 pixels apart; each line runs from (x, 0)
    // down-right, or from (0, y) up-right, its last point not drawn.
    Image pattern(kPatternSide, kPatternSide, 0xFFFFFF);
    for (int start = -kPatternSide; start <= 2 * kPatternSide; start += kHatchSpacing) {
        for (int t = 0; t < kPatternSide; ++t) {
            if (start + t >= 0 && start + t < kPatternSide) pattern.At(start + t, t) = kHatchPixel;
            if (start - t >= 0 && start - t < kPatternSide) pattern.At(t, start - t) = kHatchPixel;
        }
    }
    return pattern;
}

}  // namespace hsc
