#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/IcoFile.h"
#include "app/IconArt.h"
#include "image/PngFile.h"
#include "recording/WavFile.h"

using namespace hsc;

namespace {

std::uint32_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b.at(at) | (b.at(at + 1) << 8);
}
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return Le16(b, at) | (Le16(b, at + 2) << 16);
}
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (b.at(at) << 24) | (b.at(at + 1) << 16) | (b.at(at + 2) << 8) | b.at(at + 3);
}
std::string Tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

// Drawing is the slow part under the sanitizers; each picture is drawn once.
const std::vector<std::uint32_t>& Drawn(IconId id, int size) {
    static std::map<std::pair<int, int>, std::vector<std::uint32_t>> cache;
    auto key = std::make_pair(static_cast<int>(id), size);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, DrawIcon(id, size)).first;
    return it->second;
}

std::vector<IconId> AllIcons() {
    std::vector<IconId> ids;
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
    for (const Case& c : {Case{22050, 1, 5, 44100, 2}, Case{44100, 2, 8, 176400, 4}, Case{8000, 1, 0, 16000, 2}}) {
        std::vector<std::int16_t> samples(c.samples, 7);
        std::vector<std::uint8_t> wav = MakeWav(samples, c.rate, c.channels);
        SCOPED_TRACE(c.rate);
        ASSERT_EQ(wav.size(), 44 + 2 * c.samples);
        EXPECT_EQ(Tag(wav, 0), "RIFF");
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
    EXPECT_EQ(data, (std::vector<std::uint8_t>{0x01, 0x00, 0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x34, 0x12}));
}

TEST(WavFile, RejectsImpossibleFormats) {
    EXPECT_THROW(MakeWav({}, 0, 1), std::invalid_argument);
    EXPECT_THROW(MakeWav({}, 22050, 0), std::invalid_argument);
}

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
        EXPECT_LT(peak, 32767);
        // Two bursts with a quiet gap between them, and a silent end.
        double first = Rms(s, 0.0, 0.03, rate), gap = Rms(s, 0.07, 0.10, rate), second = Rms(s, 0.11, 0.14, rate);
        EXPECT_GT(first, 10 * gap);
        EXPECT_GT(second, 10 * gap);
        EXPECT_LT(std::abs(static_cast<int>(s.back())), 50);
    }
}

TEST(ShutterSound, IsTheSameEveryTime) {
    EXPECT_EQ(ShutterSound(22050), ShutterSound(22050));
}

// ---- PNG ----

// Just enough inflate for the stored and fixed-Huffman blocks the encoder writes.
class Inflater {
public:
    explicit Inflater(const std::vector<std::uint8_t>& in) : in_(in) {}
    std::vector<std::uint8_t> Run() {
        std::vector<std::uint8_t> out;
        bool last = false;
        while (!last) {
            last = Bits(1);
            int type = Bits(2);
            if (type == 0) {
                bit_ = (bit_ + 7) & ~std::size_t{7};
                int len = Bits(16);
                Bits(16);
                for (int i = 0; i < len; ++i) out.push_back(static_cast<std::uint8_t>(Bits(8)));
            } else if (type == 1) {
                for (;;) {
                    int sym = Literal();
                    if (sym < 256) {
                        out.push_back(static_cast<std::uint8_t>(sym));
                        continue;
                    }
                    if (sym == 256) break;
                    static const int lenBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
                    static const int lenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
                    static const int distBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
                    int li = sym - 257;
                    int len = lenBase[li] + Bits(lenExtra[li]);
                    int dcode = Code(5);
                    int dextra = dcode < 4 ? 0 : dcode / 2 - 1;
                    std::size_t dist = static_cast<std::size_t>(distBase[dcode] + Bits(dextra));
                    if (dist > out.size()) throw std::runtime_error("distance too far");
                    for (int i = 0; i < len; ++i) out.push_back(out[out.size() - dist]);
                }
            } else {
                throw std::runtime_error("unexpected block type");
            }
        }
        return out;
    }

private:
    int Bits(int n) {
        int v = 0;
        for (int i = 0; i < n; ++i, ++bit_) v |= ((in_.at(bit_ / 8) >> (bit_ % 8)) & 1) << i;
        return v;
    }
    int Code(int n) {
        int v = 0;
        for (int i = 0; i < n; ++i) v = (v << 1) | Bits(1);
        return v;
    }
    int Literal() {
        int c = Code(7);
        if (c <= 0x17) return 256 + c;
        c = (c << 1) | Bits(1);
        if (c >= 0x30 && c <= 0xBF) return c - 0x30;
        if (c >= 0xC0 && c <= 0xC7) return 280 + c - 0xC0;
        c = (c << 1) | Bits(1);
        return 144 + c - 0x190;
    }
    const std::vector<std::uint8_t>& in_;
    std::size_t bit_ = 0;
};

std::uint32_t Crc(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = from; i < from + n; ++i) {
        crc ^= b[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// Decodes an 8-bit RGBA PNG back into pixels, checking every checksum.
std::vector<std::uint32_t> DecodePng(const std::vector<std::uint8_t>& png, int& width, int& height) {
    const std::vector<std::uint8_t> sig{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(sig.begin(), sig.end(), png.begin()));
    std::vector<std::uint8_t> z;
    std::size_t at = 8;
    while (at < png.size()) {
        std::uint32_t len = Be32(png, at);
        std::string type = Tag(png, at + 4);
        EXPECT_EQ(Be32(png, at + 8 + len), Crc(png, at + 4, len + 4)) << type;
        if (type == "IHDR") {
            width = static_cast<int>(Be32(png, at + 8));
            height = static_cast<int>(Be32(png, at + 12));
            EXPECT_EQ(png[at + 16], 8);  // bit depth
            EXPECT_EQ(png[at + 17], 6);  // RGBA
        } else if (type == "IDAT") {
            z.insert(z.end(), png.begin() + static_cast<long>(at) + 8, png.begin() + static_cast<long>(at + 8 + len));
        }
        at += 12 + len;
    }
    EXPECT_EQ(at, png.size());
    EXPECT_EQ((z.at(0) * 256 + z.at(1)) % 31, 0);  // zlib header check
    std::vector<std::uint8_t> body(z.begin() + 2, z.end() - 4);
    std::vector<std::uint8_t> raw = Inflater(body).Run();
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    EXPECT_EQ(Be32(z, z.size() - 4), (b << 16) | a);

    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    EXPECT_EQ(raw.size(), (stride + 1) * height);
    std::vector<std::uint8_t> prev(stride, 0), line(stride);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = &raw[y * (stride + 1)];
        int filter = row[0];
        for (std::size_t i = 0; i < stride; ++i) {
            int left = i >= 4 ? line[i - 4] : 0, up = prev[i], ul = i >= 4 ? prev[i - 4] : 0;
            int p = left + up - ul, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - ul);
            int paeth = (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : ul);
            int pred = filter == 0 ? 0 : filter == 1 ? left : filter == 2 ? up : filter == 3 ? (left + up) / 2 : paeth;
            line[i] = static_cast<std::uint8_t>(row[1 + i] + pred);
        }
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* q = &line[x * 4];
            pixels.push_back((std::uint32_t{q[3]} << 24) | (q[0] << 16) | (q[1] << 8) | q[2]);
        }
        prev = line;
    }
    return pixels;
}

TEST(Png, RoundTripsPixelsExactly) {
    // Odd sizes, every channel varying, runs and noise, so all filters and
    // both literals and matches occur.
    const int w = 37, h = 23;
    std::vector<std::uint32_t> pixels;
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            std::uint32_t p = (x < 10)       ? 0u
                              : (y % 3 == 0) ? seed
                                             : ((x * 7u) << 16 | (y * 11u) << 8 | (x ^ y)) | 0xC0000000u;
            pixels.push_back(p);
        }
    }
    int dw = 0, dh = 0;
    EXPECT_EQ(DecodePng(EncodePng(w, h, pixels), dw, dh), pixels);
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
}

TEST(Png, CompressesTheLargeAppIcon) {
    const std::vector<std::uint32_t>& icon = Drawn(IconId::App, 256);
    std::vector<std::uint8_t> png = EncodePng(256, 256, icon);
    EXPECT_LT(png.size(), icon.size() * 4 / 3);
    int w = 0, h = 0;
    EXPECT_EQ(DecodePng(png, w, h), icon);
}

TEST(Png, RejectsAPixelCountThatDoesNotMatch) {
    EXPECT_THROW(EncodePng(4, 4, std::vector<std::uint32_t>(15)), std::invalid_argument);
}

// ---- ICO ----

TEST(IcoFile, DirectoryMatchesTheImages) {
    const int sizes[] = {16, 24, 32, 48, 256};
    std::vector<IconImage> images;
    for (int s : sizes) images.push_back({s, Drawn(IconId::App, s)});
    std::vector<std::uint8_t> ico = MakeIco(images);

    EXPECT_EQ(Le16(ico, 0), 0u);
    EXPECT_EQ(Le16(ico, 2), 1u);
    ASSERT_EQ(Le16(ico, 4), 5u);
    std::uint32_t expectedOffset = 6 + 16 * 5;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(sizes[i]);
        const std::size_t e = 6 + 16 * static_cast<std::size_t>(i);
        const int n = sizes[i];
        EXPECT_EQ(ico[e], n == 256 ? 0 : n);
        EXPECT_EQ(ico[e + 1], n == 256 ? 0 : n);
        EXPECT_EQ(Le16(ico, e + 4), 1u);
        EXPECT_EQ(Le16(ico, e + 6), 32u);
        const std::uint32_t size = Le32(ico, e + 8), offset = Le32(ico, e + 12);
        EXPECT_EQ(offset, expectedOffset);
        expectedOffset += size;
        if (n == 256) {
            std::vector<std::uint8_t> png(ico.begin() + offset, ico.begin() + offset + size);
            int w = 0, h = 0;
            EXPECT_EQ(DecodePng(png, w, h), images[i].pixels);
            continue;
        }
        const std::uint32_t maskStride = ((n + 31) / 32) * 4;
        EXPECT_EQ(size, 40 + static_cast<std::uint32_t>(n * n * 4) + maskStride * n);
        EXPECT_EQ(Le32(ico, offset), 40u);
        EXPECT_EQ(Le32(ico, offset + 4), static_cast<std::uint32_t>(n));
        EXPECT_EQ(Le32(ico, offset + 8), static_cast<std::uint32_t>(2 * n));
        EXPECT_EQ(Le16(ico, offset + 14), 32u);
        // Rows are stored bottom-up; the mask marks the fully transparent pixels.
        const std::vector<std::uint32_t>& px = images[i].pixels;
        const std::size_t colour = offset + 40, mask = colour + static_cast<std::size_t>(n) * n * 4;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const std::uint32_t want = px[static_cast<std::size_t>(n - 1 - y) * n + x];
                ASSERT_EQ(Le32(ico, colour + (static_cast<std::size_t>(y) * n + x) * 4), want) << x << "," << y;
                const bool maskBit = (ico[mask + y * maskStride + x / 8] >> (7 - x % 8)) & 1;
                ASSERT_EQ(maskBit, (want >> 24) == 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(expectedOffset, ico.size());
}

TEST(IcoFile, RejectsBadSizes) {
    EXPECT_THROW(MakeIco({{0, {}}}), std::invalid_argument);
    EXPECT_THROW(MakeIco({{257, std::vector<std::uint32_t>(257 * 257)}}), std::invalid_argument);
    EXPECT_THROW(MakeIco({{16, std::vector<std::uint32_t>(15 * 16)}}), std::invalid_argument);
}

// ---- pictures ----

void ExpectDrawnAndClear(IconId id, int size) {
    const std::vector<std::uint32_t>& px = Drawn(id, size);
    ASSERT_EQ(px.size(), static_cast<std::size_t>(size) * size);
    int opaque = 0, clear = 0;
    for (std::uint32_t p : px) {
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
        auto [it, inserted] = seen.emplace(Drawn(id, 32), static_cast<int>(id));
        EXPECT_TRUE(inserted) << "icon " << static_cast<int>(id) << " looks like icon " << it->second;
    }
}

TEST(IconArt, RejectsSizesItCannotDraw) {
    EXPECT_THROW(DrawIcon(IconId::App, 0), std::out_of_range);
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
         20,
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
          {19, I::Restart}}},
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.list);
        ImageListContents c = MainImageList(e.list);
        EXPECT_EQ(c.size, e.size);
        ASSERT_EQ(c.icons.size(), e.count);
        if (e.list <= 3) {
            for (int i = 0; i < 8; ++i) EXPECT_EQ(c.icons[i], commands[i]) << i;
        }
        for (auto [index, id] : e.at) EXPECT_EQ(c.icons[index], id) << index;
    }
    EXPECT_THROW(MainImageList(0), std::out_of_range);
    EXPECT_THROW(MainImageList(5), std::out_of_range);
}

}  // namespace
