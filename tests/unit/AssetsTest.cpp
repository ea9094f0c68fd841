/*
 * Checks the generated assets byte by byte: WAV files and the shutter sound, ICO files with their
 * bitmap and PNG entries, the PNG encoder, the drawn icon pictures and their image lists, and the
 * table of prebuilt toolbar icons. Header fields are read back at fixed offsets through Le16, Le32
 * and Tag and compared with what each format requires. Pixels are 32-bit values with alpha in the
 * top byte. Drawn caches every picture, so all tests share one rendering per icon and size. PNG
 * data is checked by decoding it with DecodePng.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "image/PngFile.h"
#include "recording/WavFile.h"
#include "ui/IcoFile.h"
#include "ui/IconArt.h"
#include "ui/PrebuiltIcons.h"

#include "ByteReaders.h"
#include "PngDecoder.h"

using namespace hsc;
using namespace hsc::testing;

namespace {

// Drawing is the slow part under the sanitizers; each picture is drawn once.
const std::vector<std::uint32_t>& Drawn(IconId id, int size) {
    // Keyed by (icon number, size). std::map never moves its nodes on insert, so references
    // returned earlier stay valid while later entries are added.
    static std::map<std::pair<int, int>, std::vector<std::uint32_t>> cache;
    auto key = std::make_pair(static_cast<int>(id), size);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, DrawIcon(id, size)).first;
    return it->second;
}

std::vector<IconId> AllIcons() {
    std::vector<IconId> ids;
    // Assumes IconId values run contiguously from 0 to kIconCount - 1.
    for (int i = 0; i < kIconCount; ++i) ids.push_back(static_cast<IconId>(i));
    return ids;
}

// ---- WAV ----

TEST(WavFile, HeaderFieldsFollowTheFormat) {
    struct Case {
        int rate, channels;
        std::size_t samples;
        std::uint32_t byteRate, blockAlign;
    };
    // For 16-bit PCM, byte rate = rate × channels × 2 and block align = channels × 2, so 44100 Hz
    // stereo gives 176400 and 4. The zero-sample case checks a header-only file.
    for (const Case& c : {Case{22050, 1, 5, 44100, 2}, Case{44100, 2, 8, 176400, 4}, Case{8000, 1, 0, 16000, 2}}) {
        std::vector<std::int16_t> samples(c.samples, 7);
        std::vector<std::uint8_t> wav = MakeWav(samples, c.rate, c.channels);
        SCOPED_TRACE(c.rate);
        // samples counts int16 values, not frames: the stereo case's 8 values are 4 frames, or 16
        // data bytes.
        ASSERT_EQ(wav.size(), 44 + 2 * c.samples);
        EXPECT_EQ(Tag(wav, 0), "RIFF");
        // The RIFF size leaves out its own tag and size field, 8 bytes; for the empty file it is
        // 36.
        EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
        EXPECT_EQ(Tag(wav, 8), "WAVE");
        EXPECT_EQ(Tag(wav, 12), "fmt ");
        EXPECT_EQ(Le32(wav, 16), 16u);
        EXPECT_EQ(Le16(wav, 20), 1u);  // PCM
        EXPECT_EQ(Le16(wav, 22), static_cast<std::uint32_t>(c.channels));
        EXPECT_EQ(Le32(wav, 24), static_cast<std::uint32_t>(c.rate));
        EXPECT_EQ(Le32(wav, 28), c.byteRate);
        EXPECT_EQ(Le16(wav, 32), c.blockAlign);
        EXPECT_EQ(Le16(wav, 34), 16u);
        EXPECT_EQ(Tag(wav, 36), "data");
        EXPECT_EQ(Le32(wav, 40), 2 * c.samples);
    }
}

TEST(WavFile, SamplesAreLittleEndianInOrder) {
    std::vector<std::uint8_t> wav = MakeWav({1, -2, 32767, -32768, 0x1234}, 22050, 1);
    const std::vector<std::uint8_t> data(wav.begin() + 44, wav.end());
    // Each sample is two bytes, low byte first: -2 is 0xFFFE, stored FE FF, and 0x1234 is stored
    // 34 12.
    EXPECT_EQ(data, (std::vector<std::uint8_t>{0x01, 0x00, 0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x34, 0x12}));
}

TEST(WavFile, RejectsImpossibleFormats) {
    EXPECT_THROW(MakeWav({}, 0, 1), std::invalid_argument);
    EXPECT_THROW(MakeWav({}, 22050, 0), std::invalid_argument);
}

// Root mean square of the samples between two times in seconds, each truncated to an index. At
// 22050 Hz, 0.07 to 0.10 s covers indices 1543 to 2204. The range must be non-empty and lie inside
// s.
double Rms(const std::vector<std::int16_t>& s, double from, double to, int rate) {
    double sum = 0;
    std::size_t a = static_cast<std::size_t>(from * rate), b = static_cast<std::size_t>(to * rate);
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

TEST(ShutterSound, IsAShortLoudDoubleClickBelowFullScale) {
    for (int rate : {22050, 44100}) {
        SCOPED_TRACE(rate);
        std::vector<std::int16_t> s = ShutterSound(rate);
        double seconds = static_cast<double>(s.size()) / rate;
        EXPECT_GE(seconds, 0.25);
        EXPECT_LE(seconds, 0.4);
        int peak = 0;
        for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 16000);
        // A peak below 32767 means the sound is loud but never reaches full scale.
        EXPECT_LT(peak, 32767);
        // Two bursts with a quiet gap between them, and a silent end.
        double first = Rms(s, 0.0, 0.03, rate), gap = Rms(s, 0.07, 0.10, rate), second = Rms(s, 0.11, 0.14, rate);
        EXPECT_GT(first, 10 * gap);
        EXPECT_GT(second, 10 * gap);
        EXPECT_LT(std::abs(static_cast<int>(s.back())), 50);
    }
}

TEST(ShutterSound, IsTheSameEveryTime) {
    // Equal vectors on two calls show that the sound has no random part.
    EXPECT_EQ(ShutterSound(22050), ShutterSound(22050));
}

// ---- ICO ----

TEST(IcoFile, DirectoryMatchesTheImages) {
    const int sizes[] = {16, 24, 32, 48, 256};
    std::vector<IconImage> images;
    for (int s : sizes) images.push_back({s, Drawn(IconId::App, s)});
    std::vector<std::uint8_t> ico = MakeIco(images);

    // The header holds reserved 0, type 1 for icons, then the image count.
    EXPECT_EQ(Le16(ico, 0), 0u);
    EXPECT_EQ(Le16(ico, 2), 1u);
    ASSERT_EQ(Le16(ico, 4), 5u);
    // Images start right after the 6-byte header and five 16-byte entries, at offset 86, and
    // follow each other without gaps.
    std::uint32_t expectedOffset = 6 + 16 * 5;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(sizes[i]);
        const std::size_t e = 6 + 16 * static_cast<std::size_t>(i);
        const int n = sizes[i];
        // A width or height byte of 0 stands for 256.
        EXPECT_EQ(ico[e], n == 256 ? 0 : n);
        EXPECT_EQ(ico[e + 1], n == 256 ? 0 : n);
        EXPECT_EQ(Le16(ico, e + 4), 1u);
        EXPECT_EQ(Le16(ico, e + 6), 32u);
        const std::uint32_t size = Le32(ico, e + 8), offset = Le32(ico, e + 12);
        EXPECT_EQ(offset, expectedOffset);
        expectedOffset += size;
        if (n == 256) {
            std::vector<std::uint8_t> png(ico.begin() + offset, ico.begin() + offset + size);
            EXPECT_EQ(DecodePng(png, PngColour::Rgba).pixels, images[i].pixels);
            continue;
        }
        // Mask rows are padded to 32 bits. At 24 pixels, (24 + 31) / 32 × 4 = 4 bytes per row, so
        // the entry is 40 + 2304 + 96 = 2440 bytes.
        const std::uint32_t maskStride = ((n + 31) / 32) * 4;
        EXPECT_EQ(size, 40 + static_cast<std::uint32_t>(n * n * 4) + maskStride * n);
        EXPECT_EQ(Le32(ico, offset), 40u);
        EXPECT_EQ(Le32(ico, offset + 4), static_cast<std::uint32_t>(n));
        // The height is doubled because it covers the colour image and the mask stacked together.
        EXPECT_EQ(Le32(ico, offset + 8), static_cast<std::uint32_t>(2 * n));
        EXPECT_EQ(Le16(ico, offset + 14), 32u);
        // Rows are stored bottom-up; the mask marks the fully transparent pixels.
        const std::vector<std::uint32_t>& px = images[i].pixels;
        const std::size_t colour = offset + 40, mask = colour + static_cast<std::size_t>(n) * n * 4;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // File row y holds picture row n - 1 - y.
                const std::uint32_t want = px[static_cast<std::size_t>(n - 1 - y) * n + x];
                ASSERT_EQ(Le32(ico, colour + (static_cast<std::size_t>(y) * n + x) * 4), want) << x << "," << y;
                // Mask bits run most significant first, so x = 0 is bit 7 of the row's first byte.
                // A set bit must mean alpha 0.
                const bool maskBit = (ico[mask + y * maskStride + x / 8] >> (7 - x % 8)) & 1;
                ASSERT_EQ(maskBit, (want >> 24) == 0) << x << "," << y;
            }
        }
    }
    // The last image must end exactly at the end of the file.
    EXPECT_EQ(expectedOffset, ico.size());
}

TEST(IcoFile, RejectsBadSizes) {
    // Size 0, size 257, and a pixel count that does not match the size must all throw.
    EXPECT_THROW(MakeIco({{0, {}}}), std::invalid_argument);
    EXPECT_THROW(MakeIco({{257, std::vector<std::uint32_t>(257 * 257)}}), std::invalid_argument);
    EXPECT_THROW(MakeIco({{16, std::vector<std::uint32_t>(15 * 16)}}), std::invalid_argument);
}

// The large icon is stored as a PNG inside the ICO file.
TEST(Png, CompressesTheLargeAppIcon) {
    const std::vector<std::uint32_t>& icon = Drawn(IconId::App, 256);
    std::vector<std::uint8_t> png = EncodePng(256, 256, icon);
    // The bound is 87381 bytes against 262144 raw RGBA bytes, so the PNG must be under a third of
    // the raw size and still decode to the same pixels.
    EXPECT_LT(png.size(), icon.size() * 4 / 3);
    EXPECT_EQ(DecodePng(png, PngColour::Rgba).pixels, icon);
}

// ---- pictures ----

void ExpectDrawnAndClear(IconId id, int size) {
    const std::vector<std::uint32_t>& px = Drawn(id, size);
    ASSERT_EQ(px.size(), static_cast<std::size_t>(size) * size);
    int opaque = 0, clear = 0;
    for (std::uint32_t p : px) {
        // Pixels with alpha between 1 and 254 count as neither opaque nor clear.
        opaque += (p >> 24) == 255;
        clear += (p >> 24) == 0;
        if ((p >> 24) == 0) {
            ASSERT_EQ(p, 0u) << "transparent pixels carry no colour";
        }
    }
    // Some solid picture, and some background showing through.
    EXPECT_GT(opaque, size) << "icon " << static_cast<int>(id) << " at " << size;
    EXPECT_GT(clear, size) << "icon " << static_cast<int>(id) << " at " << size;
}

TEST(IconArt, EveryListedPictureHasPictureAndBackground) {
    // Lists 1 to 4 are the valid ones, and each picture is drawn at its own list's size.
    for (int list = 1; list <= 4; ++list) {
        ImageListContents c = MainImageList(list);
        for (IconId id : c.icons) ExpectDrawnAndClear(id, c.size);
    }
}

TEST(IconArt, EveryPictureHasPictureAndBackgroundAtEverySize) {
    for (int size : {16, 24, 32, 48}) {
        for (IconId id : AllIcons()) ExpectDrawnAndClear(id, size);
    }
}

TEST(IconArt, PicturesAreAllDifferent) {
    std::map<std::vector<std::uint32_t>, int> seen;
    for (IconId id : AllIcons()) {
        // Equal 32-pixel pictures collide as map keys. emplace then fails, and it points at the
        // earlier icon with the same picture.
        auto [it, inserted] = seen.emplace(Drawn(id, 32), static_cast<int>(id));
        EXPECT_TRUE(inserted) << "icon " << static_cast<int>(id) << " looks like icon " << it->second;
    }
}

TEST(IconArt, RejectsSizesItCannotDraw) {
    EXPECT_THROW(DrawIcon(IconId::App, 0), std::out_of_range);
    // Sizes 0 and 4 must throw, while 16, 24, 32, 48 and 256 are drawn elsewhere in these tests.
    EXPECT_THROW(DrawIcon(IconId::App, 4), std::out_of_range);
}

TEST(IconArt, ListsHaveTheirSizesAndThePicturesTheWindowsUse) {
    using I = IconId;
    const I commands[] = {I::FullScreen, I::Window, I::Scroll, I::Shape, I::Video, I::Audio, I::Tools, I::Options};
    struct Expect {
        int list, size;
        std::size_t count;
        std::vector<std::pair<int, I>> at;
    };
    const Expect cases[] = {
        {1,
         24,
         16,
         {{8, I::Products},
          {9, I::Exit},
          {10, I::ShowMainWindow},
          {11, I::App},
          {12, I::Help},
          {14, I::Products},
          {15, I::AppRecording}}},
        {2, 32, 10, {{8, I::Products}, {9, I::Products}}},
        {3, 48, 10, {{8, I::Products}, {9, I::Products}}},
        {4,
         32,
         21,
         {{0, I::Editor},
          {1, I::Print},
          {2, I::Clipboard},
          {3, I::Delete},
          {4, I::Save},
          {5, I::Mail},
          {7, I::Folder},
          {8, I::Stop},
          {9, I::Record},
          {10, I::Options},
          {11, I::Tools},
          {18, I::FullScreenRegion},
          {19, I::Restart},
          {20, I::Pause}}},
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.list);
        ImageListContents c = MainImageList(e.list);
        EXPECT_EQ(c.size, e.size);
        ASSERT_EQ(c.icons.size(), e.count);
        // Lists 1 to 3 begin with the same eight command pictures, while list 4 has its own order.
        // Indices not named in at are only counted.
        if (e.list <= 3) {
            for (int i = 0; i < 8; ++i) EXPECT_EQ(c.icons[i], commands[i]) << i;
        }
        for (auto [index, id] : e.at) EXPECT_EQ(c.icons[index], id) << index;
    }
    EXPECT_THROW(MainImageList(0), std::out_of_range);
    EXPECT_THROW(MainImageList(5), std::out_of_range);
}

}  // namespace

TEST(PrebuiltIcons, HoldTheToolbarsPicturesExactlyAsDrawnAndNothingElse) {
    // List 2 is checked above as ten pictures at 32 pixels.
    const std::span<const IconId> toolbar = MainImageList(2).icons;
    const std::vector<std::uint8_t> table = MakePrebuiltIcons(toolbar, kPrebuiltIconSizes);
    for (int size : kPrebuiltIconSizes)
        for (IconId id : toolbar) {
            const auto found = FindPrebuiltIcon(table, id, size);
            ASSERT_TRUE(found.has_value()) << static_cast<int>(id) << " at " << size;
            // Each stored picture must equal a fresh drawing pixel for pixel.
            EXPECT_EQ(*found, DrawIcon(id, size)) << static_cast<int>(id) << " at " << size;
        }
    // Another size or picture is drawn when needed, never taken from a neighbour.
    EXPECT_FALSE(FindPrebuiltIcon(table, toolbar[0], 36).has_value());
    EXPECT_FALSE(FindPrebuiltIcon(table, IconId::Pause, 32).has_value());
    // A table cut short holds only its whole pictures.
    const std::span<const std::uint8_t> cut(table.data(), 4 + 24 * 24 * 4 + 10);
    EXPECT_TRUE(FindPrebuiltIcon(cut, toolbar[0], 24).has_value());
    EXPECT_FALSE(FindPrebuiltIcon(cut, toolbar[1], 24).has_value());
    // An empty table finds nothing.
    EXPECT_FALSE(FindPrebuiltIcon({}, toolbar[0], 24).has_value());
}
