// The redraw of a text box as the editor does it on every keystroke: the
// 1000 x 600 picture under the box copied out of a 1920 x 1080 capture, then
// the box rendered on it (both layers, the text, the blend). The baseline in the
// same run is the same copy followed by one blend of a plain colour through a
// mask, the least a redraw can do to the box's pixels.
//   text_bench [RUNS]
// Each run times 20 redraws of each kind, alternating; prints the per-redraw
// milliseconds of every run, then the medians, their spread and ratio.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "effects/BorderEffect.h"
#include "effects/TextRenderer.h"
#include "image/Image.h"
#include "image/Mask.h"

#include "BenchProgram.h"

namespace {

using hsc::bench::PrintLine;

constexpr int kCaptureWidth = 1920, kCaptureHeight = 1080;
constexpr int kBoxLeft = 400, kBoxTop = 200, kBoxWidth = 1000, kBoxHeight = 600;
constexpr int kRedrawsPerRun = 20;

const wchar_t kText[] =
    L"Release notes for the build under test\r\n"
    L"The capture below shows the settings window after the change: every option keeps its value when "
    L"the window is closed and opened again, and the preview follows each click.\r\n"
    L"Steps: open the window, change the colour, press Close.";

void RestoreBox(const hsc::Image& capture, hsc::Image& box) {
    for (int y = 0; y < kBoxHeight; ++y)
        std::memcpy(box.Row(y), capture.Row(kBoxTop + y) + kBoxLeft, kBoxWidth * sizeof(std::uint32_t));
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <class Redraw>
double TimeRedraws(Redraw redraw, const LARGE_INTEGER& frequency) {
    LARGE_INTEGER start{}, end{};
    QueryPerformanceCounter(&start);
    for (int i = 0; i < kRedrawsPerRun; ++i) redraw();
    QueryPerformanceCounter(&end);
    return Milliseconds(start, end, frequency) / kRedrawsPerRun;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Format(const char* format, double a, double b = 0, double c = 0) {
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = std::max(argc > 1 ? _wtoi(argv[1]) : 10, 1);
    hsc::Image capture(kCaptureWidth, kCaptureHeight);
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x) capture.At(x, y) = hsc::Rgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    hsc::Image box(kBoxWidth, kBoxHeight);

    hsc::TextStyle style;
    style.font.face = L"DejaVu Sans";
    style.font.size = 12;
    const hsc::Rect area{0, 0, kBoxWidth, kBoxHeight};
    hsc::Mask mask(kBoxWidth, kBoxHeight, 51);

    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    std::vector<double> render, baseline;
    for (int run = -1; run < runs; ++run) {  // run -1 warms up and is not counted
        const double b = TimeRedraws(
            [&] {
                RestoreBox(capture, box);
                hsc::BlendByMask(box, mask, 0xFFFF80u);
            },
            frequency);
        const double r = TimeRedraws(
            [&] {
                RestoreBox(capture, box);
                hsc::RenderTextFigure(box, 4, style, kText, area);
            },
            frequency);
        if (run < 0) continue;
        baseline.push_back(b);
        render.push_back(r);
        PrintLine(Format("run render_ms=%.3f baseline_ms=%.3f", r, b));
    }
    const auto [renderMin, renderMax] = std::minmax_element(render.begin(), render.end());
    const auto [baseMin, baseMax] = std::minmax_element(baseline.begin(), baseline.end());
    PrintLine(Format("render_median_ms=%.3f min=%.3f max=%.3f", Median(render), *renderMin, *renderMax));
    PrintLine(Format("baseline_median_ms=%.3f min=%.3f max=%.3f", Median(baseline), *baseMin, *baseMax));
    PrintLine(Format("ratio=%.2f", Median(render) / Median(baseline)));
    return 0;
}
