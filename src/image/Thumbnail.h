#pragma once
#include "image/BmpFile.h"
#include "image/Image.h"

namespace hsc {

// Side of the square thumbnails of the capture list.
inline constexpr int kThumbnailSize = 100;

// Where a width x height picture is drawn inside the thumbnail: a wide
// picture spans the full width and is centred vertically, any other the full
// height, centred horizontally. Sizes use integer division, so a very
// flat picture can get no rows at all (5000 x 1 -> 100 x 0).
struct ThumbnailPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
ThumbnailPlacement PlaceThumbnail(int width, int height);

// The 100 x 100 thumbnail: the picture scaled to its placement by
// nearest-neighbour sampling (target pixel (x, y) of a w x h placement takes
// source pixel (x * W / w, y * H / h), integer division, so rows and columns
// are dropped or repeated and never blended), on white.
Image MakeThumbnail(const Image& picture);

// The same thumbnail straight from a bitmap file, reading only the rows the
// thumbnail samples (at most 100), each once.
Image MakeThumbnail(BmpReader& reader);

}  // namespace hsc
