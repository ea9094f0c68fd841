/*
 * Records how to rebuild one file from another in one of three ways and rebuilds it on demand.
 * Between tries each exact transform of the source picture against the target, in kTransforms
 * order. Failing that, it stores a piecewise compressed XOR when both files have one size, else
 * the target compressed with the source as its dictionary. Every kind keeps both sizes and
 * digests, so Apply accepts only the matching source and throws if its output differs from the
 * target. Reversed reuses the data of transforms and differences, since XOR undoes itself, but
 * must recompress a replacement.
 */
#include "editor/FileChange.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "editor/UndoCompression.h"
#include "image/BmpFile.h"
#include "image/Transforms.h"

namespace hsc {
namespace {

// The difference is compressed in pieces, so no second copy of a whole file is made.
constexpr std::size_t kPiece = std::size_t{1} << 22;
// Tried in this order, and the first that reproduces the target wins, so a picture symmetric under
// several transforms records the earliest.
constexpr ExactTransform kTransforms[] = {ExactTransform::RotateRight, ExactTransform::RotateLeft,
                                          ExactTransform::Flip, ExactTransform::Mirror, ExactTransform::Invert};

// Rotations swap width and height; the other transforms keep both.
bool Turns(ExactTransform t) {
    return t == ExactTransform::RotateRight || t == ExactTransform::RotateLeft;
}

// Pixel (x, y) of the transform of picture, as Transformed makes it.
std::uint32_t TransformedPixel(const Image& p, ExactTransform t, int x, int y) {
    // Maps each output pixel back to its source. For a picture 3 wide and 2 tall, RotateRight
    // gives a 2-wide, 3-tall result whose pixel (0, 0) is source (0, 1), the bottom-left. Invert
    // complements only the low 24 colour bits and keeps the top byte.
    switch (t) {
        case ExactTransform::RotateRight: return p.At(y, p.height - 1 - x);
        case ExactTransform::RotateLeft: return p.At(p.width - 1 - y, x);
        case ExactTransform::Flip: return p.At(p.width - 1 - x, y);
        case ExactTransform::Mirror: return p.At(x, p.height - 1 - y);
        case ExactTransform::Invert: return p.At(x, y) ^ 0x00FFFFFFu;
    }
    return 0;
}

// Whether file is the program's 24-bit file of picture transformed by t: a
// few rows first, which tell most wrong transforms apart at once, then the whole file.
bool MakesFile(const Image& picture, ExactTransform t, std::span<const std::uint8_t> file) {
    const int width = Turns(t) ? picture.height : picture.width;
    const int height = Turns(t) ? picture.width : picture.height;
    try {
        MemoryByteSource source(file);
        BmpReader reader(source);
        // Only a 24-bit bottom-up file of the transformed size can match, so any other is rejected
        // before a pixel is read.
        if (reader.Width() != width || reader.Height() != height || reader.BitsPerPixel() != 24 || reader.TopDown())
            return false;
        std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
        // The top, middle and bottom rows are sampled; for a picture one row tall all three are
        // row 0.
        for (int y : {0, height / 2, height - 1}) {
            reader.ReadRow(y, row.data());
            for (int x = 0; x < width; ++x)
                if (row[x] != TransformedPixel(picture, t, x, y)) return false;
        }
    } catch (const BmpError&) {
        return false;
    }
    // Streams the encoding and compares each piece at its offset in file, so the encoding is never
    // held whole. Once a piece differs, the short-circuit skips both the compare and the size
    // subtraction, which could otherwise wrap below zero.
    std::size_t at = 0;
    bool same = true;
    EncodeBmp(Transformed(picture, t), 24, [&](std::span<const std::uint8_t> piece) {
        same = same && piece.size() <= file.size() - at && std::memcmp(piece.data(), file.data() + at, piece.size()) == 0;
        at += piece.size();
    });
    return same && at == file.size();
}

// Works eight bytes at a time through memcpy, which tolerates any alignment, then byte by byte for
// the tail. out may equal a, as Apply passes it, since each word is read before it is written.
void XorInto(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        x ^= y;
        std::memcpy(out + i, &x, 8);
    }
    for (; i < n; ++i) out[i] = a[i] ^ b[i];
}

void PutLength(std::vector<std::uint8_t>& out, std::size_t n) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(n >> shift));
}

// Reads the four little-endian bytes PutLength writes; at must not exceed in.size(), and fewer
// than four remaining bytes means the data ends early.
std::size_t GetLength(std::span<const std::uint8_t> in, std::size_t at) {
    if (in.size() - at < 4) throw std::runtime_error("difference cut short");
    std::size_t n = 0;
    for (int k = 0; k < 4; ++k) n |= static_cast<std::size_t>(in[at + k]) << (8 * k);
    return n;
}

std::uint32_t Field(std::span<const std::uint8_t> file, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int k = 0; k < bytes; ++k) v |= static_cast<std::uint32_t>(file[at + k]) << (8 * k);
    return v;
}

}  // namespace

// Checks the standard BMP header fields: data offset at 10, header size at 14, width at 18, height
// at 22, bit count at 28 and compression at 30. Rotations are refused because they change the
// dimensions, and a positive height means a bottom-up file.
bool TransformBmpBytes(std::span<const std::uint8_t> file, ExactTransform transform, std::vector<std::uint8_t>& out) {
    if (Turns(transform) || file.size() < 54 || file[0] != 'B' || file[1] != 'M') return false;
    const std::uint32_t offset = Field(file, 10, 4);
    const auto width = static_cast<std::int32_t>(Field(file, 18, 4));
    const auto height = static_cast<std::int32_t>(Field(file, 22, 4));
    if (Field(file, 14, 4) < 40 || Field(file, 28, 2) != 24 || Field(file, 30, 4) != 0 || width <= 0 || height <= 0)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 pixel bytes in a 16-byte
    // stride.
    const std::size_t stride = (rowBytes + 3) & ~std::size_t{3};
    // Dividing rather than multiplying height by stride keeps the check from overflowing.
    if (offset < 54 || offset > file.size() || (file.size() - offset) / stride < static_cast<std::size_t>(height))
        return false;
    // The header and any bytes after the last row are copied unchanged; only the rows between are
    // rewritten.
    out.resize(file.size());
    std::memcpy(out.data(), file.data(), offset);
    const std::size_t end = offset + stride * static_cast<std::size_t>(height);
    std::memcpy(out.data() + end, file.data() + end, file.size() - end);
    for (std::size_t r = 0; r < static_cast<std::size_t>(height); ++r) {
        std::uint8_t* d = out.data() + offset + r * stride;
        const std::uint8_t* s = file.data() + offset + r * stride;
        switch (transform) {
            case ExactTransform::Mirror:
                std::memcpy(d, file.data() + offset + (static_cast<std::size_t>(height) - 1 - r) * stride, stride);
                break;
            case ExactTransform::Flip:
                for (std::size_t x = 0; x < rowBytes; x += 3) std::memcpy(d + x, s + rowBytes - 3 - x, 3);
                std::memcpy(d + rowBytes, s + rowBytes, stride - rowBytes);
                break;
            default:  // Invert
                // Complementing every colour byte matches the XOR with 0x00FFFFFF in
                // TransformedPixel.
                for (std::size_t x = 0; x < rowBytes; ++x) d[x] = static_cast<std::uint8_t>(~s[x]);
                std::memcpy(d + rowBytes, s + rowBytes, stride - rowBytes);
                break;
        }
    }
    return true;
}

ExactTransform InverseOf(ExactTransform transform) {
    switch (transform) {
        case ExactTransform::RotateRight: return ExactTransform::RotateLeft;
        case ExactTransform::RotateLeft: return ExactTransform::RotateRight;
        default: return transform;
    }
}

Image Transformed(Image picture, ExactTransform transform) {
    switch (transform) {
        case ExactTransform::RotateRight: return RotateRight(picture);
        case ExactTransform::RotateLeft: return RotateLeft(picture);
        case ExactTransform::Flip: Flip(picture); break;
        case ExactTransform::Mirror: Mirror(picture); break;
        case ExactTransform::Invert: Invert(picture); break;
    }
    return picture;
}

FileChange FileChange::Between(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to,
                               const Image* fromPicture) {
    FileChange change;
    change.fromSize_ = from.size();
    change.toSize_ = to.size();
    change.fromDigest_ = DigestOf(from);
    change.toDigest_ = DigestOf(to);
    if (fromPicture && !fromPicture->Empty()) {
        for (ExactTransform t : kTransforms) {
            if (MakesFile(*fromPicture, t, to)) {
                change.kind_ = Kind::Transform;
                change.transform_ = t;
                return change;
            }
        }
    }
    if (from.size() == to.size()) {
        change.kind_ = Kind::Difference;
        std::vector<std::uint8_t> piece;
        // Each piece of at most kPiece bytes is stored as a 4-byte length followed by its
        // compressed XOR; empty files store nothing.
        for (std::size_t at = 0; at < from.size(); at += kPiece) {
            const std::size_t n = std::min(kPiece, from.size() - at);
            piece.resize(n);
            XorInto(piece.data(), from.data() + at, to.data() + at, n);
            const std::size_t lengthAt = change.data_.size();
            // The compressed length is known only after CompressBytes appends, so a zero is
            // reserved here and overwritten below.
            PutLength(change.data_, 0);
            CompressBytes(piece, {}, change.data_);
            const std::size_t length = change.data_.size() - lengthAt - 4;
            for (int k = 0; k < 4; ++k) change.data_[lengthAt + k] = static_cast<std::uint8_t>(length >> (8 * k));
        }
        change.data_.shrink_to_fit();
        return change;
    }
    change.kind_ = Kind::Replacement;
    change.data_ = CompressBytes(to, from);
    change.data_.shrink_to_fit();
    return change;
}

bool FileChange::AppliesTo(std::span<const std::uint8_t> file) const {
    return file.size() == fromSize_ && DigestOf(file) == fromDigest_;
}

std::optional<std::vector<std::uint8_t>> FileChange::Apply(std::span<const std::uint8_t> from,
                                                            std::vector<std::uint8_t> into) const {
    if (!AppliesTo(from)) return std::nullopt;
    // Fresh memory is slow to come by (every page is faulted in), so the result reuses into's.
    std::vector<std::uint8_t> to = std::move(into);
    switch (kind_) {
        case Kind::Transform:
            // On the bytes where the transform allows it, else through the picture.
            if (!TransformBmpBytes(from, transform_, to) || to.size() != toSize_ || DigestOf(to) != toDigest_)
                to = EncodeBmp(Transformed(DecodeBmp(from), transform_), 24);
            break;
        case Kind::Difference: {
            // Each piece of the difference is decoded where its bytes go, then turned into them.
            to.resize(from.size());
            std::size_t at = 0;
            for (std::size_t done = 0; done < to.size(); done += kPiece) {
                const std::size_t n = std::min(kPiece, to.size() - done);
                const std::size_t length = GetLength(data_, at);
                at += 4;
                if (length > data_.size() - at) throw std::runtime_error("difference cut short");
                DecompressBytes(std::span(data_).subspan(at, length), {}, std::span(to).subspan(done, n));
                at += length;
                // XOR with the source turns the difference into target bytes: a source byte 0x12
                // with a stored 0x30 gives 0x22.
                XorInto(to.data() + done, to.data() + done, from.data() + done, n);
            }
            break;
        }
        case Kind::Replacement:
            to.resize(static_cast<std::size_t>(toSize_));
            DecompressBytes(data_, from, to);
            break;
    }
    if (to.size() != toSize_ || DigestOf(to) != toDigest_)
        throw std::runtime_error("the step did not give back the file it was made from");
    return to;
}

FileChange FileChange::Reversed(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to) && {
    // A replacement's data depends on its dictionary, so going back means compressing from against
    // to, which is why both files are needed.
    if (kind_ == Kind::Replacement) {
        FileChange back;
        back.kind_ = Kind::Replacement;
        back.data_ = CompressBytes(from, to);
        back.data_.shrink_to_fit();
        back.fromSize_ = toSize_;
        back.toSize_ = fromSize_;
        back.fromDigest_ = toDigest_;
        back.toDigest_ = fromDigest_;
        return back;
    }
    // The data serves both directions, so it moves over and only the ends swap. Inverting
    // transform_ changes nothing that a difference uses.
    FileChange back = std::move(*this);
    std::swap(back.fromSize_, back.toSize_);
    std::swap(back.fromDigest_, back.toDigest_);
    back.transform_ = InverseOf(transform_);
    return back;
}

}  // namespace hsc
