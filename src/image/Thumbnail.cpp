/*
 * Scales pictures to 100 x 100 thumbnails by nearest-neighbour sampling. PlaceThumbnail fixes the
 * target rectangle and SourceColumns picks each source column once. DrawRow then copies one
 * sampled source row into the white square. The BmpReader overload reads only the sampled rows, in
 * ascending order.
 */
#include "image/Thumbnail.h"

#include <cstdint>
#include <vector>

namespace hsc {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

int Scaled(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
    // The product is 64-bit, so for example 99 × 100000 does not overflow int.
    return static_cast<int>(value * numerator / denominator);
}

// Source column for every thumbnail column of the placement.
std::vector<int> SourceColumns(const ThumbnailPlacement& place, int width) {
    std::vector<int> columns(static_cast<std::size_t>(place.width));
    // x < place.width keeps x * width / place.width below width, so every column is inside the
    // source row.
    for (int x = 0; x < place.width; ++x) columns[static_cast<std::size_t>(x)] = Scaled(x, width, place.width);
    return columns;
}

void DrawRow(Image& thumb, const ThumbnailPlacement& place, int y, const std::vector<int>& columns,
             const std::uint32_t* source) {
    std::uint32_t* out = thumb.Row(place.y + y) + place.x;
    // The top byte is cleared, so thumbnail pixels keep the unused byte zero.
    for (int x = 0; x < place.width; ++x) out[x] = source[columns[static_cast<std::size_t>(x)]] & 0xFFFFFF;
}

}  // namespace

ThumbnailPlacement PlaceThumbnail(int width, int height) {
    const int s = kThumbnailSize;
    ThumbnailPlacement place;
    if (width <= 0 || height <= 0) return place;
    if (height < width) {
        place.width = s;
        // A 400 × 100 picture gets height 25 and y = 37.
        place.height = Scaled(s, height, width);
        place.y = (s - place.height) / 2;
    } else {
        place.height = s;
        place.width = Scaled(s, width, height);
        place.x = (s - place.width) / 2;
    }
    return place;
}

Image MakeThumbnail(const Image& picture) {
    Image thumb(kThumbnailSize, kThumbnailSize, kWhite);
    const ThumbnailPlacement place = PlaceThumbnail(picture.width, picture.height);
    const std::vector<int> columns = SourceColumns(place, picture.width);
    for (int y = 0; y < place.height; ++y) {
        // An empty picture gives a zero placement, so no row is read; a zero-width placement draws
        // nothing into each row.
        DrawRow(thumb, place, y, columns, picture.Row(Scaled(y, picture.height, place.height)));
    }
    return thumb;
}

Image MakeThumbnail(BmpReader& reader) {
    Image thumb(kThumbnailSize, kThumbnailSize, kWhite);
    const ThumbnailPlacement place = PlaceThumbnail(reader.Width(), reader.Height());
    if (place.width == 0 || place.height == 0) return thumb;  // too thin to show: nothing to read
    const std::vector<int> columns = SourceColumns(place, reader.Width());
    std::vector<std::uint32_t> row(static_cast<std::size_t>(reader.Width()));
    // Source rows only grow with y; a repeated row is decoded once.
    int loaded = -1;
    for (int y = 0; y < place.height; ++y) {
        // Source height 1000 with placement height 100 reads rows 0, 10, 20 and so on; a source
        // height of 50 repeats each row twice, and only the first copy is decoded.
        const int sourceRow = Scaled(y, reader.Height(), place.height);
        if (sourceRow != loaded) {
            reader.ReadRow(sourceRow, row.data());
            loaded = sourceRow;
        }
        DrawRow(thumb, place, y, columns, row.data());
    }
    return thumb;
}

}  // namespace hsc
