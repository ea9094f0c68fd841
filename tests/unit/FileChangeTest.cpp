#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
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

// A flip, mirror or inversion is made on the file's bytes, exactly as the
// program writes the transformed picture, on rows with padding and without;
// rotations, 32-bit files and files cut short are left to the picture.
TEST(FileChange, FlipMirrorAndInvertAreMadeOnTheBytes) {
    for (const Size size : {Size{37, 23}, Size{16, 16}, Size{1, 1}}) {
        const Image picture = Noise(size.width, size.height, 6);
        const Bytes file = EncodeBmp(picture, 24);
        for (const ExactTransform t : {ExactTransform::Flip, ExactTransform::Mirror, ExactTransform::Invert}) {
            SCOPED_TRACE(static_cast<int>(t));
            SCOPED_TRACE(size.width);
            Bytes out(3, 0xAA);
            ASSERT_TRUE(TransformBmpBytes(file, t, out));
            EXPECT_EQ(out, EncodeBmp(Transformed(picture, t), 24));
        }
    }
    const Image picture = Noise(37, 23, 7);
    const Bytes file = EncodeBmp(picture, 24);
    Bytes out;
    for (const ExactTransform t : {ExactTransform::RotateRight, ExactTransform::RotateLeft})
        EXPECT_FALSE(TransformBmpBytes(file, t, out));
    EXPECT_FALSE(TransformBmpBytes(EncodeBmp(picture, 32), ExactTransform::Invert, out));
    EXPECT_FALSE(TransformBmpBytes(std::span(file).first(file.size() - 4), ExactTransform::Mirror, out));
    EXPECT_FALSE(TransformBmpBytes(std::span(file).first(40), ExactTransform::Flip, out));
}

// A step's file is made in the memory lent to it, whatever that held, for
// each kind of change.
TEST(FileChange, AStepIsMadeInTheMemoryLentToIt) {
    const Image picture = Noise(61, 40, 8);
    Image boxed = picture;
    PasteArea(boxed, Noise(10, 7, 9), {20, 11});
    const Image inverted = Transformed(picture, ExactTransform::Invert);
    const Image cropped = CopyArea(picture, {3, 2, 50, 33});
    const Bytes before = EncodeBmp(picture, 24);
    const Image* const afters[] = {&boxed, &inverted, &cropped};
    for (const Image* after : afters) {
        const Bytes afterFile = EncodeBmp(*after, 24);
        const FileChange undo = FileChange::Between(afterFile, before, after);
        SCOPED_TRACE(static_cast<int>(undo.GetKind()));
        Bytes lent(before.size() + 100, 0xAA);
        const std::uint8_t* memory = lent.data();
        const std::optional<Bytes> made = undo.Apply(afterFile, std::move(lent));
        ASSERT_TRUE(made);
        EXPECT_EQ(*made, before);
        EXPECT_EQ(made->data(), memory);
    }
}
