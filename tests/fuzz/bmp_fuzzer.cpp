// libFuzzer target: a capture file's bytes through the bitmap reader, the way
// the program reads a file (the same reader over an in-memory source).
//
// A file the reader refuses must raise BmpError and nothing else. A file it
// accepts must decode whole, and the two ways the program reads it must agree:
// the thumbnail made straight from the file (rows read on demand) equals the
// thumbnail of the fully decoded picture, and the picture written back as a
// 32-bit bitmap reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "image/BmpFile.h"
#include "image/Thumbnail.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "bmp_fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    hsc::Image picture;
    try {
        picture = hsc::DecodeBmp(bytes);
    } catch (const hsc::BmpError&) {
        return 0;  // refused as a bad bitmap: what a damaged file must give
    }
    Require(picture.width > 0 && picture.height > 0, "accepted picture is empty");
    Require(picture.pixels.size() == static_cast<std::size_t>(picture.width) * picture.height,
            "pixel count does not match the size");
    for (const std::uint32_t p : picture.pixels) Require((p & 0xFF000000u) == 0, "pixel has bits above RGB");

    hsc::MemoryByteSource source(bytes);
    hsc::BmpReader reader(source);
    Require(reader.Width() == picture.width && reader.Height() == picture.height, "reader size differs");
    const hsc::Image fromFile = hsc::MakeThumbnail(reader);
    const hsc::Image fromPicture = hsc::MakeThumbnail(picture);
    Require(fromFile.pixels == fromPicture.pixels, "thumbnail from the file differs from the decoded picture's");

    // Keep the write-back small: the reader allows far larger pictures than
    // the fuzzer's inputs can describe densely, and this is about the reader.
    if (picture.pixels.size() <= (1u << 16)) {
        const hsc::Image again = hsc::DecodeBmp(hsc::EncodeBmp(picture, 32));
        Require(again.width == picture.width && again.height == picture.height, "written bitmap reads back resized");
        Require(again.pixels == picture.pixels, "written bitmap reads back with other pixels");
    }
    return 0;
}
