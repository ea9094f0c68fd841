#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "image/Image.h"

namespace hsc {

// The whole-picture operations whose result gives back the picture exactly
// when undone: every pixel moves or flips its bits, none is lost.
enum class ExactTransform : std::uint8_t { RotateRight, RotateLeft, Flip, Mirror, Invert };

// How to make one file of a capture (to) from another (from), held compactly:
// - an exact transform, when to is the program's 24-bit file of a transform of
//   from's picture (a rotation, flip, mirror or inversion undone): a few bytes;
// - files of one size: the bytes that differ (from XOR to), compressed, so a
//   drawing, a text box or any edit of a rectangle costs about the changed
//   rectangle, compressed, and a change of the whole picture as much as the
//   change compresses; the same data serves both ways;
// - otherwise (a crop, a border, a resize): to compressed with from as its
//   dictionary, so the rows the two share cost a few bytes.
// Each change knows the digests of both files, so it is applied only to the
// file it was made from, and its result is checked byte for byte.
class FileChange {
public:
    // fromPicture, when given, is from's picture (its exact transforms are tried on it).
    static FileChange Between(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to,
                              const Image* fromPicture = nullptr);

    // Whether file is the one this change was made from.
    bool AppliesTo(std::span<const std::uint8_t> file) const;
    // The file to, made from the file from; nothing for a file this change
    // was not made from. Raises std::runtime_error should the result not be
    // the file it was made from, byte for byte. into lends its memory to the
    // result (a file of the same size then takes no new memory).
    std::optional<std::vector<std::uint8_t>> Apply(std::span<const std::uint8_t> from,
                                                   std::vector<std::uint8_t> into = {}) const;
    // The change back, from to to from, given both files; this change is used up.
    FileChange Reversed(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to) &&;

    // Bytes held.
    std::size_t Cost() const { return sizeof(FileChange) + data_.size(); }

    enum class Kind : std::uint8_t { Transform, Difference, Replacement };
    Kind GetKind() const { return kind_; }

private:
    static FileChange Replacement(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to);

    Kind kind_ = Kind::Replacement;
    ExactTransform transform_ = ExactTransform::Invert;
    std::vector<std::uint8_t> data_;
    std::uint64_t fromSize_ = 0, toSize_ = 0;
    std::uint64_t fromDigest_ = 0, toDigest_ = 0;
};

// The picture a transform makes, as the library's operations make it.
Image Transformed(Image picture, ExactTransform transform);
ExactTransform InverseOf(ExactTransform transform);

// The flip, mirror or inversion of a 24-bit bottom-up file made on its bytes
// into out (header and row padding kept as they are): what EncodeBmp of the
// transformed picture writes for the program's own files, without decoding
// the picture. False, out unspecified, for another file or transform.
bool TransformBmpBytes(std::span<const std::uint8_t> file, ExactTransform transform, std::vector<std::uint8_t>& out);

}  // namespace hsc
