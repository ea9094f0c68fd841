/*
 * Turns icon pictures into GDI objects: a top-down DIB section for the colour and a 1-bit mask set
 * on fully transparent pixels, and from those two an image list or an icon. Each picture is 32-bit
 * pixels taken from a resource table when it holds that picture at that size, and drawn otherwise.
 * The pixel vector is fetched once per picture and shared by the colour and mask builders. The
 * bitmaps are freed on return, once the list or icon holds its own copies.
 */
#include <windows.h>
#include <commctrl.h>

#include "ui/AppIcons.h"

#include <cstring>
#include <optional>
#include <utility>
#include <stdexcept>
#include <vector>

#include "image/GdiImage.h"
#include "ui/PrebuiltIcons.h"

namespace hsc {
namespace {

// The pictures the build drew into the program's resources; empty in a program without them.
std::span<const std::uint8_t> PrebuiltIcons() {
    // Looked up once, on the first call, and kept for the life of the program; a resource that is
    // missing or cannot be loaded gives the empty span on every call.
    static const std::span<const std::uint8_t> table = [] {
        const HRSRC found = FindResourceW(nullptr, L"PREBUILT_ICONS", MAKEINTRESOURCEW(10));  // RT_RCDATA
        const HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        if (!bytes) return std::span<const std::uint8_t>();
        return std::span(static_cast<const std::uint8_t*>(bytes), SizeofResource(nullptr, found));
    }();
    return table;
}

// The picture, from the resources when the build drew it at that size.
std::vector<std::uint32_t> IconPixels(IconId id, int size) {
    if (std::optional<std::vector<std::uint32_t>> prebuilt = FindPrebuiltIcon(PrebuiltIcons(), id, size))
        return std::move(*prebuilt);
    return DrawIcon(id, size);
}

// Expects size*size pixels, row by row from the top, which is why the header is built top-down.
UniqueBitmap ColorBitmap(const std::vector<std::uint32_t>& pixels, int size) {
    const BITMAPINFO info = TopDownBitmapInfo(size, size, 32);  // top-down, as the pixels are
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) throw std::runtime_error("Cannot create an icon bitmap");
    std::memcpy(bits, pixels.data(), pixels.size() * sizeof(std::uint32_t));
    GdiFlush();
    return bitmap;
}

// Monochrome mask, set where the picture is fully transparent. CreateBitmap
// rows are padded to 16 bits.
UniqueBitmap MaskBitmap(const std::vector<std::uint32_t>& pixels, int size) {
    // Example: size 20 gives (20+15)/16*2 = 4 bytes a row; pixel x = 9 sets bit 0x80 >> 1 in byte
    // 1, the leftmost pixel being the high bit of a byte.
    const int stride = ((size + 15) / 16) * 2;
    std::vector<BYTE> bits(static_cast<std::size_t>(stride) * size, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if ((pixels[static_cast<std::size_t>(y) * size + x] >> 24) == 0) {
                bits[static_cast<std::size_t>(y) * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
    }
    UniqueBitmap mask(CreateBitmap(size, size, 1, 1, bits.data()));
    if (!mask) throw std::runtime_error("Cannot create an icon mask");
    return mask;
}

}  // namespace

UniqueBitmap MakeIconBitmap(IconId id, int size) {
    return ColorBitmap(IconPixels(id, size), size);
}

UniqueImageList MakeImageList(int size, std::span<const IconId> icons) {
    // Room is reserved for every picture at once, with no growth step.
    UniqueImageList list(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, static_cast<int>(icons.size()), 0));
    if (!list) throw std::runtime_error("Cannot create an image list");
    for (IconId id : icons) {
        std::vector<std::uint32_t> pixels = IconPixels(id, size);
        UniqueBitmap color = ColorBitmap(pixels, size);
        UniqueBitmap mask = MaskBitmap(pixels, size);
        // The list copies both bitmaps, so they are freed at the end of each pass.
        if (ImageList_Add(list.Get(), color.Get(), mask.Get()) < 0)
            throw std::runtime_error("Cannot fill an image list");
    }
    return list;
}

UniqueImageList MakeImageList(int listNumber) {
    ImageListContents contents = MainImageList(listNumber);
    return MakeImageList(contents.size, contents.icons);
}

UniqueIcon MakeIcon(IconId id, int size) {
    std::vector<std::uint32_t> pixels = IconPixels(id, size);
    UniqueBitmap color = ColorBitmap(pixels, size);
    UniqueBitmap mask = MaskBitmap(pixels, size);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = color.Get();
    info.hbmMask = mask.Get();
    UniqueIcon icon(CreateIconIndirect(&info));  // copies both bitmaps
    if (!icon) throw std::runtime_error("Cannot create an icon");
    return icon;
}

}  // namespace hsc
