/*
 * Draws the program's icons and image lists with GDI onto a 32-bit magenta surface and compares
 * every pixel with DrawIcon's ARGB picture blended over magenta. Surface owns the memory DC and
 * DIB. Expected computes the blended colour and ChannelDistance measures the difference, and
 * ExpectShows combines them with a tolerance of 6 per channel. The tests cover the four main
 * lists' sizes and counts, ImageList_Draw, icons pulled from a list, MakeIcon, a list built from
 * chosen pictures, and the DIB from MakeIconBitmap.
 */
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ui/AppIcons.h"
#include "ui/IconArt.h"

using namespace hsc;

namespace {

constexpr std::uint32_t kBackground = 0xFF00FF;  // magenta: never in the art

// A 32-bit top-down DIB filled with the background colour, to draw on.
class Surface {
public:
    explicit Surface(int size) : size_(size), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = size;
        // A negative height makes the DIB top-down, so bits_[y * size + x] is pixel (x, y) counted
        // from the top row.
        info.bmiHeader.biHeight = -size;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        bits_ = static_cast<std::uint32_t*>(bits);
        for (int i = 0; i < size * size; ++i) bits_[i] = kBackground;
        // The previous object is kept so the destructor can select it back before the members
        // release the bitmap, which must not be deleted while selected.
        old_ = SelectObject(dc_.Get(), bitmap_.Get());
    }
    ~Surface() { SelectObject(dc_.Get(), old_); }
    HDC Dc() const { return dc_.Get(); }
    std::uint32_t At(int x, int y) const {
        // Pending GDI drawing has to finish before the bits are read directly. The mask drops the
        // top byte, which GDI drawing does not define here.
        GdiFlush();
        return bits_[y * size_ + x] & 0xFFFFFF;
    }

private:
    int size_;
    UniqueMemoryDC dc_;
    UniqueBitmap bitmap_;
    std::uint32_t* bits_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// What the picture looks like over the background, channel by channel.
std::uint32_t Expected(std::uint32_t argb) {
    // Straight-alpha blend per channel, rounded to nearest. For red 0xFF0000 at alpha 0x80 over
    // magenta: blue is (0 + 255·127 + 127)/255 = 127, red is 255 and green is 0, giving 0xFF007F.
    unsigned a = argb >> 24;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned s = (argb >> shift) & 0xFF, d = (kBackground >> shift) & 0xFF;
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// Returns the largest absolute difference over the blue, green and red bytes.
int ChannelDistance(std::uint32_t p, std::uint32_t q) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        worst =
            std::max(worst, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
    }
    return worst;
}

// Every pixel drawn matches the picture blended over the background; a
// picture upside down, without alpha or without transparency fails this.
void ExpectShows(const Surface& s, IconId id, int size) {
    std::vector<std::uint32_t> want = DrawIcon(id, size);
    int bad = 0;
    std::string first;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint32_t w = Expected(want[y * size + x]), got = s.At(x, y);
            // Up to 6 per channel leaves room for rounding differences from GDI's blend. Only the
            // first bad coordinate is kept for the failure message.
            if (ChannelDistance(w, got) > 6) {
                if (bad++ == 0) first = std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    EXPECT_EQ(bad, 0) << "icon " << static_cast<int>(id) << " size " << size << ", first at " << first;
}

TEST(AppIcons, ImageListsHaveTheirSizesAndCounts) {
    // List numbers run from 1 to 4; the check after the loop shows that 5 throws.
    for (int list = 1; list <= 4; ++list) {
        SCOPED_TRACE(list);
        ImageListContents contents = MainImageList(list);
        UniqueImageList images = MakeImageList(list);
        ASSERT_TRUE(images);
        int cx = 0, cy = 0;
        ASSERT_TRUE(ImageList_GetIconSize(images.Get(), &cx, &cy));
        EXPECT_EQ(cx, contents.size);
        EXPECT_EQ(cy, contents.size);
        EXPECT_EQ(ImageList_GetImageCount(images.Get()), static_cast<int>(contents.icons.size()));
    }
    EXPECT_THROW(MakeImageList(5), std::out_of_range);
}

TEST(AppIcons, ImageListsDrawThePicturesWithTransparency) {
    for (int list = 1; list <= 4; ++list) {
        ImageListContents contents = MainImageList(list);
        UniqueImageList images = MakeImageList(list);
        for (int i = 0; i < static_cast<int>(contents.icons.size()); ++i) {
            Surface s(contents.size);
            // ILD_NORMAL draws with the list's own transparency, so a list without alpha would
            // show wrong colours over magenta.
            ASSERT_TRUE(ImageList_Draw(images.Get(), i, s.Dc(), 0, 0, ILD_NORMAL));
            ExpectShows(s, contents.icons[i], contents.size);
        }
    }
}

TEST(AppIcons, IconsComeOutOfTheListsWhole) {
    UniqueImageList tray = MakeImageList(1);
    // Index 15 requires list 1 to hold at least sixteen pictures.
    for (int index : {0, 11, 15}) {
        UniqueIcon icon(ImageList_GetIcon(tray.Get(), index, ILD_NORMAL));
        ASSERT_TRUE(icon) << index;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon.Get(), &info));
        // GetIconInfo creates both bitmaps for the caller, so wrapping them frees them at the end
        // of each pass.
        UniqueBitmap color(info.hbmColor), mask(info.hbmMask);
        BITMAP bm{};
        ASSERT_TRUE(GetObjectW(color.Get(), sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, 24);
        EXPECT_EQ(bm.bmHeight, 24);
        Surface s(24);
        ASSERT_TRUE(DrawIconEx(s.Dc(), 0, 0, icon.Get(), 24, 24, 0, nullptr, DI_NORMAL));
        ExpectShows(s, MainImageList(1).icons[index], 24);
    }
}

TEST(AppIcons, MakeIconGivesAnAlphaIconOfTheSize) {
    for (int size : {16, 24, 32, 48}) {
        SCOPED_TRACE(size);
        UniqueIcon icon = MakeIcon(IconId::App, size);
        ASSERT_TRUE(icon);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon.Get(), &info));
        UniqueBitmap color(info.hbmColor), mask(info.hbmMask);
        EXPECT_TRUE(info.fIcon);
        BITMAP bm{};
        ASSERT_TRUE(GetObjectW(color.Get(), sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, size);
        EXPECT_EQ(bm.bmHeight, size);
        // An alpha icon needs 32 bits per pixel; the draw below then checks that the alpha is
        // actually used.
        EXPECT_EQ(bm.bmBitsPixel, 32);
        Surface s(size);
        ASSERT_TRUE(DrawIconEx(s.Dc(), 0, 0, icon.Get(), size, size, 0, nullptr, DI_NORMAL));
        ExpectShows(s, IconId::App, size);
    }
}

TEST(AppIcons, AnyListOfPicturesCanBeBuilt) {
    const IconId tools[] = {IconId::Move, IconId::Crop, IconId::Text, IconId::Apply, IconId::Discard};
    // Pictures land in the order given, so index 3 must draw Apply.
    UniqueImageList images = MakeImageList(16, tools);
    ASSERT_TRUE(images);
    EXPECT_EQ(ImageList_GetImageCount(images.Get()), 5);
    Surface s(16);
    ASSERT_TRUE(ImageList_Draw(images.Get(), 3, s.Dc(), 0, 0, ILD_NORMAL));
    ExpectShows(s, IconId::Apply, 16);
}

TEST(AppIcons, IconBitmapIsAnAlphaDibTheRightWayUp) {
    UniqueBitmap bitmap = MakeIconBitmap(IconId::Scroll, 32);
    DIBSECTION dib{};
    // GetObjectW fills the whole DIBSECTION only for a DIB section, so a full-size result proves
    // the bitmap is one.
    ASSERT_EQ(GetObjectW(bitmap.Get(), sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBmih.biBitCount, 32);
    std::vector<std::uint32_t> want = DrawIcon(IconId::Scroll, 32);
    // Straight alpha kept as drawn.
    std::vector<std::uint32_t> sortedBits(static_cast<const std::uint32_t*>(dib.dsBm.bmBits),
                                          static_cast<const std::uint32_t*>(dib.dsBm.bmBits) + want.size());
    std::vector<std::uint32_t> sortedWant = want;
    std::sort(sortedBits.begin(), sortedBits.end());
    std::sort(sortedWant.begin(), sortedWant.end());
    EXPECT_EQ(sortedBits, sortedWant);
    // A plain copy shows each opaque pixel where the picture has it.
    Surface s(32);
    UniqueMemoryDC source(CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(source.Get(), bitmap.Get());
    ASSERT_TRUE(BitBlt(s.Dc(), 0, 0, 32, 32, source.Get(), 0, 0, SRCCOPY));
    SelectObject(source.Get(), old);
    int misplaced = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::uint32_t p = want[y * 32 + x];
            // Only fully opaque pixels are compared. Any one of them out of place, as in an
            // upside-down bitmap, counts as misplaced.
            if ((p >> 24) == 255 && s.At(x, y) != (p & 0xFFFFFF)) ++misplaced;
        }
    }
    EXPECT_EQ(misplaced, 0);
}

}  // namespace
