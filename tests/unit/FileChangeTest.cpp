#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "MixHash.h"
#include "editor/EditCanvas.h"
#include "editor/FileChange.h"
#include "image/BmpFile.h"
#include "image/Transforms.h"

using namespace hsc;
using hsc::testing::MixHash;

namespace {

using Bytes = std::vector<std::uint8_t>;

Image Noise(int width, int height, std::uint32_t seed) {
    Image picture(width, height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = MixHash(seed * 0x9E3779B9u + static_cast<std::uint32_t>(i)) & 0x00FFFFFFu;
    return picture;
}

// A change is exact both ways: made from one file it gives the other, and its reverse the first.
void ExpectExactBothWays(FileChange change, const Bytes& from, const Bytes& to) {
    EXPECT_TRUE(change.AppliesTo(from));
    EXPECT_FALSE(change.AppliesTo(to));
    EXPECT_EQ(change.Apply(from), to);
    const FileChange back = std::move(change).Reversed(from, to);
    EXPECT_EQ(back.Apply(to), from);
    EXPECT_FALSE(back.Apply(from));
}

}  // namespace

// The undo of a rotation, flip, mirror or inversion of the program's own
// 24-bit file is kept as the operation that gives the file back, on pictures
// whose rows are padded and on square ones, where both rotations fit the size.
TEST(FileChange, AnExactTransformIsKeptAsTheOperation) {
    struct Case {
        ExactTransform edit;
        const char* name;
    };
    const Case cases[] = {{ExactTransform::RotateRight, "rotate right"},
                          {ExactTransform::RotateLeft, "rotate left"},
                          {ExactTransform::Flip, "flip"},
                          {ExactTransform::Mirror, "mirror"},
                          {ExactTransform::Invert, "invert"}};
    for (const Size size : {Size{37, 23}, Size{16, 16}}) {
        const Image picture = Noise(size.width, size.height, 1);
        const Bytes before = EncodeBmp(picture, 24);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(size.width);
            const Image edited = Transformed(picture, c.edit);
            const Bytes after = EncodeBmp(edited, 24);
            FileChange undo = FileChange::Between(after, before, &edited);
            EXPECT_EQ(undo.GetKind(), FileChange::Kind::Transform);
            EXPECT_LT(undo.Cost(), std::size_t{100});
            ExpectExactBothWays(std::move(undo), after, before);
        }
    }
}

// A transform that does not give back the file byte for byte (a 32-bit
// capture, whose unused bytes the 24-bit file lost), or whose picture is not
// at hand, is kept another way, still exact.
TEST(FileChange, AnInexactTransformIsKeptAsBytes) {
    Image picture = Noise(40, 30, 2);
    Bytes before32 = EncodeBmp(picture, 32);
    for (std::size_t i = 54 + 3; i < before32.size(); i += 4) before32[i] = 0x5A;  // the unused bytes in use
    const Image inverted = Transformed(picture, ExactTransform::Invert);
    const Bytes after = EncodeBmp(inverted, 24);
    const Bytes before24 = EncodeBmp(picture, 24);
    struct Case {
        const char* name;
        const Bytes& before;
        const Image* picture;
    };
    for (const Case& c : {Case{"32-bit file", before32, &inverted}, Case{"no picture", before24, nullptr}}) {
        SCOPED_TRACE(c.name);
        FileChange undo = FileChange::Between(after, c.before, c.picture);
        EXPECT_NE(undo.GetKind(), FileChange::Kind::Transform);
        ExpectExactBothWays(std::move(undo), after, c.before);
    }
}

// An edit of a rectangle (a text box, a drawing) costs the rectangle's bytes
// and a little for each row, even on a picture that does not compress at all;
// a crop costs what it cut off.
TEST(FileChange, AnEditCostsWhatItChanged) {
    const Image picture = Noise(800, 600, 3);
    const Bytes before = EncodeBmp(picture, 24);
    Image boxed = picture;
    PasteArea(boxed, Noise(50, 40, 4), {300, 200});
    const Bytes afterBox = EncodeBmp(boxed, 24);
    FileChange box = FileChange::Between(afterBox, before, &boxed);
    EXPECT_EQ(box.GetKind(), FileChange::Kind::Difference);
    EXPECT_LE(box.Cost(), std::size_t{50 * 40 * 3 + 40 * 8 + 200});
    ExpectExactBothWays(std::move(box), afterBox, before);

    const Image cropped = CopyArea(picture, {10, 20, 790, 560});
    const Bytes afterCrop = EncodeBmp(cropped, 24);
    FileChange crop = FileChange::Between(afterCrop, before, &cropped);
    EXPECT_EQ(crop.GetKind(), FileChange::Kind::Replacement);
    const std::size_t cutOff = (800 * 600 - 780 * 540) * 3;
    EXPECT_LE(crop.Cost(), cutOff + cutOff / 50 + 600 * 8 + 200);
    ExpectExactBothWays(std::move(crop), afterCrop, before);
}

TEST(FileChange, AChangeIsAppliedOnlyToItsFile) {
    const Image picture = Noise(20, 10, 5);
    Image edited = picture;
    edited.At(3, 4) ^= 0x10;
    const Bytes before = EncodeBmp(picture, 24), after = EncodeBmp(edited, 24);
    const FileChange undo = FileChange::Between(after, before, &edited);
    Bytes other = after;
    other[60] ^= 1;
    EXPECT_FALSE(undo.AppliesTo(other));
    EXPECT_FALSE(undo.Apply(other));
    EXPECT_FALSE(undo.Apply(before));
    EXPECT_EQ(undo.Apply(after), before);
}
