// Writes small valid bitmap files of every layout the reader knows into a
// folder, as the starting corpus of the bitmap fuzz target:
//   make_bmp_seeds <folder>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "image/BmpFile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low byte first, as the bitmap format's little-endian fields need; only the low 16
// bits of v are written.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Two 16-bit halves, low half first, give the four little-endian bytes of a 32-bit field.
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

struct Layout {
    const char* name;
    std::uint32_t headerSize;  // 12, 40, 108 or 124
    int width;
    int height;  // negative: top-down
    int bitsPerPixel;
    std::uint32_t compression;  // 0 BI_RGB, 3 BI_BITFIELDS
    std::uint32_t paletteSize;  // entries written (0: none)
    std::uint32_t masks[3];
};

// A file of the layout with a patterned palette and patterned pixel bytes.
Bytes MakeFile(const Layout& l) {
    const bool core = l.headerSize == 12;
    // With BI_BITFIELDS and a 40-byte header, the three masks follow the header as 12 bytes and
    // push the pixel offset back; headers of 108 bytes or more hold them inside.
    const bool masksAfterHeader = l.compression == 3 && l.headerSize == 40;
    const std::uint32_t entry = core ? 3 : 4;
    const std::uint32_t tables = l.paletteSize * entry + (masksAfterHeader ? 12 : 0);
    const std::uint32_t offset = 14 + l.headerSize + tables;
    const int rows = l.height < 0 ? -l.height : l.height;
    // Each row is padded to a multiple of 4 bytes: width 9 at 1 bit gives (9 + 31) / 32 * 4 = 4
    // bytes, and width 3 at 24 bits gives 9 bytes padded to 12.
    const std::uint32_t stride = (static_cast<std::uint32_t>(l.width) * l.bitsPerPixel + 31) / 32 * 4;

    Bytes b{'B', 'M'};
    // The size field is the pixel offset plus the pixel bytes: "rgb1" has offset 14 + 40 + 2 * 4 =
    // 62, plus 4 * 2 rows, so 70.
    Put32(b, offset + stride * rows);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, l.headerSize);
    if (core) {
        Put16(b, l.width);
        // The 12-byte header has 16-bit fields and takes the row count, so a core layout is always
        // written bottom-up.
        Put16(b, rows);
        Put16(b, 1);
        Put16(b, l.bitsPerPixel);
    } else {
        Put32(b, static_cast<std::uint32_t>(l.width));
        // A negative height keeps its two's-complement bits, which the reader takes as a top-down
        // picture.
        Put32(b, static_cast<std::uint32_t>(l.height));
        Put16(b, 1);
        Put16(b, l.bitsPerPixel);
        Put32(b, l.compression);
        Put32(b, stride * rows);
        Put32(b, 3780);
        Put32(b, 3780);
        // The colours-used field equals the entries written, so "rgb8_short_palette" tells the
        // reader that only 5 entries follow.
        Put32(b, l.paletteSize);
        Put32(b, 0);
        // From 108 bytes on, the header also carries the masks, an alpha mask and a colour-space
        // tag, and it is zero-filled up to its stated size.
        if (l.headerSize >= 108) {
            for (std::uint32_t m : l.masks) Put32(b, m);
            Put32(b, 0);                                  // alpha mask
            Put32(b, 0x73524742);                         // "sRGB"
            while (b.size() < 14 + l.headerSize) b.push_back(0);  // end points, gamma, V5 fields
        }
    }
    if (masksAfterHeader)
        for (std::uint32_t m : l.masks) Put32(b, m);
    // Entries are blue, green, red, with a fourth reserved byte except in the 12-byte layout.
    for (std::uint32_t i = 0; i < l.paletteSize; ++i) {
        b.push_back(static_cast<std::uint8_t>(i * 37));
        b.push_back(static_cast<std::uint8_t>(i * 91));
        b.push_back(static_cast<std::uint8_t>(255 - i * 13));
        if (!core) b.push_back(0);
    }
    // Exactly stride * rows bytes are written, so the file ends where its size field says.
    for (std::uint32_t i = 0; i < stride * rows; ++i) b.push_back(static_cast<std::uint8_t>(i * 29 + 7));
    return b;
}

bool Write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream's state is false when the file could not be opened or a write failed.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bmp_seeds <folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const Layout layouts[] = {
        {"rgb1", 40, 9, 2, 1, 0, 2, {}},
        {"rgb4_topdown", 40, 5, -2, 4, 0, 16, {}},
        {"rgb8_short_palette", 40, 4, 3, 8, 0, 5, {}},
        {"rgb16", 40, 3, 2, 16, 0, 0, {}},
        {"rgb24", 40, 3, 2, 24, 0, 0, {}},
        {"rgb32", 40, 2, 2, 32, 0, 0, {}},
        {"bitfields16_565", 40, 3, 2, 16, 3, 0, {0xF800, 0x07E0, 0x001F}},
        {"bitfields32_v4", 108, 2, 2, 32, 3, 0, {0x000000FF, 0x0000FF00, 0x00FF0000}},
        {"rgb24_v5", 124, 2, -2, 24, 0, 0, {}},
        {"core8", 12, 3, 2, 8, 0, 256, {}},
        {"core24", 12, 2, 2, 24, 0, 0, {}},
    };
    bool ok = true;
    // The call comes before "&& ok", so the remaining layouts are still written after one fails.
    for (const Layout& l : layouts) ok = Write(dir + "/" + l.name + ".bmp", MakeFile(l)) && ok;
    // The files the program itself writes for a capture.
    hsc::Image picture(5, 3);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<std::uint32_t>(i * 0x1F3D5B);
    for (int depth : {16, 24, 32})
        ok = Write(dir + "/capture" + std::to_string(depth) + ".bmp", hsc::EncodeBmp(picture, depth)) && ok;
    if (!ok) std::fprintf(stderr, "make_bmp_seeds: cannot write into %s\n", dir.c_str());
    // Exits with 1 when any file failed; wrong usage gives 2.
    return ok ? 0 : 1;
}
