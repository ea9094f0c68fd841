/*
 * Tests the image encoders and the helpers that name formats. It covers extension replacement and
 * the 1-based format index, EncodeImage dispatch, JPEG markers and quality clamping, PNG round
 * trips through a test decoder, and GIF output with its colour reduction. GIF files are checked by
 * a local LZW decoder and a local parser that walks the file byte by byte. Through them the
 * encoder's stream must end exactly at its end code, and every pixel's palette entry must be its
 * exact colour or a nearest one.
 */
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

#include "ByteReaders.h"
#include "PngDecoder.h"

using namespace hsc;
using namespace hsc::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Channel 0 is red (bits 16-23), 1 green, 2 blue; e.g. 0x123456 with i = 1 gives 0x34. The top
// byte is never read.
int Channel(std::uint32_t c, int i) {
    return static_cast<int>((c >> (16 - 8 * i)) & 0xFF);
}
// Squared distance over red, green and blue, so ties between palette entries compare equal.
int Distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int i = 0; i < 3; ++i) d += (Channel(a, i) - Channel(b, i)) * (Channel(a, i) - Channel(b, i));
    return d;
}

// Smooth shading with grain: many colours, like a photo.
Image Photo(int w, int h) {
    // The fixed seed makes every Photo of a given size identical, so encoder outputs can be
    // compared byte for byte.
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
    // Only a dot after the last slash or backslash starts an extension, and a leading dot counts
    // as one (".hidden" becomes ".jpg"). Format indexes outside 1 to 4 leave the name unchanged.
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
    // The index is the save dialog's type list and the mail format menu, in that
    // order from 1, so the numbers are written out rather than named.
    const struct {
        int index;
        const wchar_t* extension;
    } cases[] = {{1, L".bmp"}, {2, L".jpg"}, {3, L".png"}, {4, L".gif"}, {0, L""}, {5, L""}, {-1, L""}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatExtension(c.index), c.extension) << c.index;
        // A format index is valid exactly when it has a non-empty extension.
        EXPECT_EQ(IsFormatIndex(c.index), *c.extension != L'\0') << c.index;
    }
}

TEST(ImageFormats, EncodeImageWritesTheIndexedFormat) {
    const Image img = Photo(21, 13);
    // BMP ignores the quality argument and writes 24 bits per pixel, the field at byte 28: the
    // 14-byte file header plus the bit-count offset in the info header.
    const Bytes bmp = EncodeImage(img, kFormatBmp, 75);
    EXPECT_EQ(bmp, EncodeBmp(img, 24));
    EXPECT_EQ(Le16(bmp, 28), 24u);
    // Only JPEG uses the quality; PNG and GIF must match their quality-free encoders.
    EXPECT_EQ(EncodeImage(img, kFormatJpg, 33), EncodeJpeg(img, 33));
    EXPECT_EQ(EncodeImage(img, kFormatPng, 75), EncodePng(img));
    EXPECT_EQ(EncodeImage(img, kFormatGif, 75), EncodeGif(img));
    EXPECT_THROW(EncodeImage(img, 0, 75), std::invalid_argument);
    EXPECT_THROW(EncodeImage(img, 5, 75), std::invalid_argument);
    // An empty Image is rejected by every one of the four formats.
    for (int f = kFormatBmp; f <= kFormatGif; ++f)
        EXPECT_THROW(EncodeImage(Image(), f, 75), std::invalid_argument) << f;
}

// ---- JPEG ----

// Height and width from the baseline frame header.
std::pair<int, int> JpegSize(const Bytes& jpg) {
    // Starts past the start-of-image marker and walks segments: FF, a marker byte, then a
    // big-endian length that counts itself but not the marker, so the next segment begins at at +
    // 2 + length. In the baseline frame header, height follows one precision byte (at + 5) and
    // width comes next (at + 7). It gives {-1, -1} if no such header comes before a byte other
    // than FF.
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
        // The pair is height first, so a 160 by 120 picture reads {120, 160}.
        EXPECT_EQ(JpegSize(*jpg), (std::pair<int, int>{120, 160}));
    }
    EXPECT_LT(low.size() * 2, high.size());
}

TEST(Jpeg, QualityZeroIsTheCoarsestNotTheEncodersDefault) {
    const Image img = Photo(48, 32);
    // Quality is clamped to 1 to 100: 0 and -5 behave as 1, and 150 as 100.
    EXPECT_EQ(EncodeJpeg(img, 0), EncodeJpeg(img, 1));
    EXPECT_NE(EncodeJpeg(img, 0), EncodeJpeg(img, 90));
    EXPECT_LT(EncodeJpeg(img, 0).size(), EncodeJpeg(img, 50).size());
    EXPECT_EQ(EncodeJpeg(img, 150), EncodeJpeg(img, 100));
    EXPECT_EQ(EncodeJpeg(img, -5), EncodeJpeg(img, 1));
    EXPECT_EQ(JpegSize(EncodeJpeg(Image(1, 1, 0x123456), 75)), (std::pair<int, int>{1, 1}));
}

// ---- PNG ----

TEST(Png, RoundTripsPixelsExactly) {
    // Odd sizes, every channel varying, runs and noise, so all filters and
    // both literals and matches occur.
    const int w = 37, h = 23;
    std::vector<std::uint32_t> pixels;
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            // The first 10 columns are zero runs, every third row is full 32-bit noise including
            // the top byte, and the rest is a pattern with 0xC0 in the top bits.
            std::uint32_t p = (x < 10)       ? 0u
                              : (y % 3 == 0) ? seed
                                             : ((x * 7u) << 16 | (y * 11u) << 8 | (x ^ y)) | 0xC0000000u;
            pixels.push_back(p);
        }
    }
    // Decoded as RGBA, so the top byte must survive the round trip too.
    const DecodedPng back = DecodePng(EncodePng(w, h, pixels), PngColour::Rgba);
    EXPECT_EQ(back.pixels, pixels);
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
}

TEST(Png, RejectsAPixelCountThatDoesNotMatch) {
    EXPECT_THROW(EncodePng(4, 4, std::vector<std::uint32_t>(15)), std::invalid_argument);
}

TEST(Png, PictureRoundTripsAsOpaqueRgb) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{37, 23}, std::pair{200, 3}}) {
        Image img = Photo(w, h);
        // For a picture the top byte is ignored: the decoded pixel is plain black with a zero top
        // byte, so the expectation is zeroed to match.
        img.At(0, 0) = 0xFF000000;  // the top byte is not alpha: must not leak into the file
        const DecodedPng back = DecodePng(EncodePng(img), PngColour::Rgb);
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
    // The bound is 15% of one byte per pixel, i.e. 5% of raw 24-bit RGB: 46080 bytes for 640 by
    // 480.
    EXPECT_LT(png.size(), screen.pixels.size() * 3 / 20);
    EXPECT_EQ(DecodePng(png, PngColour::Rgb).pixels, screen.pixels);
}

// ---- GIF ----

// A full GIF LZW decoder: growing codes, clear codes, the end code.
Bytes LzwDecode(const Bytes& data, int minCodeSize, std::size_t& bytesUsed) {
    // With minCodeSize 2: clear is 4, end is 5, the first new string gets code 6, and codes start
    // 3 bits wide.
    const int clear = 1 << minCodeSize, end = clear + 1;
    // 4096 entries is the 12-bit code limit. A prefix of -1 marks a single-colour root, and length
    // holds each string's size so emit can fill backwards.
    std::vector<int> prefix(4096, -1), length(4096, 1);
    std::vector<std::uint8_t> suffix(4096), first(4096);
    for (int i = 0; i < clear; ++i) suffix[i] = first[i] = static_cast<std::uint8_t>(i);
    int codeSize = minCodeSize + 1, next = clear + 2, prev = -1;
    std::size_t bit = 0;
    Bytes out;
    for (;;) {
        if (bit + codeSize > data.size() * 8) throw std::runtime_error("no end code");
        int code = 0;
        // Codes are packed least significant bit first across bytes.
        for (int i = 0; i < codeSize; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        if (code == clear) {
            codeSize = minCodeSize + 1, next = clear + 2, prev = -1;
            continue;
        }
        if (code == end) break;
        // Writes the code's string from its last byte back along the prefix chain and returns its
        // first byte.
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
        // Once 4096 entries exist the table stops growing until a clear code. The width grows when
        // next reaches 1 << codeSize, e.g. from 3 to 4 bits when next becomes 8.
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

// Requires GIF89a and a global colour table of (packed & 7) + 1 bits. The image descriptor must
// come straight after the table, at origin 0,0 with the full size and a zero flags byte. Then come
// the minimum code size, length-prefixed sub-blocks ending in a zero-length block, and the trailer
// as the file's last byte.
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
    // Nothing but bit padding may follow the end code.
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
                // Kind 0 is random, kind 1 has runs of 37, kind 2 is all zeros, which gives the
                // longest matches.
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
    // Minimum code sizes 1 and 9 lie outside the 2 to 8 the encoder accepts.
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
        // Two colours need a 1-bit table and four a 2-bit one, but the LZW minimum code size stays
        // 2.
        EXPECT_EQ(gif.tableBits, count <= 2 ? 1 : 2);
        EXPECT_EQ(gif.minCodeSize, 2);
        ASSERT_EQ(gif.indices.size(), img.pixels.size());
        for (std::size_t i = 0; i < img.pixels.size(); ++i)
            ASSERT_EQ(gif.palette.at(gif.indices[i]), img.pixels[i]) << i;
    }
}

TEST(Gif, ExactlyTwoHundredFiftySixColoursAreKeptExactly) {
    Image img(16, 32);
    // Each of the 256 values appears twice across the 512 pixels, which needs the full 8-bit
    // table.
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
        // Distances are compared rather than indexes, so any equally near palette entry passes.
        ASSERT_EQ(Distance(p, gif.palette.at(gif.indices[i])), best) << "pixel " << i;
    }
}

TEST(Gif, ManyColoursMapToTheNearestOfAtMost256) {
    // 300 distinct colours, some much more frequent than others.
    Image few(30, 20);
    for (int i = 0; i < 600; ++i) {
        // Pixels 0 to 299 take c = 0 to 299, and the other 300 reuse c = 0 to 6, so seven colours
        // dominate.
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
    // Index 199 * 300 is pixel (0, 199) in the flat background; 150 * 300 is (0, 150), one of the
    // black dots.
    EXPECT_EQ(indexed.palette.at(indexed.indices.at(199 * 300)), 0xECE9D8u);
    EXPECT_EQ(indexed.palette.at(indexed.indices.at(150 * 300)), 0x000000u);
}

TEST(Gif, RejectsPicturesItCannotHold) {
    EXPECT_THROW(EncodeGif(Image()), std::invalid_argument);
    // A width of 65536 does not fit the format's 16-bit size fields.
    EXPECT_THROW(EncodeGif(Image(65536, 1)), std::invalid_argument);
    EXPECT_THROW(ReduceColours(Image(2, 2), 1), std::invalid_argument);
}

}  // namespace
