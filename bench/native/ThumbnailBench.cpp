// Thumbnail of a full-HD capture file held in memory: decoding the whole
// picture first (the baseline) against reading only the rows the thumbnail
// samples. Listing a folder of 999 captures runs this once a file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "image/BmpFile.h"
#include "image/Image.h"
#include "image/Thumbnail.h"

namespace {

std::vector<std::uint8_t> CaptureFile(int bitsPerPixel) {
    hsc::Image picture(1920, 1080);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.At(x, y) =
                y < 40 ? 0x3060C0u : ((x / 8 + y / 16) % 9 == 0 ? 0u : 0xF0F0F0u ^ static_cast<std::uint32_t>(x * y));
    return hsc::EncodeBmp(picture, bitsPerPixel);
}

void FullDecode(benchmark::State& state) {
    const std::vector<std::uint8_t> file = CaptureFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        hsc::MemoryByteSource source(file);
        hsc::Image thumb = hsc::MakeThumbnail(hsc::DecodeBmp(source));
        benchmark::DoNotOptimize(thumb.pixels.data());
    }
}

void RowsOnly(benchmark::State& state) {
    const std::vector<std::uint8_t> file = CaptureFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        hsc::MemoryByteSource source(file);
        hsc::BmpReader reader(source);
        hsc::Image thumb = hsc::MakeThumbnail(reader);
        benchmark::DoNotOptimize(thumb.pixels.data());
    }
}

}  // namespace

BENCHMARK(FullDecode)->Name("Thumbnail1920x1080/FullDecode")->Arg(32)->Arg(24)->Unit(benchmark::kMicrosecond);
BENCHMARK(RowsOnly)->Name("Thumbnail1920x1080/RowsOnly")->Arg(32)->Arg(24)->Unit(benchmark::kMicrosecond);
