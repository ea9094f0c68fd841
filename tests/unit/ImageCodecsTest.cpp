#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "image/GifFile.h"
#include "image/Image.h"
#include "image/ImageFormats.h"
#include "image/JpegFile.h"
#include "image/PngFile.h"

using namespace hsc;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Le16(const Bytes& b, std::size_t at) {
    return b.at(at) | (b.at(at + 1) << 8);
}
std::uint32_t Be16(const Bytes& b, std::size_t at) {
    return (b.at(at) << 8) | b.at(at + 1);
}
std::uint32_t Be32(const Bytes& b, std::size_t at) {
    return (Be16(b, at) << 16) | Be16(b, at + 2);
}

int Channel(std::uint32_t c, int i) {
    return static_cast<int>((c >> (16 - 8 * i)) & 0xFF);
}
int Distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int i = 0; i < 3; ++i) d += (Channel(a, i) - Channel(b, i)) * (Channel(a, i) - Channel(b, i));
    return d;
}

// Smooth shading with grain: many colours, like a photo.
Image Photo(int w, int h) {
    Image img(w, h);
    std::mt19937 random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int grain = static_cast<int>(random() % 24);
            img.At(x, y) =
                Rgb(std::min(255, x * 255 / w + grain), std::min(255, y * 255 / h + grain), (x * y / 7 + grain) & 0xFF);
        }
    return img;
}

// ---- names and dispatch ----

TEST(ImageFormats, ReplaceExtensionWorksOnTheFileNamePart) {
    struct Case {
        const wchar_t* name;
        int format;
        const wchar_t* want;
    };
    const Case cases[] = {
        {L"my.shot.bmp", kFormatPng, L"my.shot.png"},
        {L"C:\\a.b\\shot", kFormatJpg, L"C:\\a.b\\shot.jpg"},
        {L"C:\\a.b\\shot.png", kFormatJpg, L"C:\\a.b\\shot.jpg"},
        {L"Image", kFormatGif, L"Image.gif"},
        {L"Image.bmp", kFormatGif, L"Image.gif"},
        {L"shot.", kFormatBmp, L"shot.bmp"},
        {L"C:/x.y/z", kFormatBmp, L"C:/x.y/z.bmp"},
        {L"C:\\dir/sub.d\\a.b.c", kFormatPng, L"C:\\dir/sub.d\\a.b.png"},
        {L"C:\\dir\\", kFormatPng, L"C:\\dir\\.png"},
        {L".hidden", kFormatJpg, L".jpg"},
        {L"", kFormatBmp, L".bmp"},
        {L"SHOT.JPG", kFormatJpg, L"SHOT.jpg"},
        {L"my.shot.bmp", 0, L"my.shot.bmp"},
        {L"my.shot.bmp", 5, L"my.shot.bmp"},
        {L"noext", -1, L"noext"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplaceExtension(c.name, c.format), c.want) << static_cast<int>(c.format);
}

TEST(ImageFormats, ExtensionsFollowTheFormatIndex) {
    EXPECT_EQ(FormatExtension(kFormatBmp), L".bmp");
    EXPECT_EQ(FormatExtension(kFormatJpg), L".jpg");
    EXPECT_EQ(FormatExtension(kFormatPng), L".png");
    EXPECT_EQ(FormatExtension(kFormatGif), L".gif");
    EXPECT_EQ(FormatExtension(0), L"");
    EXPECT_EQ(FormatExtension(5), L"");
    EXPECT_EQ(kFormatBmp, 1);
    EXPECT_EQ(kFormatGif, 4);
}

TEST(ImageFormats, EncodeImageWritesTheIndexedFormat) {
    const Image img = Photo(21, 13);
    const Bytes bmp = EncodeImage(img, kFormatBmp, 75);
    EXPECT_EQ(bmp, EncodeBmp(img, 24));
    EXPECT_EQ(Le16(bmp, 28), 24u);
    EXPECT_EQ(EncodeImage(img, kFormatJpg, 33), EncodeJpeg(img, 33));
    EXPECT_EQ(EncodeImage(img, kFormatPng, 75), EncodePng(img));
    EXPECT_EQ(EncodeImage(img, kFormatGif, 75), EncodeGif(img));
    EXPECT_THROW(EncodeImage(img, 0, 75), std::invalid_argument);
    EXPECT_THROW(EncodeImage(img, 5, 75), std::invalid_argument);
    for (int f = kFormatBmp; f <= kFormatGif; ++f)
        EXPECT_THROW(EncodeImage(Image(), f, 75), std::invalid_argument) << f;
}

// ---- JPEG ----

// Height and width from the baseline frame header.
std::pair<int, int> JpegSize(const Bytes& jpg) {
    std::size_t at = 2;
    while (at + 4 <= jpg.size() && jpg[at] == 0xFF) {
        const int marker = jpg[at + 1];
        const std::size_t length = Be16(jpg, at + 2);
        if (marker == 0xC0) return {static_cast<int>(Be16(jpg, at + 5)), static_cast<int>(Be16(jpg, at + 7))};
        at += 2 + length;
    }
    return {-1, -1};
}

TEST(Jpeg, QualityChangesTheSizeAndEveryFileIsWhole) {
    const Image img = Photo(160, 120);
    const Bytes low = EncodeJpeg(img, 10), high = EncodeJpeg(img, 95);
    for (const Bytes* jpg : {&low, &high}) {
        ASSERT_GT(jpg->size(), 4u);
        EXPECT_EQ((*jpg)[0], 0xFF);
        EXPECT_EQ((*jpg)[1], 0xD8);
        EXPECT_EQ((*jpg)[jpg->size() - 2], 0xFF);
        EXPECT_EQ((*jpg)[jpg->size() - 1], 0xD9);
        EXPECT_EQ(JpegSize(*jpg), (std::pair<int, int>{120, 160}));
    }
    EXPECT_LT(low.size() * 2, high.size());
}

TEST(Jpeg, QualityZeroIsTheCoarsestNotTheEncodersDefault) {
    const Image img = Photo(48, 32);
    EXPECT_EQ(EncodeJpeg(img, 0), EncodeJpeg(img, 1));
    EXPECT_NE(EncodeJpeg(img, 0), EncodeJpeg(img, 90));
    EXPECT_LT(EncodeJpeg(img, 0).size(), EncodeJpeg(img, 50).size());
    EXPECT_EQ(EncodeJpeg(img, 150), EncodeJpeg(img, 100));
    EXPECT_EQ(EncodeJpeg(img, -5), EncodeJpeg(img, 1));
    EXPECT_EQ(JpegSize(EncodeJpeg(Image(1, 1, 0x123456), 75)), (std::pair<int, int>{1, 1}));
}

// ---- PNG ----

// Inflate for the stored and fixed-Huffman blocks the encoder writes.
class Inflater {
public:
    explicit Inflater(const Bytes& in, std::size_t from) : in_(in), bit_(from * 8) {}
    Bytes Run() {
        Bytes out;
        bool last = false;
        while (!last) {
            last = Bits(1);
            const int type = Bits(2);
            if (type == 0) {
                bit_ = (bit_ + 7) & ~std::size_t{7};
                const int len = Bits(16);
                Bits(16);
                for (int i = 0; i < len; ++i) out.push_back(static_cast<std::uint8_t>(Bits(8)));
                continue;
            }
            if (type != 1) throw std::runtime_error("unexpected block type");
            for (;;) {
                const int sym = Literal();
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
                const int li = sym - 257;
                const int len = lenBase[li] + Bits(lenExtra[li]);
                const int dcode = Code(5);
                const int dextra = dcode < 4 ? 0 : dcode / 2 - 1;
                const std::size_t dist = static_cast<std::size_t>(distBase[dcode] + Bits(dextra));
                if (dist > out.size()) throw std::runtime_error("distance too far");
                for (int i = 0; i < len; ++i) out.push_back(out[out.size() - dist]);
            }
        }
        end_ = (bit_ + 7) / 8;
        return out;
    }
    std::size_t End() const { return end_; }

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
    const Bytes& in_;
    std::size_t bit_;
    std::size_t end_ = 0;
};

std::uint32_t Crc(const Bytes& b, std::size_t from, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = from; i < from + n; ++i) {
        crc ^= b[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

// Decodes an 8-bit RGB PNG, checking every checksum.
Image DecodeRgbPng(const Bytes& png) {
    const Bytes sig{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(sig.begin(), sig.end(), png.begin()));
    Image img;
    Bytes z;
    std::size_t at = 8;
    std::string lastType;
    while (at < png.size()) {
        const std::uint32_t len = Be32(png, at);
        lastType = std::string(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
        EXPECT_EQ(Be32(png, at + 8 + len), Crc(png, at + 4, len + 4)) << lastType;
        if (lastType == "IHDR") {
            img = Image(static_cast<int>(Be32(png, at + 8)), static_cast<int>(Be32(png, at + 12)));
            EXPECT_EQ(png[at + 16], 8);  // bit depth
            EXPECT_EQ(png[at + 17], 2);  // RGB
            EXPECT_EQ(png[at + 20], 0);  // not interlaced
        } else if (lastType == "IDAT") {
            z.insert(z.end(), png.begin() + static_cast<long>(at) + 8, png.begin() + static_cast<long>(at + 8 + len));
        }
        at += 12 + len;
    }
    EXPECT_EQ(lastType, "IEND");
    EXPECT_EQ(at, png.size());
    EXPECT_EQ((z.at(0) * 256 + z.at(1)) % 31, 0);
    Inflater inflater(z, 2);
    const Bytes raw = inflater.Run();
    EXPECT_EQ(inflater.End() + 4, z.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    EXPECT_EQ(Be32(z, z.size() - 4), (b << 16) | a);

    const std::size_t stride = static_cast<std::size_t>(img.width) * 3;
    EXPECT_EQ(raw.size(), (stride + 1) * img.height);
    Bytes prev(stride, 0), line(stride);
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* row = &raw.at(y * (stride + 1));
        for (std::size_t i = 0; i < stride; ++i) {
            const int left = i >= 3 ? line[i - 3] : 0, up = prev[i], ul = i >= 3 ? prev[i - 3] : 0;
            const int p = left + up - ul, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - ul);
            const int paeth = (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : ul);
            const int pred = row[0] == 0   ? 0
                             : row[0] == 1 ? left
                             : row[0] == 2 ? up
                             : row[0] == 3 ? (left + up) / 2
                                           : paeth;
            EXPECT_LE(row[0], 4);
            line[i] = static_cast<std::uint8_t>(row[1 + i] + pred);
        }
        for (int x = 0; x < img.width; ++x) img.At(x, y) = Rgb(line[x * 3], line[x * 3 + 1], line[x * 3 + 2]);
        prev = line;
    }
    return img;
}

TEST(Png, PictureRoundTripsAsOpaqueRgb) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{37, 23}, std::pair{200, 3}}) {
        Image img = Photo(w, h);
        img.At(0, 0) = 0xFF000000;  // the top byte is not alpha: must not leak into the file
        const Image back = DecodeRgbPng(EncodePng(img));
        ASSERT_EQ(back.width, w);
        ASSERT_EQ(back.height, h);
        img.At(0, 0) = 0;
        EXPECT_EQ(back.pixels, img.pixels);
    }
    EXPECT_THROW(EncodePng(Image()), std::invalid_argument);
}

TEST(Png, ScreenLikePicturesShrinkALot) {
    Image screen(640, 480, 0xECE9D8);
    for (int y = 100; y < 300; ++y)
        for (int x = 50; x < 600; ++x) screen.At(x, y) = ((x / 7 + y / 11) % 5 == 0) ? 0 : 0xFFFFFF;
    const Bytes png = EncodePng(screen);
    EXPECT_LT(png.size(), screen.pixels.size() * 3 / 20);
    EXPECT_EQ(DecodeRgbPng(png).pixels, screen.pixels);
}

// ---- GIF ----

// A full GIF LZW decoder: growing codes, clear codes, the end code.
Bytes LzwDecode(const Bytes& data, int minCodeSize, std::size_t& bytesUsed) {
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::vector<int> prefix(4096, -1), length(4096, 1);
    std::vector<std::uint8_t> suffix(4096), first(4096);
    for (int i = 0; i < clear; ++i) suffix[i] = first[i] = static_cast<std::uint8_t>(i);
    int codeSize = minCodeSize + 1, next = clear + 2, prev = -1;
    std::size_t bit = 0;
    Bytes out;
    for (;;) {
        if (bit + codeSize > data.size() * 8) throw std::runtime_error("no end code");
        int code = 0;
        for (int i = 0; i < codeSize; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        if (code == clear) {
            codeSize = minCodeSize + 1, next = clear + 2, prev = -1;
            continue;
        }
        if (code == end) break;
        auto emit = [&](int c) {
            const std::size_t start = out.size();
            out.resize(start + static_cast<std::size_t>(length[c]));
            for (std::size_t i = out.size(); c >= 0; c = prefix[c]) out[--i] = suffix[c];
            return out[start];
        };
        if (prev < 0) {
            if (code >= clear) throw std::runtime_error("first code not a colour");
            emit(code);
            prev = code;
            continue;
        }
        std::uint8_t head;
        if (code < next) {
            head = emit(code);
        } else if (code == next) {
            head = first[prev];
            emit(prev);
            out.push_back(head);
        } else {
            throw std::runtime_error("code beyond the table");
        }
        if (next < 4096) {
            prefix[next] = prev, suffix[next] = head, first[next] = first[prev], length[next] = length[prev] + 1;
            ++next;
            if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        prev = code;
    }
    bytesUsed = (bit + 7) / 8;
    return out;
}

struct Gif {
    int width = 0, height = 0, tableBits = 0, minCodeSize = 0;
    std::vector<std::uint32_t> palette;
    Bytes indices;
};

Gif DecodeGif(const Bytes& file) {
    Gif gif;
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF89a");
    gif.width = static_cast<int>(Le16(file, 6));
    gif.height = static_cast<int>(Le16(file, 8));
    const int packed = file.at(10);
    EXPECT_TRUE(packed & 0x80) << "global colour table";
    gif.tableBits = (packed & 7) + 1;
    std::size_t at = 13;
    for (int i = 0; i < (1 << gif.tableBits); ++i, at += 3)
        gif.palette.push_back(Rgb(file.at(at), file.at(at + 1), file.at(at + 2)));
    EXPECT_EQ(file.at(at), 0x2C);
    EXPECT_EQ(Le16(file, at + 1), 0u);
    EXPECT_EQ(Le16(file, at + 3), 0u);
    EXPECT_EQ(Le16(file, at + 5), static_cast<std::uint32_t>(gif.width));
    EXPECT_EQ(Le16(file, at + 7), static_cast<std::uint32_t>(gif.height));
    EXPECT_EQ(file.at(at + 9), 0);
    gif.minCodeSize = file.at(at + 10);
    at += 11;
    Bytes data;
    while (file.at(at) != 0) {
        const std::size_t n = file[at];
        data.insert(data.end(), file.begin() + static_cast<long>(at) + 1, file.begin() + static_cast<long>(at + 1 + n));
        at += 1 + n;
    }
    EXPECT_EQ(file.at(at + 1), 0x3B);
    EXPECT_EQ(at + 2, file.size());
    std::size_t used = 0;
    gif.indices = LzwDecode(data, gif.minCodeSize, used);
    EXPECT_EQ(used, data.size()) << "data after the end code";
    return gif;
}

TEST(GifLzw, RoundTripsAcrossCodeGrowthAndTableResets) {
    std::mt19937 random(99);
    for (int minCodeSize : {2, 3, 5, 8}) {
        const int colours = 1 << minCodeSize;
        // Every short length, so the code width changes at the very end too.
        for (std::size_t n = 0; n <= 700; ++n) {
            Bytes input(n);
            for (auto& v : input) v = static_cast<std::uint8_t>(random() % colours);
            std::size_t used = 0;
            const Bytes encoded = GifLzwEncode(input, minCodeSize);
            ASSERT_EQ(LzwDecode(encoded, minCodeSize, used), input) << minCodeSize << " bits, " << n;
            ASSERT_EQ(used, encoded.size());
        }
        // Long inputs fill the table many times over.
        for (int kind = 0; kind < 3; ++kind) {
            Bytes input(150000);
            for (std::size_t i = 0; i < input.size(); ++i) {
                input[i] = static_cast<std::uint8_t>(kind == 0   ? random() % colours
                                                     : kind == 1 ? (i / 37) % colours
                                                                 : 0);
            }
            std::size_t used = 0;
            const Bytes encoded = GifLzwEncode(input, minCodeSize);
            ASSERT_EQ(LzwDecode(encoded, minCodeSize, used), input) << minCodeSize << " bits, kind " << kind;
            EXPECT_EQ(used, encoded.size());
        }
    }
    EXPECT_THROW(GifLzwEncode({}, 1), std::invalid_argument);
    EXPECT_THROW(GifLzwEncode({}, 9), std::invalid_argument);
}

TEST(Gif, FewColoursAreKeptExactly) {
    const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
    for (int count : {1, 2, 4}) {
        Image img(37, 23);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) img.At(x, y) = colours[(x / 3 + y) % count];
        const Gif gif = DecodeGif(EncodeGif(img));
        SCOPED_TRACE(count);
        EXPECT_EQ(gif.width, 37);
        EXPECT_EQ(gif.height, 23);
        EXPECT_EQ(gif.tableBits, count <= 2 ? 1 : 2);
        EXPECT_EQ(gif.minCodeSize, 2);
        ASSERT_EQ(gif.indices.size(), img.pixels.size());
        for (std::size_t i = 0; i < img.pixels.size(); ++i)
            ASSERT_EQ(gif.palette.at(gif.indices[i]), img.pixels[i]) << i;
    }
}

TEST(Gif, ExactlyTwoHundredFiftySixColoursAreKeptExactly) {
    Image img(16, 32);
    for (int i = 0; i < 512; ++i)
        img.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>((i % 256) * 0x010307) & 0xFFFFFF;
    const Gif gif = DecodeGif(EncodeGif(img));
    EXPECT_EQ(gif.tableBits, 8);
    EXPECT_EQ(gif.minCodeSize, 8);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) ASSERT_EQ(gif.palette.at(gif.indices[i]), img.pixels[i]) << i;
}

void ExpectNearestColours(const Image& img) {
    const Gif gif = DecodeGif(EncodeGif(img));
    ASSERT_EQ(gif.indices.size(), img.pixels.size());
    EXPECT_LE(gif.palette.size(), 256u);
    EXPECT_EQ(gif.minCodeSize, 8);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) {
        const std::uint32_t p = img.pixels[i];
        int best = 1 << 30;
        for (std::uint32_t c : gif.palette) best = std::min(best, Distance(p, c));
        ASSERT_EQ(Distance(p, gif.palette.at(gif.indices[i])), best) << "pixel " << i;
    }
}

TEST(Gif, ManyColoursMapToTheNearestOfAtMost256) {
    // 300 distinct colours, some much more frequent than others.
    Image few(30, 20);
    for (int i = 0; i < 600; ++i) {
        const int c = i < 300 ? i : (i % 7);
        few.pixels[static_cast<std::size_t>(i)] = Rgb((c * 37) & 0xFF, (c * 91) & 0xFF, c & 0xFF);
    }
    ExpectNearestColours(few);
    ExpectNearestColours(Photo(320, 240));
}

TEST(Gif, MedianCutKeepsDominantColoursExact) {
    // A flat background and text colours among a gradient: the big areas keep their colour.
    Image img(300, 200, 0xECE9D8);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x) img.At(x, y) = Rgb(x * 255 / 299, y * 2, 255 - x * 255 / 299);
    for (int x = 0; x < 300; x += 2) img.At(x, 150) = 0x000000;
    const IndexedImage indexed = ReduceColours(img, 256);
    EXPECT_EQ(indexed.palette.size(), 256u);
    EXPECT_EQ(indexed.palette.at(indexed.indices.at(199 * 300)), 0xECE9D8u);
    EXPECT_EQ(indexed.palette.at(indexed.indices.at(150 * 300)), 0x000000u);
}

TEST(Gif, RejectsPicturesItCannotHold) {
    EXPECT_THROW(EncodeGif(Image()), std::invalid_argument);
    EXPECT_THROW(EncodeGif(Image(65536, 1)), std::invalid_argument);
    EXPECT_THROW(ReduceColours(Image(2, 2), 1), std::invalid_argument);
}

}  // namespace
