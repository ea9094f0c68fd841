// The Video 1 encoder's samples, decoded by ffmpeg's own Video 1 decoder and
// compared with the pictures that went in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "MixHash.h"
#include "Video1Avi.h"
#include "Video1Reference.h"
#include "recording/Video1Encoder.h"

using namespace hsc;

namespace {

using hsc::testing::MixHash;

constexpr double kExact = std::numeric_limits<double>::infinity();

// Bottom-up rows of 0x00RRGGBB, as the recorder hands them over.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// x from the left, y from the bottom.
Picture Make(int width, int height, const std::function<std::uint32_t(int x, int y)>& colourAt) {
    Picture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.pixels.push_back(colourAt(x, y));
    return p;
}

// A colour the 16-bit format holds exactly: 5-bit channels as the decoders widen them.
std::uint32_t Exact(int r, int g, int b) {
    auto widen = [](int v) { return static_cast<std::uint32_t>((v << 3) | (v >> 2)); };
    return widen(r) << 16 | widen(g) << 8 | widen(b);
}

std::uint32_t ExactFromHash(std::uint32_t h) {
    return Exact(h & 31, (h >> 5) & 31, (h >> 10) & 31);
}

// Block (bx, by) counted from the bottom left; pixel bit i is row i / 4 from the block's bottom, column i % 4.
int BlockOf(int x, int y, int width) {
    return (y / 4) * (width / 4) + x / 4;
}
int BitOf(int x, int y) {
    return (y % 4) * 4 + x % 4;
}

std::vector<Video1Frame> EncodeAll(const std::vector<Picture>& pictures, int quality, int keyFrameEvery) {
    Video1Encoder encoder(pictures.at(0).width, pictures.at(0).height, quality, keyFrameEvery);
    std::vector<Video1Frame> frames;
    for (const Picture& p : pictures)
        frames.push_back(encoder.Encode(reinterpret_cast<const std::uint8_t*>(p.pixels.data()), p.width * 4));
    return frames;
}

bool HaveFfmpeg() {
    return std::system("ffmpeg -version > /dev/null 2>&1") == 0;
}

// The frames as ffmpeg decodes them from an AVI around the samples, turned bottom-up.
std::vector<Picture> DecodeWithFfmpeg(int width, int height, const std::vector<Video1Frame>& frames) {
    // Named by process too: several test runs may share the temporary folder.
    const std::string path = ::testing::TempDir() + "video1-" + std::to_string(getpid()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".avi";
    const std::vector<std::uint8_t> avi = hsc::testing::MakeVideo1Avi(width, height, 10, frames);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(avi.data()), std::streamsize(avi.size()));
    const std::string command = "ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt bgr0 -";
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<std::uint32_t> all;
    std::uint32_t chunk[4096];
    for (std::size_t n; pipe && (n = fread(chunk, 4, 4096, pipe)) > 0;) all.insert(all.end(), chunk, chunk + n);
    if (pipe) pclose(pipe);
    std::remove(path.c_str());
    std::vector<Picture> pictures;
    const std::size_t size = static_cast<std::size_t>(width) * height;
    for (std::size_t at = 0; at + size <= all.size(); at += size) {
        Picture p{width, height, std::vector<std::uint32_t>(size)};
        for (int y = 0; y < height; ++y)
            std::copy_n(&all[at + static_cast<std::size_t>(height - 1 - y) * width], width, &p.pixels[y * width]);
        pictures.push_back(std::move(p));
    }
    return pictures;
}

double Psnr(const Picture& a, const Picture& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const int d =
                static_cast<int>((a.pixels[i] >> shift) & 255) - static_cast<int>((b.pixels[i] >> shift) & 255);
            sum += d * d;
        }
    if (sum == 0) return kExact;
    return 10 * std::log10(255.0 * 255.0 / (sum / (3.0 * a.pixels.size())));
}

std::vector<std::uint16_t> Words(const Video1Frame& frame) {
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i + 1 < frame.data.size(); i += 2) words.push_back(frame.data[i] | frame.data[i + 1] << 8);
    return words;
}

bool IsSkip(std::uint16_t word) {
    return word >= 0x8400 && word < 0x8800;
}

// Decodes the frames and checks each against its picture by PSNR.
void ExpectDecodes(const std::vector<Picture>& pictures, const std::vector<Video1Frame>& frames, double minPsnr) {
    const std::vector<Picture> decoded = DecodeWithFfmpeg(pictures[0].width, pictures[0].height, frames);
    ASSERT_EQ(decoded.size(), pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_GE(Psnr(decoded[i], pictures[i]), minPsnr) << "frame " << i;
}

class Video1EncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup.sh installs it)";
    }
};

TEST_F(Video1EncoderTest, BlocksTakeTheSmallestCodingThatHoldsThemExactly) {
    // A picture 40 x 24 (10 x 6 blocks) of colours the format holds exactly, at the top quality.
    struct Case {
        const char* name;
        std::function<std::uint32_t(int x, int y)> colourAt;
        std::size_t bytesPerBlock;
    };
    constexpr int kWidth = 40, kHeight = 24, kBlocks = kWidth / 4 * (kHeight / 4);
    // Two-colour flags that put either colour on the top right pixel, whose flag bit must end up clear.
    auto flags = [](int block) { return (MixHash(block) & 0x7FFE) | 1 | (block % 2 ? 0x8000 : 0); };
    const Case cases[] = {
        {"flat",  // red from 2 up: a red of 1 is the case below
         [](int x, int y) {
             const std::uint32_t h = MixHash(BlockOf(x, y, kWidth));
             return Exact(2 + h % 30, (h >> 5) & 31, (h >> 10) & 31);
         },
         2},
        {"two colours",
         [&](int x, int y) {
             const int block = BlockOf(x, y, kWidth);
             return ExactFromHash((flags(block) >> BitOf(x, y) & 1) ? MixHash(block + 1000) : MixHash(block + 2000));
         },
         6},
        {"eight colours",
         [&](int x, int y) {
             const int block = BlockOf(x, y, kWidth), quadrant = (y % 4 / 2) * 2 + x % 4 / 2;
             const bool first = flags(block * 4 + quadrant) >> BitOf(x, y) & 1;
             return ExactFromHash(MixHash(block * 8 + quadrant * 2 + first));
         },
         18},
        // A one-colour word of red 1 (0x84xx..0x87xx) would read as a skip code.
        {"red of 5-bit value 1", [](int x, int y) { return Exact(1, BlockOf(x, y, kWidth) % 32, 31 - x / 4); }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Picture> pictures = {Make(kWidth, kHeight, c.colourAt)};
        const std::vector<Video1Frame> frames = EncodeAll(pictures, 10000, 0);
        EXPECT_EQ(frames[0].data.size(), kBlocks * c.bytesPerBlock);
        ExpectDecodes(pictures, frames, kExact);
    }
}

TEST_F(Video1EncoderTest, BlocksRunFromTheBottomRowUp) {
    // 3 x 4 blocks, a flat colour each, different in every row and column of blocks.
    auto channels = [](int bx, int by) { return std::array{bx * 8, by * 8, 31 - bx - by}; };
    const Picture p = Make(12, 16, [&](int x, int y) {
        const std::array c = channels(x / 4, y / 4);
        return Exact(c[0], c[1], c[2]);
    });
    const std::vector<Video1Frame> frames = EncodeAll({p}, 10000, 0);
    const std::vector<std::uint16_t> words = Words(frames[0]);
    ASSERT_EQ(words.size(), 12u);
    for (int block = 0; block < 12; ++block) {  // left to right, then the next row up
        const std::array c = channels(block % 3, block / 3);
        EXPECT_EQ(words[block], 0x8000 | c[0] << 10 | c[1] << 5 | c[2]) << "block " << block;
    }
    ExpectDecodes({p}, frames, kExact);
}

TEST_F(Video1EncoderTest, SkipRunsOfAnyLengthKeepTheirBlocks) {
    // 64 x 64 blocks; the second frame changes blocks 0, 2, 1026 and 2051 (in coding order), which
    // leaves unchanged runs of 1, 1023 and 1024 blocks between them and 2044 at the end.
    constexpr int kSide = 256, kBlocksWide = kSide / 4;
    const std::vector<int> changed = {0, 2, 1026, 2051};
    const Picture first = Make(kSide, kSide, [](int x, int y) { return ExactFromHash(BlockOf(x, y, kSide)); });
    const Picture second = Make(kSide, kSide, [&](int x, int y) {
        const int block = BlockOf(x, y, kSide);
        return std::find(changed.begin(), changed.end(), block) != changed.end() ? Exact(31, 31, 31 - block % 7)
                                                                                 : first.pixels[y * kSide + x];
    });
    const std::vector<Video1Frame> frames = EncodeAll({first, second}, 10000, 0);
    ASSERT_FALSE(frames[1].keyFrame);
    const std::vector<std::uint16_t> words = Words(frames[1]);
    std::vector<int> runs;
    int coded = 0, covered = 0;
    for (std::uint16_t w : words) {
        if (IsSkip(w)) runs.push_back(w - 0x8400);
        coded += !IsSkip(w);
        covered += IsSkip(w) ? w - 0x8400 : 1;
    }
    EXPECT_EQ(runs, (std::vector<int>{1, 1023, 1023, 1, 1023, 1021}));
    EXPECT_EQ(coded, 4);
    EXPECT_EQ(covered, kBlocksWide * kBlocksWide);
    ExpectDecodes({first, second}, frames, kExact);
}

TEST_F(Video1EncoderTest, AnUnchangedFrameIsAFrameOfSkippedBlocks) {
    // Lossy content (a gradient under noise), so the decoded picture differs from the source.
    const Picture p = Make(64, 48, [](int x, int y) {
        const std::uint32_t n = MixHash(y * 64 + x) & 0x0F0F0F;
        return ((x * 4) << 16 | (y * 5) << 8 | (255 - x * 2)) ^ n;
    });
    const std::vector<Video1Frame> frames = EncodeAll({p, p, p}, 6550, 0);
    for (int i : {1, 2}) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_FALSE(frames[i].keyFrame);
        ASSERT_FALSE(frames[i].data.empty());
        int covered = 0;
        for (std::uint16_t w : Words(frames[i])) {
            ASSERT_TRUE(IsSkip(w)) << std::hex << w;
            covered += w - 0x8400;
        }
        EXPECT_EQ(covered, 16 * 12);
    }
    const std::vector<Picture> decoded = DecodeWithFfmpeg(64, 48, frames);
    ASSERT_EQ(decoded.size(), 3u);
    EXPECT_EQ(decoded[1].pixels, decoded[0].pixels);
    EXPECT_EQ(decoded[2].pixels, decoded[0].pixels);
}

TEST_F(Video1EncoderTest, KeyFramesComeAtTheirIntervalAndDecodeAlone) {
    // A bar moving over a still picture, so later frames skip most blocks.
    std::vector<Picture> pictures;
    for (int f = 0; f < 8; ++f)
        pictures.push_back(Make(
            32, 32, [f](int x, int y) { return x / 4 == f ? Exact(31, 0, 0) : ExactFromHash(BlockOf(x, y, 32) * 3); }));
    struct Case {
        int keyFrameEvery;
        std::vector<bool> keys;
    };
    const Case cases[] = {
        {3, {true, false, false, true, false, false, true, false}},
        {1, {true, true, true, true, true, true, true, true}},
        {0, {true, false, false, false, false, false, false, false}},
        {-2, {true, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key frame every " + std::to_string(c.keyFrameEvery));
        const std::vector<Video1Frame> frames = EncodeAll(pictures, 10000, c.keyFrameEvery);
        std::vector<bool> keys;
        for (const Video1Frame& f : frames) keys.push_back(f.keyFrame);
        EXPECT_EQ(keys, c.keys);
        ExpectDecodes(pictures, frames, kExact);
        for (std::size_t i = 1; i < frames.size(); ++i)
            if (frames[i].keyFrame) {
                SCOPED_TRACE("alone: frame " + std::to_string(i));
                ExpectDecodes({pictures[i]}, {frames[i]}, kExact);
            }
    }
}

TEST_F(Video1EncoderTest, QualityTradesSizeForFidelity) {
    // Soft shading with some text-like detail, colours the format cannot hold exactly.
    const Picture p = Make(160, 120, [](int x, int y) {
        const bool ink = y % 12 < 8 && x % 9 < 7 && (MixHash(y * 160 + x) & 3) == 0;
        return ink ? 0x202020u : static_cast<std::uint32_t>((40 + x) << 16 | (60 + y) << 8 | (200 - x / 2 - y / 3));
    });
    struct Result {
        int quality;
        std::size_t bytes;
        double psnr;
    };
    std::vector<Result> results;
    for (int quality : {10000, 6550, 0}) {
        const std::vector<Video1Frame> frames = EncodeAll({p}, quality, 0);
        results.push_back({quality, frames[0].data.size(), Psnr(DecodeWithFfmpeg(160, 120, frames).at(0), p)});
    }
    // The top quality loses little more than the 16-bit colours do (about 45 dB); quality 0 is coarse
    // but still the picture (a stream read wrongly decodes far below).
    EXPECT_GE(results[0].psnr, 40);
    EXPECT_GE(results[2].psnr, 15);
    for (std::size_t i = 1; i < results.size(); ++i) {
        SCOPED_TRACE("quality " + std::to_string(results[i].quality));
        EXPECT_LT(results[i].bytes, results[i - 1].bytes);
        EXPECT_LT(results[i].psnr, results[i - 1].psnr);
    }
}

TEST_F(Video1EncoderTest, SkippedBlocksDoNotDriftFromTheSource) {
    // A picture brightening by 1 a frame: each step alone is well within the allowance, the sum is not.
    // Comparing against the decoded picture (not the last source) keeps every frame close.
    std::vector<Picture> pictures;
    for (int f = 0; f < 40; ++f)
        pictures.push_back(Make(32, 32, [f](int x, int y) {
            const std::uint32_t v = static_cast<std::uint32_t>(60 + f + x + y);
            return v << 16 | v << 8 | v;
        }));
    ExpectDecodes(pictures, EncodeAll(pictures, 8000, 0), 27);
}

// A sequence that gives every decision of the encoder work: lossy shading under noise (so
// blocks are skipped by their error as well as by equal pixels), a box moving across it, a
// patch that brightens by one a frame (pixels that change but stay within the allowance, then
// leave it), a frame repeated unchanged, a frame changed in its top rows only, and long still
// stretches whose skip runs pass over many band edges and the longest run code.
std::vector<Picture> MovingSequence(int width, int height, int frames) {
    const Picture ground = Make(width, height, [](int x, int y) {
        const std::uint32_t n = MixHash(y * 7919 + x) & 0x070707;
        return static_cast<std::uint32_t>((30 + x % 200) << 16 | (50 + y % 180) << 8 | (220 - (x + y) % 150)) ^ n;
    });
    std::vector<Picture> pictures;
    for (int f = 0; f < frames; ++f) {
        if (f % 6 == 3) {  // the frame before, unchanged
            pictures.push_back(pictures.back());
            continue;
        }
        Picture p = ground;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint32_t& pixel = p.pixels[y * width + x];
                if (x >= f * 13 % width && x < f * 13 % width + 24 && y >= 8 + f * 3 && y < 40 + f * 3)
                    pixel = ExactFromHash(MixHash(f) + (x / 4) * 3);
                else if (x < 40 && y < 40)
                    pixel += static_cast<std::uint32_t>(f * 0x010101);
                else if (f % 6 == 5 && y >= height - 8)
                    pixel ^= 0x300000;
            }
        pictures.push_back(std::move(p));
    }
    return pictures;
}

TEST(Video1EncoderSameSamples, AsBeforeWhateverTheBandsAndThreads) {
    // The reference is the encoder as it was when it coded every block of a key frame
    // anew on one thread; the samples must not change by a byte.
    struct Case {
        int width, height, quality, keyFrameEvery;
        Video1Encoder::Parallel parallel;
    };
    const Case cases[] = {
        {256, 128, 6550, 5, {}},       // the recorder's settings
        {256, 128, 6550, 1, {2, 32}},  // every frame a key frame, a band per block row
        {256, 128, 10000, 3, {3, 5}},  // bands of unequal height, two workers
        {256, 128, 0, 0, {1, 1}},      // one band on the calling thread
        {1024, 64, 8000, 4, {2, 16}},  // rows of 256 blocks: runs over the longest skip code
        {12, 16, 6550, 2, {4, 8}},     // fewer block rows than bands asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " quality " +
                     std::to_string(c.quality) + " key every " + std::to_string(c.keyFrameEvery) + ", " +
                     std::to_string(c.parallel.threads) + " threads, " + std::to_string(c.parallel.bands) + " bands");
        const std::vector<Picture> pictures = MovingSequence(c.width, c.height, 24);
        Video1Encoder encoder(c.width, c.height, c.quality, c.keyFrameEvery, c.parallel);
        hsc::testing::reference::ReferenceVideo1Encoder reference(c.width, c.height, c.quality, c.keyFrameEvery);
        for (std::size_t f = 0; f < pictures.size(); ++f) {
            const auto* pixels = reinterpret_cast<const std::uint8_t*>(pictures[f].pixels.data());
            const Video1Frame ours = encoder.Encode(pixels, c.width * 4);
            const Video1Frame expected = reference.Encode(pixels, c.width * 4);
            EXPECT_EQ(ours.keyFrame, expected.keyFrame) << "frame " << f;
            ASSERT_EQ(ours.data, expected.data) << "frame " << f;
        }
    }
}

}  // namespace
