#include <windows.h>

#include "editor/TPictureBox.h"

#include <algorithm>

#include "image/GdiImage.h"

namespace hsc {

namespace {
constexpr wchar_t kClassName[] = L"HarrowmedePictureBox";
constexpr int kPictureTop = 4;  // the picture sits 4 pixels below the top edge
}  // namespace

TPictureBox::TPictureBox(HWND parent) : hatch_(CreateHatchBrush(HS_DIAGCROSS, GetSysColor(COLOR_BTNSHADOW))) {
    RegisterClass(kClassName, CS_HREDRAW | CS_VREDRAW, nullptr, nullptr);
    CreateHandle(WS_EX_CLIENTEDGE, kClassName, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 0, 0,
                 parent);
}

void TPictureBox::SetPicture(const Image& picture) {
    picture_ = &picture;
    // An empty picture keeps the 100 x 100 size of an empty image.
    pictureWidth_ = picture.Empty() ? 100 : picture.width;
    pictureHeight_ = picture.Empty() ? 100 : picture.height;
    scrollX_ = scrollY_ = 0;
    UpdateScrollBars();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TPictureBox::UpdateScrollBars() {
    RECT client;
    GetClientRect(Handle(), &client);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = pictureWidth_ - 1;
    info.nPage = static_cast<UINT>(client.right);
    scrollX_ = std::clamp(scrollX_, 0, std::max(0, pictureWidth_ - static_cast<int>(client.right)));
    info.nPos = scrollX_;
    SetScrollInfo(Handle(), SB_HORZ, &info, TRUE);
    info.nMax = pictureHeight_ + kPictureTop - 1;
    info.nPage = static_cast<UINT>(client.bottom);
    scrollY_ = std::clamp(scrollY_, 0, std::max(0, pictureHeight_ + kPictureTop - static_cast<int>(client.bottom)));
    info.nPos = scrollY_;
    SetScrollInfo(Handle(), SB_VERT, &info, TRUE);
}

void TPictureBox::Scroll(int bar, int request) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(Handle(), bar, &info);
    int pos = info.nPos;
    const int page = static_cast<int>(info.nPage);
    switch (request) {
        case SB_LINEUP: pos -= 20; break;
        case SB_LINEDOWN: pos += 20; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = info.nTrackPos; break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = info.nMax; break;
        default: return;
    }
    pos = std::clamp(pos, 0, std::max(0, info.nMax - page + 1));
    (bar == SB_HORZ ? scrollX_ : scrollY_) = pos;
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(Handle(), bar, &info, TRUE);
    InvalidateRect(Handle(), nullptr, FALSE);
}

void TPictureBox::Paint(HDC dc, const RECT& area) {
    // Drawn off screen first so scrolling does not flicker.
    UniqueMemoryDC memory(CreateCompatibleDC(dc));
    UniqueBitmap canvas(CreateCompatibleBitmap(dc, area.right, area.bottom));
    ScopedSelect selectCanvas(memory.Get(), canvas.Get());
    FillRect(memory.Get(), &area, hatch_.Get());
    if (picture_ && !picture_->Empty()) {
        // Straight from the picture's pixels: a capture that nobody looks at
        // never becomes a bitmap.
        const BITMAPINFO info = TopDownBitmapInfo(pictureWidth_, pictureHeight_, 32);
        StretchDIBits(memory.Get(), -scrollX_, kPictureTop - scrollY_, pictureWidth_, pictureHeight_, 0, 0,
                      pictureWidth_, pictureHeight_, picture_->pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    }
    BitBlt(dc, 0, 0, area.right, area.bottom, memory.Get(), 0, 0, SRCCOPY);
}

LRESULT TPictureBox::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(Handle(), &ps);
            RECT client;
            GetClientRect(Handle(), &client);
            if (client.right > 0 && client.bottom > 0) Paint(dc, client);
            EndPaint(Handle(), &ps);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_SIZE: UpdateScrollBars(); return 0;
        case WM_HSCROLL: Scroll(SB_HORZ, LOWORD(wp)); return 0;
        case WM_VSCROLL: Scroll(SB_VERT, LOWORD(wp)); return 0;
        case WM_MOUSEWHEEL: Scroll(SB_VERT, GET_WHEEL_DELTA_WPARAM(wp) > 0 ? SB_LINEUP : SB_LINEDOWN); return 0;
        default: return DefaultHandling(msg, wp, lp);
    }
}

}  // namespace hsc
