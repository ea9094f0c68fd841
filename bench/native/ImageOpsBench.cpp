// The library's picture operations on a capture against writing the same
// capture as a 24-bit BMP (the last step of every operation, so the baseline
// each is compared with), at 1920 x 1080 and 3840 x 2160; and the two dialog
// previews redrawn on a slider change. bench/imageops.py runs them in rounds
// and prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "effects/BorderEffect.h"
#include "image/BmpFile.h"
#include "image/Image.h"
#include "image/Transforms.h"

namespace {

using hsc::Image;

// A capture-like picture: flat areas, text-like dark strokes and noise.
Image Capture(int width, int height) {
    Image picture(width, height);
    std::uint32_t noise = 2463534242u;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            row[x] = y < 40 ? 0x3060C0u : (x / 8 + y / 16) % 9 == 0 ? noise & 0x3F3F3F : 0xF0F0F0u ^ (noise & 0x0F0F0F);
        }
    }
    return picture;
}

const hsc::ColorBalance kBalance{.brightness = 20, .contrast = 30, .red = 10, .green = -10, .blue = 5};
const hsc::BorderSettings kBorder{.shadowSize = 20, .backSize = 5, .outlineSize = 2, .effectSize = 1};
const hsc::BorderSettings kTornBorder{.shadowSize = 20, .backSize = 5, .outlineSize = 2, .effectSize = 2};
const hsc::BorderSettings kLargestBorder{.shadowSize = 20, .backSize = 20, .outlineSize = 20, .effectSize = 20};

// Each operation as the library runs it: a new picture or the picture changed in place.
// percent: the picture it is given, as a percentage of the benchmark's size,
// so that each resize has the write of the picture it makes as its baseline.
struct Operation {
    const char* name;
    std::function<void(Image&)> run;
    int percent = 100;
};

void Write(Image& p) {
    benchmark::DoNotOptimize(hsc::EncodeBmp(p, 24).data());
}

const Operation kOperations[] = {
    {"Write", Write},
    {"Write50", Write, 50},
    {"Write150", Write, 150},
    {"RotateRight", [](Image& p) { benchmark::DoNotOptimize(hsc::RotateRight(p).pixels.data()); }},
    {"RotateLeft", [](Image& p) { benchmark::DoNotOptimize(hsc::RotateLeft(p).pixels.data()); }},
    {"Flip", [](Image& p) { hsc::Flip(p); }},
    {"Mirror", [](Image& p) { hsc::Mirror(p); }},
    {"Invert", [](Image& p) { hsc::Invert(p); }},
    {"ColorBalance", [](Image& p) { hsc::ApplyColorBalance(p, kBalance); }},
    {"Resize50",
     [](Image& p) { benchmark::DoNotOptimize(hsc::StretchNearest(p, p.width / 2, p.height / 2).pixels.data()); }},
    {"Resize150",
     [](Image& p) {
         benchmark::DoNotOptimize(hsc::StretchNearest(p, p.width * 3 / 2, p.height * 3 / 2).pixels.data());
     }},
    {"Border", [](Image& p) { benchmark::DoNotOptimize(hsc::ApplyBorder(p, kBorder, 1).pixels.data()); }},
    {"BorderTorn", [](Image& p) { benchmark::DoNotOptimize(hsc::ApplyBorder(p, kTornBorder, 1).pixels.data()); }},
};

// A slider change in the colour dialog: the "After" preview from the "Before" one.
void ColorPreview(benchmark::State& state) {
    const Image before = hsc::StretchNearest(Capture(1080, 1080), 120, 120);
    for (auto _ : state) {
        Image after = before;
        hsc::ApplyColorBalance(after, kBalance);
        benchmark::DoNotOptimize(after.pixels.data());
    }
}

// A change in the border dialog at its largest sizes: the effect on the hatch pattern.
void BorderPreview(benchmark::State& state) {
    const Image pattern = hsc::MakePreviewPattern();
    for (auto _ : state) benchmark::DoNotOptimize(hsc::ApplyBorder(pattern, kLargestBorder).pixels.data());
}

const bool kRegistered = [] {
#ifdef __GLIBC__
    // Freed pictures stay in the heap for the next iteration, as they do in a
    // running program, unless HSC_FRESH_MEMORY asks for every picture over
    // 32 MB to be mapped anew (each page then costs a fault, which is slow in
    // some sandboxes and would swamp the operation itself).
    if (!std::getenv("HSC_FRESH_MEMORY")) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
#endif
    for (const Operation& op : kOperations) {
        benchmark::RegisterBenchmark((std::string("ImageOps/") + op.name).c_str(),
                                     [&op](benchmark::State& state) {
                                         Image picture = Capture(static_cast<int>(state.range(0)) * op.percent / 100,
                                                                 static_cast<int>(state.range(1)) * op.percent / 100);
                                         for (auto _ : state) op.run(picture);
                                     })
            ->Args({1920, 1080})
            ->Args({3840, 2160})
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("ImageOps/ColorPreview120", ColorPreview)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ImageOps/BorderPreview150", BorderPreview)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace
