/*
 * Tests the 100 x 100 thumbnail. PlaceThumbnail fits the picture's longer side to 100 and centres
 * it, and MakeThumbnail fills the rest white and copies the nearest source pixel into the fitted
 * area. MakeThumbnail works from an Image or from a BmpReader. For the reader, after its header,
 * each distinct sampled source row is read in one call of the row's unpadded bytes, and the result
 * must match the full-picture thumbnail for bottom-up and top-down files.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "image/Image.h"
#include "image/Thumbnail.h"

using namespace hsc;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF;

TEST(Thumbnail, PlacementFollowsTheLongerSide) {
    struct Case {
        int w, h;
        ThumbnailPlacement want;
    };
    // The longer side becomes 100, the shorter short * 100 / long truncated, and the offset (100 -
    // size) / 2 truncated: 1920 x 1080 gives 1080 * 100 / 1920 = 56 rows at y = 22, and 5000 x 1
    // gives height 0 at y = 50.
    const Case cases[] = {
        {1024, 512, {0, 25, 100, 50}},  {300, 900, {33, 0, 33, 100}}, {1, 1, {0, 0, 100, 100}},
        {5000, 1, {0, 50, 100, 0}},     {1, 5000, {50, 0, 0, 100}},   {100, 100, {0, 0, 100, 100}},
        {101, 100, {0, 0, 100, 99}},    {100, 101, {0, 0, 99, 100}},  {1920, 1080, {0, 22, 100, 56}},
        {1080, 1920, {22, 0, 56, 100}}, {3, 1000, {50, 0, 0, 100}},   {50, 10, {0, 40, 100, 20}},
    };
    for (const Case& c : cases) {
        const ThumbnailPlacement p = PlaceThumbnail(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(p.x, c.want.x);
        EXPECT_EQ(p.y, c.want.y);
        EXPECT_EQ(p.width, c.want.width);
        EXPECT_EQ(p.height, c.want.height);
    }
}

TEST(Thumbnail, IsWhiteAroundTheScaledPicture) {
    Image picture(1024, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x) picture.At(x, y) = x < 512 ? kRed : kBlue;
    const Image thumb = MakeThumbnail(picture);
    ASSERT_EQ(thumb.width, 100);
    ASSERT_EQ(thumb.height, 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            // 1024 x 512 fills rows 25 to 74, and its red left half maps to columns 0 to 49.
            const std::uint32_t want = (y < 25 || y >= 75) ? kWhite : x < 50 ? kRed : kBlue;
            ASSERT_EQ(thumb.At(x, y), want) << x << "," << y;
        }
    }
}

// Every source pixel a different value, so each thumbnail pixel names its source.
Image Numbered(int w, int h) {
    Image picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.At(x, y) = static_cast<std::uint32_t>(y * 4096 + x);
    return picture;
}

TEST(Thumbnail, SamplesTheNearestSourcePixelWithoutBlending) {
    // Shrinking drops rows and columns, enlarging repeats them, by x * W / w and y * H / h.
    for (auto [w, h] :
         {std::pair{250, 125}, std::pair{4, 2}, std::pair{7, 300}, std::pair{1, 1}, std::pair{333, 101}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const Image thumb = MakeThumbnail(Numbered(w, h));
        const ThumbnailPlacement p = PlaceThumbnail(w, h);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
                // Source column is (x - p.x) * w / p.width truncated: for 4 x 2 placed 100 wide,
                // column 37 reads source column 37 * 4 / 100 = 1.
                const std::uint32_t want =
                    inside ? static_cast<std::uint32_t>(((y - p.y) * h / p.height) * 4096 + (x - p.x) * w / p.width)
                           : kWhite;
                ASSERT_EQ(thumb.At(x, y), want) << x << "," << y;
            }
        }
    }
}

TEST(Thumbnail, AFlatPictureTooThinToShowIsAllWhite) {
    Image picture(5000, 1, kRed);
    // 5000 x 1 scales to height 0, so no picture pixel is drawn, while 1 x 1 covers all 100 x 100.
    EXPECT_EQ(MakeThumbnail(picture).pixels, std::vector<std::uint32_t>(100 * 100, kWhite));
    EXPECT_EQ(MakeThumbnail(Image(1, 1, kBlue)).pixels, std::vector<std::uint32_t>(100 * 100, kBlue));
}

// Counts what the thumbnail reads.
class CountingSource : public ByteSource {
public:
    explicit CountingSource(const std::vector<std::uint8_t>& bytes) : inner_(bytes) {}
    std::uint64_t Size() const override { return inner_.Size(); }
    // Counts each call and its length before forwarding, so header reads can be told from row
    // reads.
    void Read(std::uint64_t offset, std::size_t count, std::uint8_t* dst) override {
        ++reads;
        bytes += count;
        inner_.Read(offset, count, dst);
    }
    int reads = 0;
    std::uint64_t bytes = 0;

private:
    MemoryByteSource inner_;
};

TEST(Thumbnail, FromAFileReadsOnlyTheSampledRowsAndMatchesTheFullPicture) {
    struct Case {
        int w, h, bpp;
        int rows;  // rows the thumbnail needs
    };
    // rows is the number of distinct source rows sampled, not the thumbnail height: 7 x 3 draws 42
    // rows from only 3 sources, and 3 x 1000 has width 0 so none are read.
    const Case cases[] = {{1920, 1080, 32, 56}, {1024, 512, 24, 50}, {300, 900, 24, 100}, {3, 1000, 16, 0},
                          {7, 3, 24, 3},        {1, 1, 32, 1},       {5000, 1, 24, 0},    {640, 400, 16, 62}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + " at " + std::to_string(c.bpp));
        Image picture = Numbered(c.w, c.h);
        // Spreads the distinct numbers over all three channels, masked to 24 bits.
        for (auto& p : picture.pixels) p = (p * 2654435761u) & 0xFFFFFF;  // all channels busy
        const std::vector<std::uint8_t> file = EncodeBmp(picture, c.bpp);
        CountingSource source(file);
        BmpReader reader(source);
        // Constructing BmpReader reads the header, so these counts are subtracted and only
        // MakeThumbnail's reads are checked.
        const int headerReads = source.reads;
        const std::uint64_t headerBytes = source.bytes;
        const Image fromRows = MakeThumbnail(reader);
        EXPECT_EQ(fromRows.pixels, MakeThumbnail(DecodeBmp(file)).pixels);
        // A row's bytes without the 4-byte padding: 7 pixels at 24 bpp read 21, not 24.
        const std::uint64_t rowBytes = (static_cast<std::uint64_t>(c.w) * c.bpp + 7) / 8;
        EXPECT_EQ(source.reads - headerReads, c.rows);
        EXPECT_EQ(source.bytes - headerBytes, rowBytes * c.rows);
        EXPECT_LE(headerReads, 3);
    }
}

TEST(Thumbnail, FromATopDownFileMatchesTheFullPicture) {
    Image picture = Numbered(130, 70);
    std::vector<std::uint8_t> file = EncodeBmp(picture, 24);
    // Turn it top-down: negative height, rows reversed.
    const std::size_t stride = (130 * 3 + 3) / 4 * 4;
    // The first 54 bytes, the headers, are kept; only the rows after them are reordered.
    std::vector<std::uint8_t> flipped(file.begin(), file.begin() + 54);
    for (int row = 69; row >= 0; --row) {
        const auto from = file.begin() + 54 + static_cast<std::ptrdiff_t>(row * stride);
        flipped.insert(flipped.end(), from, from + static_cast<std::ptrdiff_t>(stride));
    }
    const std::uint32_t minus70 = static_cast<std::uint32_t>(-70);
    // Writes -70 little-endian into the four bytes at offset 22, the BMP height field.
    for (int i = 0; i < 4; ++i) flipped[22 + i] = static_cast<std::uint8_t>(minus70 >> (8 * i));
    MemoryByteSource source(flipped);
    BmpReader reader(source);
    ASSERT_TRUE(reader.TopDown());
    EXPECT_EQ(MakeThumbnail(reader).pixels, MakeThumbnail(picture).pixels);
}

}  // namespace
