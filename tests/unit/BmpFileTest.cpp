/*
 * Tests EncodeBmp, DecodeBmp, BmpReader and MemoryByteSource. Files from the encoder are checked
 * byte by byte and read back. Build assembles files field by field for header sizes, depths,
 * palettes and bit fields the encoder does not write. Pattern gives a repeatable picture and
 * Through555 predicts what 16-bit storage keeps. The rejection tests spoil fields of a valid file
 * and require BmpError whose Reason contains a key word. A seeded random loop over many spoiled
 * headers requires either a full decode or BmpError.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "image/BmpFile.h"
#include "image/Image.h"
#include "image/LittleEndian.h"

#include "ByteReaders.h"

using namespace hsc;
using namespace hsc::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Set16(Bytes& b, std::size_t at, std::uint32_t v) {
    // at() throws rather than writing past the end, so a spoil aimed beyond a short file fails
    // loudly.
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
    // The low half goes first, giving four little-endian bytes.
    Set16(b, at, v & 0xFFFF);
    Set16(b, at + 2, v >> 16);
}

// A bitmap file put together field by field, for the cases the encoder never writes.
struct BmpLayout {
    // 12 selects the old core header with 16-bit sizes; 40 the info header; 108 or more also
    // carries the three masks inside the header.
    std::uint32_t headerSize = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;  // as stored: negative for top-down
    std::uint32_t planes = 1;
    std::uint32_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    // Written to the header as given, independent of the palette's length, so a header can
    // disagree with its table.
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint32_t> palette = {};  // 0x00RRGGBB
    std::vector<std::uint32_t> masks = {};    // red, green, blue for BI_BITFIELDS
    // Build pads each row to a multiple of 4 bytes.
    std::vector<Bytes> rows = {};             // in file order, unpadded
};

Bytes Build(const BmpLayout& s) {
    Bytes info;
    // The core header is 12 bytes: its size, then width, height, planes and depth as 16-bit
    // fields.
    if (s.headerSize == 12) {
        PutLe32(info, 12);
        PutLe16(info, static_cast<std::uint32_t>(s.width));
        PutLe16(info, static_cast<std::uint32_t>(s.height));
        PutLe16(info, s.planes);
        PutLe16(info, s.bitsPerPixel);
    } else {
        PutLe32(info, s.headerSize);
        PutLe32(info, static_cast<std::uint32_t>(s.width));
        PutLe32(info, static_cast<std::uint32_t>(s.height));
        PutLe16(info, s.planes);
        PutLe16(info, s.bitsPerPixel);
        PutLe32(info, s.compression);
        // The remaining info fields follow: image size 0, the two resolution fields at 3780,
        // colours used, and important colours 0. These make 40 bytes in all.
        PutLe32(info, 0);  // image size: may be 0 for BI_RGB
        PutLe32(info, 3780);
        PutLe32(info, 3780);
        PutLe32(info, s.coloursUsed);
        PutLe32(info, 0);
        if (s.headerSize >= 108) {
            // Masks go after the 40 bytes; the zero alpha mask makes 56, then zeros pad out to
            // headerSize.
            for (int i = 0; i < 3; ++i) PutLe32(info, s.masks.empty() ? 0 : s.masks[static_cast<std::size_t>(i)]);
            PutLe32(info, 0);  // alpha mask
            info.resize(s.headerSize, 0);
        }
    }
    Bytes tables;
    // Only a 40-byte header takes its masks as a separate table after it.
    if (s.headerSize == 40) {
        for (std::uint32_t m : s.masks) PutLe32(tables, m);
    }
    // Palette entries are stored blue, green, red, with a zero fourth byte except in the core
    // header's 3-byte entries.
    for (std::uint32_t c : s.palette) {
        tables.push_back(static_cast<std::uint8_t>(c));
        tables.push_back(static_cast<std::uint8_t>(c >> 8));
        tables.push_back(static_cast<std::uint8_t>(c >> 16));
        if (s.headerSize != 12) tables.push_back(0);
    }
    Bytes out{'B', 'M'};
    // Pixel data begins after the 14-byte file header, the info header and the tables.
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + info.size() + tables.size());
    PutLe32(out, 0);  // file size, filled in below
    PutLe32(out, 0);
    PutLe32(out, offset);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), tables.begin(), tables.end());
    for (const Bytes& row : s.rows) {
        out.insert(out.end(), row.begin(), row.end());
        // Pads by the distance from the pixel offset: a 3-byte row starting at 54 ends at 57 and
        // is padded to 58.
        out.resize((out.size() - offset + 3) / 4 * 4 + offset, 0);
    }
    // The file size at byte 2 is written last, once every row is in place.
    Set32(out, 2, static_cast<std::uint32_t>(out.size()));
    return out;
}

Image Pattern(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.At(x, y) = Rgb((x * 37 + y * 11) & 0xFF, (x * 5 + 200 * y) & 0xFF, (x ^ y) * 9 & 0xFF);
    return img;
}

// What a 555 pixel reads back as: each channel cut to 5 bits, then spread over 0..255.
std::uint32_t Through555(std::uint32_t p) {
    // The top 5 bits of each channel are spread back over 0..255 with rounding. 255 gives 31 and
    // back to 255; 128 gives 16 and then (16 * 255 + 15) / 31 = 132.
    auto c = [](std::uint32_t v) { return ((v >> 3) * 255 + 15) / 31; };
    return (c((p >> 16) & 0xFF) << 16) | (c((p >> 8) & 0xFF) << 8) | c(p & 0xFF);
}

TEST(BmpFile, EncodesHeadersPaddingAndBottomUpRows) {
    struct Case {
        int bpp, width, height;
        std::uint32_t stride;
    };
    // The stride is the row's bytes rounded up to 4: 5 pixels at 24 bits take 15 bytes, giving 16;
    // 3 at 16 bits take 6, giving 8.
    const Case cases[] = {{24, 1, 2, 4},  {24, 3, 3, 12}, {24, 5, 1, 16}, {24, 4, 2, 12}, {32, 1, 3, 4},
                          {32, 7, 2, 28}, {16, 1, 2, 4},  {16, 3, 2, 8},  {16, 2, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bpp) + " bits, " + std::to_string(c.width) + " x " + std::to_string(c.height));
        const Image img = Pattern(c.width, c.height);
        const Bytes bmp = EncodeBmp(img, c.bpp);
        // 54 is the 14-byte file header plus the 40-byte info header, with no palette.
        ASSERT_EQ(bmp.size(), 54 + c.stride * c.height);
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(Le32(bmp, 2), bmp.size());
        EXPECT_EQ(Le32(bmp, 6), 0u);
        EXPECT_EQ(Le32(bmp, 10), 54u);
        EXPECT_EQ(Le32(bmp, 14), 40u);
        EXPECT_EQ(Le32(bmp, 18), static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(Le32(bmp, 22), static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(Le16(bmp, 26), 1u);
        EXPECT_EQ(Le16(bmp, 28), static_cast<std::uint32_t>(c.bpp));
        EXPECT_EQ(Le32(bmp, 30), 0u);
        // The encoder fills in the image size, stride times height, though 0 would be allowed for
        // uncompressed data.
        EXPECT_EQ(Le32(bmp, 34), c.stride * c.height);
        EXPECT_EQ(Le32(bmp, 38), 3780u);
        EXPECT_EQ(Le32(bmp, 42), 3780u);
        EXPECT_EQ(Le32(bmp, 46), 0u);
        EXPECT_EQ(Le32(bmp, 50), 0u);
        // Bytes past the pixels in each row are padding and must be zero.
        const std::uint32_t used = static_cast<std::uint32_t>(c.width * c.bpp / 8);
        for (int fileRow = 0; fileRow < c.height; ++fileRow) {
            const std::size_t at = 54 + fileRow * c.stride;
            // The first row in the file is the bottom row of the picture.
            const std::uint32_t p = img.At(0, c.height - 1 - fileRow);
            if (c.bpp == 16) {
                // The 16-bit encoding is 555: the top five bits of red go to bits 10..14, green to
                // 5..9 and blue to 0..4.
                EXPECT_EQ(Le16(bmp, at), (((p >> 19) & 31) << 10) | (((p >> 11) & 31) << 5) | ((p >> 3) & 31));
            } else {
                EXPECT_EQ(bmp[at], p & 0xFF);
                EXPECT_EQ(bmp[at + 1], (p >> 8) & 0xFF);
                EXPECT_EQ(bmp[at + 2], (p >> 16) & 0xFF);
                if (c.bpp == 32) {
                    EXPECT_EQ(bmp[at + 3], 0);
                }
            }
            for (std::uint32_t pad = used; pad < c.stride; ++pad) EXPECT_EQ(bmp[at + pad], 0) << "padding";
        }
    }
}

TEST(BmpFile, RoundTripsAtEveryWrittenDepth) {
    for (int bpp : {16, 24, 32}) {
        for (int w : {1, 2, 3, 5, 33}) {
            SCOPED_TRACE(std::to_string(bpp) + " bits, width " + std::to_string(w));
            Image img = Pattern(w, 4);
            // A white and a black corner check that the channel extremes survive.
            img.At(0, 0) = 0xFFFFFF;
            img.At(w - 1, 3) = 0;
            const Bytes bmp = EncodeBmp(img, bpp);
            MemoryByteSource source(bmp);
            BmpReader reader(source);
            EXPECT_EQ(reader.Width(), w);
            EXPECT_EQ(reader.Height(), 4);
            EXPECT_EQ(reader.BitsPerPixel(), bpp);
            // The encoder writes rows bottom-up, with a positive height.
            EXPECT_FALSE(reader.TopDown());
            Image expected = img;
            if (bpp == 16) {
                // 16 bits keeps only 5 bits per channel, so the expected picture goes through the
                // same loss.
                for (auto& p : expected.pixels) p = Through555(p);
            }
            EXPECT_EQ(DecodeBmp(bmp).pixels, expected.pixels);
        }
    }
}

TEST(BmpFile, WritesALargePictureInSeveralPiecesThatMakeTheWholeFile) {
    // 300 x 300 at 32 bits is 360000 bytes of rows; a row wider than a whole
    // piece goes on its own.
    for (const auto& [w, h] : {std::pair{300, 300}, std::pair{70000, 3}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const Image img = Pattern(w, h);
        std::vector<std::size_t> sizes;
        Bytes joined;
        // The callback receives the pieces in file order; joined rebuilds the whole file from
        // them.
        EncodeBmp(img, 32, [&](std::span<const std::uint8_t> piece) {
            sizes.push_back(piece.size());
            joined.insert(joined.end(), piece.begin(), piece.end());
        });
        EXPECT_GT(sizes.size(), 2u);
        EXPECT_EQ(sizes.front(), 54u);  // the headers come first, alone
        // 32-bit rows are whole multiples of 4 bytes, so the file has no padding.
        EXPECT_EQ(joined.size(), 54u + 4u * w * h);
        EXPECT_EQ(DecodeBmp(joined).pixels, img.pixels);
    }
}

TEST(BmpFile, IgnoresTheTopByteOfPicturePixels) {
    Image img(2, 1);
    // 0xAB123456 must come back as 0x123456, and 0xFF000000 as black.
    img.At(0, 0) = 0xAB123456;
    img.At(1, 0) = 0xFF000000;
    for (int bpp : {24, 32})
        EXPECT_EQ(DecodeBmp(EncodeBmp(img, bpp)).pixels, (std::vector<std::uint32_t>{0x123456, 0}));
}

TEST(BmpFile, RejectsWhatItCannotWrite) {
    EXPECT_THROW(EncodeBmp(Image(), 24), std::invalid_argument);
    // Depths 8 and 0 are refused for writing, as is an empty picture.
    EXPECT_THROW(EncodeBmp(Image(2, 2), 8), std::invalid_argument);
    EXPECT_THROW(EncodeBmp(Image(2, 2), 0), std::invalid_argument);
}

TEST(BmpReader, ReadsTopDownAndBottomUpFiles) {
    // The same 2 x 3 picture stored both ways.
    const std::uint32_t px[3][2] = {{0x010203, 0x040506}, {0x0A0B0C, 0x0D0E0F}, {0xF0F1F2, 0xF3F4F5}};
    auto row = [&](int y) {
        Bytes r;
        for (int x = 0; x < 2; ++x)
            r.insert(r.end(), {static_cast<std::uint8_t>(px[y][x]), static_cast<std::uint8_t>(px[y][x] >> 8),
                               static_cast<std::uint8_t>(px[y][x] >> 16)});
        return r;
    };
    // A negative height marks a top-down file, whose first stored row is the picture's top. The
    // bottom-up layout stores the same rows in reverse.
    BmpLayout down{.width = 2, .height = -3, .rows = {row(0), row(1), row(2)}};
    BmpLayout up{.width = 2, .height = 3, .rows = {row(2), row(1), row(0)}};
    for (const BmpLayout* s : {&down, &up}) {
        const Bytes file = Build(*s);
        MemoryByteSource source(file);
        BmpReader reader(source);
        EXPECT_EQ(reader.TopDown(), s == &down);
        EXPECT_EQ(reader.Height(), 3);
        std::uint32_t out[2];
        // Rows are read in any order, so each ReadRow must seek to its own row.
        for (int y : {2, 0, 1}) {  // any order
            reader.ReadRow(y, out);
            EXPECT_EQ(out[0], px[y][0]);
            EXPECT_EQ(out[1], px[y][1]);
        }
        // Only rows 0..Height()-1 exist; others throw out_of_range.
        EXPECT_THROW(reader.ReadRow(3, out), std::out_of_range);
        EXPECT_THROW(reader.ReadRow(-1, out), std::out_of_range);
    }
}

TEST(BmpReader, ReadsPaletteFiles) {
    const std::vector<std::uint32_t> palette{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // 8 bits, 3 x 2, a short palette of 4; index 9 is past it and reads black.
    BmpLayout eight{.width = 3,
               .height = -2,
               .bitsPerPixel = 8,
               .coloursUsed = 4,
               .palette = palette,
               .rows = {{1, 2, 3}, {0, 9, 1}}};
    EXPECT_EQ(DecodeBmp(Build(eight)).pixels,
              (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0, 0, 0xFF0000}));

    // 4 bits, 3 wide: high nibble first; full 16-entry palette when none is counted.
    std::vector<std::uint32_t> sixteen(16, 0x777777);
    sixteen[0xA] = 0x123456, sixteen[0x3] = 0xABCDEF, sixteen[0xF] = 0x010101;
    // 0xA3 gives entries A then 3; 0xF0 gives F, and its low nibble is past the third pixel.
    BmpLayout four{.width = 3, .height = 1, .bitsPerPixel = 4, .palette = sixteen, .rows = {{0xA3, 0xF0}}};
    EXPECT_EQ(DecodeBmp(Build(four)).pixels, (std::vector<std::uint32_t>{0x123456, 0xABCDEF, 0x010101}));

    // 1 bit, 10 wide: most significant bit first, across two bytes.
    BmpLayout one{.width = 10,
             .height = 1,
             .bitsPerPixel = 1,
             .palette = {0x000000, 0xFFFFFF},
             .rows = {{0b10110000, 0b01000000}}};
    const std::vector<std::uint32_t> w1{0xFFFFFF, 0, 0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0, 0, 0xFFFFFF};
    EXPECT_EQ(DecodeBmp(Build(one)).pixels, w1);

    // The old core header: 3-byte palette entries, always the full count.
    std::vector<std::uint32_t> full(256, 0);
    full[200] = 0x102030;
    // A 256-entry core palette takes 768 bytes before the pixels.
    BmpLayout core{.headerSize = 12, .width = 2, .height = 1, .bitsPerPixel = 8, .palette = full, .rows = {{200, 0}}};
    EXPECT_EQ(DecodeBmp(Build(core)).pixels, (std::vector<std::uint32_t>{0x102030, 0}));
}

TEST(BmpReader, ReadsBitFieldsAndNewerHeaders) {
    // 565 after a 40-byte header.
    Bytes r565;
    for (std::uint32_t v : {0xF800u, 0x07E0u, 0x001Fu, 0x8410u, 0xFFFFu}) PutLe16(r565, v);
    BmpLayout s565{.width = 5,
              .height = 1,
              .bitsPerPixel = 16,
              .compression = 3,
              .masks = {0xF800, 0x07E0, 0x001F},
              .rows = {r565}};
    // Each field is scaled to 0..255 with rounding. 0x8410 has red 16 of 31, giving 132 (0x84),
    // and green 32 of 63, giving 130 (0x82).
    EXPECT_EQ(DecodeBmp(Build(s565)).pixels,
              (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x848284, 0xFFFFFF}));

    // 555 without bit fields, with a 108-byte header.
    Bytes r555;
    for (std::uint32_t v : {0x7C00u, 0x03E0u, 0x001Fu, 0x8000u}) PutLe16(r555, v);
    BmpLayout s555{.headerSize = 108, .width = 4, .height = 1, .bitsPerPixel = 16, .rows = {r555}};
    // Without bit fields, 16 bits reads as 555, so the top bit 0x8000 carries no colour.
    EXPECT_EQ(DecodeBmp(Build(s555)).pixels, (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0}));

    // 32 bits with its masks inside a 124-byte header, channels in another order.
    Bytes r32;
    PutLe32(r32, 0x11223344);
    BmpLayout v5{.headerSize = 124,
            .width = 1,
            .height = 1,
            .bitsPerPixel = 32,
            .compression = 3,
            .masks = {0x0000FF00, 0x00FF0000, 0xFF000000},
            .rows = {r32}};
    // Each mask picks one byte of 0x11223344: red 0x33, green 0x22, blue 0x11.
    EXPECT_EQ(DecodeBmp(Build(v5)).pixels, (std::vector<std::uint32_t>{0x332211}));

    // 32-bit BI_RGB: the top byte is not colour.
    BmpLayout plain{.width = 1, .height = 1, .bitsPerPixel = 32, .rows = {{0x33, 0x22, 0x11, 0xFF}}};
    // Stored blue 0x33, green 0x22, red 0x11, then 0xFF, which is dropped.
    EXPECT_EQ(DecodeBmp(Build(plain)).pixels, (std::vector<std::uint32_t>{0x112233}));

    // 24 bits behind the core header.
    BmpLayout core{.headerSize = 12, .width = 1, .height = 1, .bitsPerPixel = 24, .rows = {{0x33, 0x22, 0x11}}};
    EXPECT_EQ(DecodeBmp(Build(core)).pixels, (std::vector<std::uint32_t>{0x112233}));
}

TEST(BmpReader, AcceptsALastRowWithoutItsPadding) {
    // A 1 x 2 picture at 24 bits has 3-byte rows plus 1 padding byte each.
    Bytes bmp = EncodeBmp(Pattern(1, 2), 24);  // rows of 3 bytes padded to 4
    bmp.pop_back();
    // Losing the last row's padding byte is accepted.
    EXPECT_EQ(DecodeBmp(bmp).pixels, Pattern(1, 2).pixels);
    bmp.pop_back();
    // Losing a pixel byte is not.
    EXPECT_THROW(DecodeBmp(bmp), BmpError);
}

// A valid 4 x 3 24-bit file and one of its header fields spoiled.
struct BadCase {
    const char* name;
    std::function<void(Bytes&)> spoil;
    // Only a substring is checked, so the full reason text may change around it.
    const char* reason;  // a word of the check that must fire
};

TEST(BmpReader, RejectsEveryBadHeaderFieldBeforeReadingPixels) {
    // A 4 x 3 picture at 24 bits has 12-byte rows, 36 pixel bytes and 90 bytes in all.
    const Bytes valid = EncodeBmp(Pattern(4, 3), 24);
    const Bytes palette8 = Build(
        BmpLayout{.width = 2, .height = 1, .bitsPerPixel = 8, .coloursUsed = 2, .palette = {0, 0xFFFFFF}, .rows = {{0, 1}}});
    // Spoils hit the pixel offset (10), header size (14), width (18), height (22), planes (26),
    // depth (28) and compression (30). Offset 60 leaves 30 bytes for 36 of pixels. 600000 x 600000
    // trips the size limit before the length check, while 4000 x 3000 passes it but the file is
    // short.
    const BadCase cases[] = {
        {"empty file", [](Bytes& b) { b.clear(); }, "shorter"},
        {"file header only", [](Bytes& b) { b.resize(14); }, "shorter"},
        {"cut inside the info header", [](Bytes& b) { b.resize(30); }, "shorter than its headers"},
        {"truncated pixels", [](Bytes& b) { b.erase(b.end() - 5, b.end()); }, "shorter than its pixels"},
        {"no pixels at all", [](Bytes& b) { b.resize(54); }, "shorter than its pixels"},
        {"signature", [](Bytes& b) { b[1] = 'X'; }, "signature"},
        {"header size 64", [](Bytes& b) { Set32(b, 14, 64); }, "header size"},
        {"header size 0", [](Bytes& b) { Set32(b, 14, 0); }, "header size"},
        {"header larger than the file",
         [](Bytes& b) {
             // 14 + 124 = 138 header bytes, more than the 100 kept.
             Set32(b, 14, 124);
             b.resize(100);
         },
         "shorter than its headers"},
        {"offset beyond the size", [&](Bytes& b) { Set32(b, 10, static_cast<std::uint32_t>(b.size() + 1)); },
         "beyond the end"},
        {"offset 0xFFFFFFFF", [](Bytes& b) { Set32(b, 10, 0xFFFFFFFF); }, "beyond the end"},
        {"offset inside the headers", [](Bytes& b) { Set32(b, 10, 20); }, "inside the headers"},
        {"offset leaving too few pixels", [](Bytes& b) { Set32(b, 10, 60); }, "shorter than its pixels"},
        {"zero planes", [](Bytes& b) { Set16(b, 26, 0); }, "planes"},
        {"two planes", [](Bytes& b) { Set16(b, 26, 2); }, "planes"},
        {"zero width", [](Bytes& b) { Set32(b, 18, 0); }, "width"},
        {"negative width", [](Bytes& b) { Set32(b, 18, static_cast<std::uint32_t>(-4)); }, "width"},
        {"huge width", [](Bytes& b) { Set32(b, 18, 0x7FFFFFFF); }, "width"},
        {"zero height", [](Bytes& b) { Set32(b, 22, 0); }, "height"},
        {"most negative height", [](Bytes& b) { Set32(b, 22, 0x80000000u); }, "height"},
        {"huge height", [](Bytes& b) { Set32(b, 22, 0x7FFFFFFF); }, "height"},
        {"huge area", [](Bytes& b) { Set32(b, 18, 600000), Set32(b, 22, 600000); }, "too large"},
        {"large but lying about its size", [](Bytes& b) { Set32(b, 18, 4000), Set32(b, 22, 3000); },
         "shorter than its pixels"},
        {"depth 0", [](Bytes& b) { Set16(b, 28, 0); }, "depth"},
        {"depth 2", [](Bytes& b) { Set16(b, 28, 2); }, "depth"},
        {"depth 64", [](Bytes& b) { Set16(b, 28, 64); }, "depth"},
        {"RLE8", [](Bytes& b) { Set16(b, 28, 8), Set32(b, 30, 1); }, "run-length"},
        {"RLE4", [](Bytes& b) { Set16(b, 28, 4), Set32(b, 30, 2); }, "run-length"},
        {"embedded JPEG", [](Bytes& b) { Set32(b, 30, 4); }, "compression"},
        {"embedded PNG", [](Bytes& b) { Set32(b, 30, 5); }, "compression"},
        {"bit fields at 24 bits", [](Bytes& b) { Set32(b, 30, 3); }, "bit fields"},
    };
    for (const BadCase& c : cases) {
        Bytes file = valid;
        c.spoil(file);
        try {
            DecodeBmp(file);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const BmpError& e) {
            EXPECT_NE(std::string(e.Reason()).find(c.reason), std::string::npos) << c.name << ": " << e.Reason();
            // Whatever the reason, the user-facing message is the same.
            EXPECT_EQ(e.Message(), L"Bitmap image is not valid");
        }
    }

    // palette8 is 2 x 1 at 8 bits with 2 colours. Byte 46 is colours used: 257 exceeds 8 bits, and
    // 200 four-byte entries run past the file. Its palette spans 54..61, so offset 58 lands inside
    // it.
    const BadCase paletteCases[] = {
        {"more colours than 8 bits allow", [](Bytes& b) { Set32(b, 46, 257); }, "palette larger"},
        {"palette past the end", [](Bytes& b) { Set32(b, 46, 200); }, "palette beyond"},
        {"offset inside the palette", [](Bytes& b) { Set32(b, 10, 58); }, "inside the headers"},
    };
    for (const BadCase& c : paletteCases) {
        Bytes file = palette8;
        c.spoil(file);
        EXPECT_THROW(DecodeBmp(file), BmpError) << c.name;
    }

    // 0x0FE0 shares bit 11 with red's 0xF800; 0xF400 has a gap in its run of ones; 0x1F0000
    // reaches past a 16-bit pixel.
    const std::pair<const char*, std::vector<std::uint32_t>> badMasks[] = {
        {"zero mask", {0xF800, 0, 0x001F}},
        {"overlapping masks", {0xF800, 0x0FE0, 0x001F}},
        {"gap in a mask", {0xF000 | 0x0400, 0x03E0, 0x001F}},
        {"mask wider than 16 bits", {0x1F0000, 0x07E0, 0x001F}},
    };
    for (const auto& [name, masks] : badMasks) {
        BmpLayout s{.width = 1, .height = 1, .bitsPerPixel = 16, .compression = 3, .masks = masks, .rows = {{0, 0}}};
        try {
            DecodeBmp(Build(s));
            ADD_FAILURE() << name << ": accepted";
        } catch (const BmpError& e) {
            EXPECT_NE(std::string(e.Reason()).find("mask"), std::string::npos) << name << ": " << e.Reason();
        }
    }
    // Bit fields after a 40-byte header that end with the file.
    Bytes cut = Build(BmpLayout{.width = 1,
                           .height = 1,
                           .bitsPerPixel = 16,
                           .compression = 3,
                           .masks = {0xF800, 0x07E0, 0x001F},
                           .rows = {{0, 0}}});
    // The masks occupy 54..65, so 60 bytes keep red and half of green.
    cut.resize(60);
    EXPECT_THROW(DecodeBmp(cut), BmpError);
    // The core header knows no 16 or 32 bits.
    EXPECT_THROW(
        DecodeBmp(Build(BmpLayout{.headerSize = 12, .width = 1, .height = 1, .bitsPerPixel = 16, .rows = {{0, 0}}})),
        BmpError);
}

TEST(MemoryByteSource, RefusesReadsPastTheEnd) {
    const Bytes data{1, 2, 3};
    MemoryByteSource source(data);
    std::uint8_t out[4] = {};
    source.Read(1, 2, out);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 3);
    // A zero-length read exactly at the end is allowed.
    source.Read(3, 0, out);
    EXPECT_THROW(source.Read(2, 2, out), BmpError);
    // Past the end, even a zero-length read throws.
    EXPECT_THROW(source.Read(4, 0, out), BmpError);
    // offset + count wraps around here, and it must still be refused.
    EXPECT_THROW(source.Read(~std::uint64_t{0}, 2, out), BmpError);
}

// Spoiled headers must give a picture or BmpError, never a crash or another
// error; the sanitizers watch every read.
TEST(BmpReader, SurvivesRandomlySpoiledHeaders) {
    std::vector<Bytes> seeds{
        EncodeBmp(Pattern(5, 4), 24),
        EncodeBmp(Pattern(3, 2), 32),
        EncodeBmp(Pattern(3, 3), 16),
        Build(BmpLayout{.width = 3,
                   .height = -2,
                   .bitsPerPixel = 8,
                   .coloursUsed = 3,
                   .palette = {1, 2, 3},
                   .rows = {{0, 1, 2}, {2, 1, 7}}}),
        Build(BmpLayout{
            .width = 9, .height = 2, .bitsPerPixel = 1, .palette = {0, 0xFFFFFF}, .rows = {{0xAA, 0x80}, {0x55, 0}}}),
        Build(BmpLayout{
            .width = 3, .height = 1, .bitsPerPixel = 4, .coloursUsed = 2, .palette = {5, 6}, .rows = {{0x01, 0x10}}}),
        Build(BmpLayout{.width = 2,
                   .height = 1,
                   .bitsPerPixel = 16,
                   .compression = 3,
                   .masks = {0xF800, 0x07E0, 0x001F},
                   .rows = {{1, 2, 3, 4}}}),
        Build(BmpLayout{.headerSize = 124,
                   .width = 1,
                   .height = 2,
                   .bitsPerPixel = 32,
                   .compression = 3,
                   .masks = {0xFF0000, 0xFF00, 0xFF},
                   .rows = {{1, 2, 3, 4}, {5, 6, 7, 8}}}),
        Build(BmpLayout{.headerSize = 12,
                   .width = 2,
                   .height = 1,
                   .bitsPerPixel = 8,
                   .palette = std::vector<std::uint32_t>(256, 7),
                   .rows = {{1, 2}}}),
    };
    // Half of the changed bytes come from these edge values, including 0, 1, 0x7F, 0x80 and 0xFF;
    // the rest are random.
    const std::uint8_t interesting[] = {0x00, 0x01, 0x02, 0x03, 0x0C, 0x10, 0x18, 0x20, 0x28, 0x7F, 0x80, 0xFE, 0xFF};
    // A fixed seed makes every run spoil the same bytes, so a failure can be reproduced.
    std::mt19937 random(20240611);
    int decoded = 0, rejected = 0;
    for (int iteration = 0; iteration < 20000; ++iteration) {
        const Bytes& seed = seeds[random() % seeds.size()];
        Bytes file = seed;
        // Changes land anywhere up to 4 bytes past the pixel offset: headers, palettes, masks and
        // the first pixels. This is capped at the file's size.
        const std::size_t headerEnd = std::min<std::size_t>(file.size(), Le32(seed, 10) + 4);
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < changes; ++k) {
            const std::size_t at = random() % headerEnd;
            file[at] =
                (random() % 2) ? interesting[random() % sizeof interesting] : static_cast<std::uint8_t>(random());
        }
        // A quarter of the files are also cut to a random length, from empty to whole.
        if (random() % 4 == 0) file.resize(random() % (file.size() + 1));
        try {
            MemoryByteSource source(file);
            BmpReader reader(source);
            // The constructor may already throw. Every row is then read, so bad sizes or offsets
            // reach the pixel reads too.
            std::vector<std::uint32_t> row(static_cast<std::size_t>(reader.Width()));
            for (int y = 0; y < reader.Height(); ++y) reader.ReadRow(y, row.data());
            ++decoded;
        } catch (const BmpError&) {
            ++rejected;
        }
    }
    // Both outcomes must really occur, or the mutations test nothing.
    EXPECT_GT(decoded, 1000);
    EXPECT_GT(rejected, 1000);
}

}  // namespace
