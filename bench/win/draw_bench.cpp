// A drawing's preview redrawn as the library does it on every drag step: the
// pixels the drawing may change copied out of a 1920 x 1080 capture, then the
// drawing rendered over them. Blur and Pixelate of a 600 x 400 rectangle at
// the strongest setting (goal: at most 16 ms a step) and a 4 pixel arrow
// across 600 x 300 pixels (goal: at most 4 ms). The baseline in the same run
// is the copy of the blur's rectangle alone, the least any redraw does.
//   draw_bench [RUNS]
// Each run times 10 redraws of each kind, alternating; prints the per-redraw
// milliseconds of every run, then the medians, their spread and their ratio
// to the baseline.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/DrawGeometry.h"
#include "editor/DrawRenderer.h"
#include "editor/DrawStyle.h"
#include "editor/EditCanvas.h"
#include "effects/Redaction.h"
#include "image/Image.h"

#include "BenchProgram.h"

namespace {

using hsc::bench::PrintLine;

constexpr int kRedrawsPerRun = 10;

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Kind {
    const char* name;
    hsc::Drawing drawing;
    bool render;
    std::vector<double> times;
};

hsc::Drawing Made(hsc::DrawTool tool, hsc::Point from, hsc::Point to) {
    hsc::Drawing d = hsc::StartDrawing(tool, from, 4, 1);
    d.to = to;
    return d;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = std::max(argc > 1 ? _wtoi(argv[1]) : 10, 1);
    hsc::Image capture(1920, 1080);
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x) capture.At(x, y) = hsc::Rgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    hsc::DrawStyle style;
    style.strength = hsc::kMaxRedactStrength;
    const hsc::Size size{capture.width, capture.height};
    std::vector<Kind> kinds = {
        {"copy", Made(hsc::DrawTool::Blur, {600, 300}, {1200, 700}), false, {}},
        {"copy_kept", Made(hsc::DrawTool::Blur, {600, 300}, {1200, 700}), false, {}},
        {"blur", Made(hsc::DrawTool::Blur, {600, 300}, {1200, 700}), true, {}},
        {"pixelate", Made(hsc::DrawTool::Pixelate, {600, 300}, {1200, 700}), true, {}},
        {"arrow", Made(hsc::DrawTool::Arrow, {600, 300}, {1200, 600}), true, {}},
    };
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    // Each kind's preview keeps its memory from one redraw to the next, as the
    // editor's does between drag steps; the baseline copies into new memory.
    std::vector<hsc::Image> kept(kinds.size());
    for (int run = -1; run < runs; ++run) {  // run -1 warms up (and starts GDI+) and is not counted
        std::string line = "run";
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            Kind& kind = kinds[k];
            const hsc::Rect area = hsc::DrawingBounds(kind.drawing, size);
            LARGE_INTEGER start{}, end{};
            QueryPerformanceCounter(&start);
            for (int i = 0; i < kRedrawsPerRun; ++i) {
                if (k == 0) {
                    hsc::Image part = hsc::CopyArea(capture, area);
                    continue;
                }
                hsc::CopyAreaInto(capture, area, kept[k]);
                if (kind.render) hsc::RenderDrawing(kept[k], {area.left, area.top}, kind.drawing, style);
            }
            QueryPerformanceCounter(&end);
            const double ms = Milliseconds(start, end, frequency) / kRedrawsPerRun;
            if (run < 0) continue;
            kind.times.push_back(ms);
            char part[64];
            std::snprintf(part, sizeof part, " %s_ms=%.3f", kind.name, ms);
            line += part;
        }
        if (run >= 0) PrintLine(line);
    }
    const double baseline = Median(kinds.front().times);
    for (const Kind& kind : kinds) {
        const auto [low, high] = std::minmax_element(kind.times.begin(), kind.times.end());
        char line[160];
        std::snprintf(line, sizeof line, "%s_median_ms=%.3f min=%.3f max=%.3f ratio=%.2f", kind.name, Median(kind.times),
                      *low, *high, Median(kind.times) / baseline);
        PrintLine(line);
    }
    return 0;
}
