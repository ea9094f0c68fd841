// The Video 1 encoder's side of bench/video1.py.
//   video1_bench screen OUT.raw [FRAMES]
//       writes the screen-like sequence: 1920 x 1080 top-down bgr0 frames of a static
//       desktop with a window dragged across it and the mouse pointer moving.
//   video1_bench encode IN.raw WIDTH HEIGHT QUALITY KEYFRAMES OUT.avi
//       encodes the top-down bgr0 frames of IN.raw as the recorder does (bottom-up rows),
//       writes them into an AVI and prints the frame count, the encoding seconds on the
//       clock and of processor time (the encoder's own calls only, not reading or writing
//       files) and the sample bytes.
//   video1_bench still OUT.raw [FRAMES]
//       writes the screen-like sequence's desktop, FRAMES times, unchanged.
//   video1_bench versus IN.raw WIDTH HEIGHT QUALITY KEYFRAMES
//       encodes the frames with the encoder and with the encoder as it was before it reused
//       unchanged blocks' codes and coded in bands (tests/unit/Video1Reference.h), taking
//       turns frame by frame, checks that the samples are the same byte for byte, and prints
//       the encoding seconds of each on the clock and of processor time, for the first frame
//       and for the rest apart (the first has nothing to reuse).
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "MixHash.h"
#include "Video1Avi.h"
#include "Video1Reference.h"
#include "recording/Video1Encoder.h"

namespace {

using hsc::testing::MixHash;

constexpr int kWidth = 1920, kHeight = 1080;

using Picture = std::vector<std::uint32_t>;  // top-down rows of 0x00RRGGBB

void Fill(Picture& p, int x, int y, int w, int h, std::uint32_t colour) {
    for (int row = std::max(y, 0); row < std::min(y + h, kHeight); ++row)
        for (int col = std::max(x, 0); col < std::min(x + w, kWidth); ++col) p[row * kWidth + col] = colour;
}

// Lines of dark glyph-like marks on a light ground, as text in a window reads.
void Text(Picture& p, int x, int y, int w, int h, std::uint32_t seed) {
    for (int line = 0; line + 16 <= h; line += 18) {
        const int length = w - 16 - static_cast<int>(MixHash(seed + line) % (w / 3));
        for (int row = 3; row < 14; ++row)
            for (int col = 8; col < length; ++col) {
                const std::uint32_t glyph = MixHash(seed * 977 + (line + row) * 131 + col / 7 * 7);
                const bool gap = (col / 7 + line) % 9 == 0 || col % 7 == 6;
                if (!gap && (MixHash(glyph + row * 7 + col % 7) & 3) == 0)
                    if (y + line + row < kHeight && x + col < kWidth) p[(y + line + row) * kWidth + x + col] = 0x202020;
            }
    }
}

void Window(Picture& p, int x, int y, int w, int h, std::uint32_t seed) {
    Fill(p, x - 1, y - 1, w + 2, h + 2, 0x404040);
    Fill(p, x, y, w, 30, 0x2B579A);
    for (int i = 0; i < 3; ++i) Fill(p, x + w - 36 - i * 40, y + 8, 14, 14, 0xE0E0E0);
    Text(p, x + 10, y + 4, w / 3, 24, seed + 1);
    Fill(p, x, y + 30, w, h - 30, 0xFFFFFF);
    Fill(p, x, y + 30, w, 24, 0xF3F3F3);
    Text(p, x, y + 60, w, h - 60, seed);
}

Picture Desktop() {
    Picture p(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            p[y * kWidth + x] = (static_cast<std::uint32_t>(20 + y * 60 / kHeight) << 16) |
                                (static_cast<std::uint32_t>(60 + x * 50 / kWidth + y * 30 / kHeight) << 8) |
                                static_cast<std::uint32_t>(120 + y * 80 / kHeight);
    for (int i = 0; i < 8; ++i) {  // icons with their names
        Fill(p, 24, 20 + i * 96, 48, 48, MixHash(i) & 0xFFFFFF);
        Text(p, 8, 72 + i * 96, 80, 18, 100 + i);
    }
    Window(p, 180, 60, 1100, 760, 7);
    Window(p, 900, 300, 900, 640, 8);
    Fill(p, 0, kHeight - 40, kWidth, 40, 0x1F1F2F);  // task bar
    for (int i = 0; i < 10; ++i) Fill(p, 60 + i * 52, kHeight - 34, 36, 28, MixHash(50 + i) & 0xFFFFFF);
    Text(p, kWidth - 120, kHeight - 38, 100, 36, 99);
    return p;
}

void Cursor(Picture& p, int x, int y) {
    for (int row = 0; row < 19; ++row)
        for (int col = 0; col <= row * 2 / 3 && col < 12; ++col) {
            const bool edge = col == 0 || col == row * 2 / 3 || row == 18;
            if (y + row < kHeight && x + col < kWidth) p[(y + row) * kWidth + x + col] = edge ? 0x000000 : 0xFFFFFF;
        }
}

int WriteScreen(const char* path, int frames) {
    const Picture desktop = Desktop();
    Picture moving(static_cast<std::size_t>(kWidth) * kHeight);
    Window(moving, 0, 0, 640, 420, 21);
    std::ofstream out(path, std::ios::binary);
    for (int f = 0; f < frames; ++f) {
        Picture frame = desktop;
        const int wx = 200 + f * 17, wy = 150 + f * 6;  // the window dragged by its title bar
        for (int row = 0; row < 422 && wy + row < kHeight; ++row)
            std::memcpy(&frame[(wy - 1 + row) * kWidth + wx - 1], &moving[row * kWidth], 642 * 4);
        Cursor(frame, wx + 300, wy + 12);
        Cursor(frame, 1500 - f * 9, 900 - f * 4);  // a second pointer trail, as a slow hover elsewhere
        out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size() * 4));
    }
    return out ? 0 : 1;
}

int WriteStill(const char* path, int frames) {
    const Picture desktop = Desktop();
    std::ofstream out(path, std::ios::binary);
    for (int f = 0; f < frames; ++f)
        out.write(reinterpret_cast<const char*>(desktop.data()), static_cast<std::streamsize>(desktop.size() * 4));
    return out ? 0 : 1;
}

// Seconds on the clock and of processor time of the calls timed with it.
struct Spent {
    double clock = 0, processor = 0;

    template <typename F>
    auto Time(F&& call) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t startProcessor = std::clock();
        auto result = call();
        processor += static_cast<double>(std::clock() - startProcessor) / CLOCKS_PER_SEC;
        clock += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return result;
    }
};

int Versus(const char* in, int width, int height, int quality, int keyFrames) {
    std::ifstream source(in, std::ios::binary);
    const std::size_t frameBytes = static_cast<std::size_t>(width) * height * 4;
    std::vector<std::uint8_t> topDown(frameBytes), bottomUp(frameBytes);
    hsc::Video1Encoder encoder(width, height, quality, keyFrames);
    hsc::testing::reference::ReferenceVideo1Encoder reference(width, height, quality, keyFrames);
    Spent ours[2], theirs[2];  // the first frame, the rest
    std::size_t frames = 0, ourBytes = 0, theirBytes = 0, different = 0;
    while (source.read(reinterpret_cast<char*>(topDown.data()), static_cast<std::streamsize>(frameBytes))) {
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        for (int y = 0; y < height; ++y) std::memcpy(&bottomUp[(height - 1 - y) * row], &topDown[y * row], row);
        const int part = frames++ == 0 ? 0 : 1;
        const hsc::Video1Frame a = ours[part].Time([&] { return encoder.Encode(bottomUp.data(), width * 4); });
        const hsc::Video1Frame b = theirs[part].Time([&] { return reference.Encode(bottomUp.data(), width * 4); });
        ourBytes += a.data.size();
        theirBytes += b.data.size();
        different += a.data != b.data || a.keyFrame != b.keyFrame;
    }
    std::printf("frames %zu first %.6f %.6f %.6f %.6f rest %.6f %.6f %.6f %.6f bytes %zu %zu different %zu\n", frames,
                ours[0].clock, ours[0].processor, theirs[0].clock, theirs[0].processor, ours[1].clock,
                ours[1].processor, theirs[1].clock, theirs[1].processor, ourBytes, theirBytes, different);
    return frames < 2 ? 1 : 0;
}

int Encode(const char* in, int width, int height, int quality, int keyFrames, const char* aviPath) {
    std::ifstream source(in, std::ios::binary);
    const std::size_t frameBytes = static_cast<std::size_t>(width) * height * 4;
    std::vector<std::uint8_t> topDown(frameBytes), bottomUp(frameBytes);
    hsc::Video1Encoder encoder(width, height, quality, keyFrames);
    std::vector<hsc::Video1Frame> frames;
    std::size_t bytes = 0;
    std::chrono::steady_clock::duration spent{};
    std::clock_t processor = 0;
    while (source.read(reinterpret_cast<char*>(topDown.data()), static_cast<std::streamsize>(frameBytes))) {
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        for (int y = 0; y < height; ++y) std::memcpy(&bottomUp[(height - 1 - y) * row], &topDown[y * row], row);
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t startProcessor = std::clock();
        frames.push_back(encoder.Encode(bottomUp.data(), width * 4));
        processor += std::clock() - startProcessor;
        spent += std::chrono::steady_clock::now() - start;
        bytes += frames.back().data.size();
    }
    const std::vector<std::uint8_t> avi = hsc::testing::MakeVideo1Avi(width, height, 10, frames);
    std::ofstream(aviPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(avi.data()), static_cast<std::streamsize>(avi.size()));
    std::printf("frames %zu seconds %.6f processor %.6f bytes %zu\n", frames.size(),
                std::chrono::duration<double>(spent).count(), static_cast<double>(processor) / CLOCKS_PER_SEC, bytes);
    return frames.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "screen" && (argc == 3 || argc == 4)) return WriteScreen(argv[2], argc == 4 ? std::atoi(argv[3]) : 50);
    if (mode == "still" && (argc == 3 || argc == 4)) return WriteStill(argv[2], argc == 4 ? std::atoi(argv[3]) : 50);
    if (mode == "versus" && argc == 7)
        return Versus(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    if (mode == "encode" && argc == 8)
        return Encode(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), argv[7]);
    std::fprintf(stderr,
                 "usage: video1_bench screen OUT.raw [FRAMES]\n"
                 "       video1_bench encode IN.raw WIDTH HEIGHT QUALITY KEYFRAMES OUT.avi\n"
                 "       video1_bench still OUT.raw [FRAMES]\n"
                 "       video1_bench versus IN.raw WIDTH HEIGHT QUALITY KEYFRAMES\n");
    return 2;
}
