// Draws every picture side by side into a PNG so the art can be looked at:
//   icon_sheet <out.png> lists [zoom]       the four image lists, also enlarged
//   icon_sheet <out.png> all <size> [zoom]  every picture at one size
// Each row is shown on a light and on a dark background; enlarged rows use
// square pixels.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ui/IcoFile.h"
#include "ui/IconArt.h"

namespace {

using namespace hsc;

// Row-major opaque ARGB canvas of width by height. Fill clips only at the right and bottom edges,
// so callers pass non-negative origins.
struct Sheet {
    int width, height;
    std::vector<std::uint32_t> px;
    void Fill(int x0, int y0, int w, int h, std::uint32_t c) {
        for (int y = y0; y < y0 + h && y < height; ++y)
            for (int x = x0; x < x0 + w && x < width; ++x) px[static_cast<std::size_t>(y) * width + x] = c;
    }
    // Blends an icon over the sheet, each icon pixel a zoom x zoom block.
    void Blend(int x0, int y0, int size, const std::vector<std::uint32_t>& icon, int zoom) {
        // Each canvas pixel maps back to the icon pixel (x / zoom, y / zoom), so with zoom 3 one
        // icon pixel becomes a 3 x 3 block.
        for (int y = 0; y < size * zoom; ++y) {
            for (int x = 0; x < size * zoom; ++x) {
                int sx = x0 + x, sy = y0 + y;
                if (sx >= width || sy >= height) continue;
                std::uint32_t s = icon[static_cast<std::size_t>(y / zoom) * size + x / zoom];
                std::uint32_t& d = px[static_cast<std::size_t>(sy) * width + sx];
                // Straight-alpha blend per channel, rounded to nearest, with the result forced
                // opaque. For example, source 255 at alpha 128 over 0 gives (32640 + 127) / 255 =
                // 128.
                unsigned a = s >> 24;
                std::uint32_t r = 0xFF000000;
                for (int shift = 0; shift < 24; shift += 8) {
                    unsigned sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                    r |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
                }
                d = r;
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 2 ? argv[2] : "";
    if (argc < 3 || (mode != "lists" && mode != "all")) {
        std::fprintf(stderr, "usage: icon_sheet <out.png> lists [zoom] | icon_sheet <out.png> all <size> [zoom]\n");
        return 2;
    }
    const int gap = 6;
    const std::uint32_t backgrounds[] = {0xFFF0F0F0, 0xFF2B2B2B};
    struct Row {
        int size;
        std::vector<IconId> icons;
        int zoom;
    };
    std::vector<Row> rows;
    if (mode == "lists") {
        // Each of image lists 1 to 4 yields two rows: one at its own size and one enlarged by
        // zoom, which defaults to 2.
        int zoom = argc > 3 ? std::atoi(argv[3]) : 2;
        for (int list = 1; list <= 4; ++list) {
            ImageListContents c = MainImageList(list);
            rows.push_back({c.size, std::vector<IconId>(c.icons.begin(), c.icons.end()), 1});
            rows.push_back({c.size, std::vector<IconId>(c.icons.begin(), c.icons.end()), zoom});
        }
    } else {
        int size = argc > 3 ? std::atoi(argv[3]) : 24;
        int zoom = argc > 4 ? std::atoi(argv[4]) : 1;
        const int perRow = 16;
        // Splits every icon id into rows of 16. An enlarged copy of a row is added only when zoom
        // is above 1.
        for (int first = 0; first < kIconCount; first += perRow) {
            std::vector<IconId> ids;
            for (int i = first; i < kIconCount && i < first + perRow; ++i) ids.push_back(static_cast<IconId>(i));
            rows.push_back({size, ids, 1});
            if (zoom > 1) rows.push_back({size, ids, zoom});
        }
    }
    // Width is the widest row's cells and gaps; for example, 16 icons of 24 at zoom 1 give 6 + 16
    // * 30 = 486. Every row is drawn twice, once on each background, so it adds two bands of cell
    // + gap to the height.
    int width = 0, height = gap;
    for (const Row& r : rows) {
        width = std::max(width, gap + static_cast<int>(r.icons.size()) * (r.size * r.zoom + gap));
        height += 2 * (r.size * r.zoom + gap);
    }
    Sheet sheet{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0xFFFFFFFF)};
    int y = gap;
    for (const Row& r : rows) {
        for (std::uint32_t bg : backgrounds) {
            int cell = r.size * r.zoom;
            // The band starts half a gap above the cells and spans cell + gap, so consecutive
            // bands meet without leaving white lines.
            sheet.Fill(0, y - gap / 2, width, cell + gap, bg);
            int x = gap;
            for (IconId id : r.icons) {
                sheet.Blend(x, y, r.size, DrawIcon(id, r.size), r.zoom);
                x += cell + gap;
            }
            y += cell + gap;
        }
    }
    // Encodes the finished canvas and writes it to the first argument as binary.
    std::vector<std::uint8_t> png = EncodePng(width, height, sheet.px);
    std::ofstream(argv[1], std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return 0;
}
