#pragma once
// A document of known rows behind a vertical scroll bar, shared by the scroll
// target helper, the scroll capture tests and the scroll benchmark: row y is
// red y & 255, green (y >> 8) & 255, blue 0x80; positions are in pixels.
#include <windows.h>

#include <algorithm>

namespace hsc::testing {

struct ScrollDocument {
    int step = 20;
    int page = 400;
    int range = 1000;
    int position = 0;
};

inline COLORREF DocumentRowColour(int row) { return RGB(row & 255, (row >> 8) & 255, 0x80); }

inline void ScrollDocumentTo(HWND hwnd, ScrollDocument& doc, int wanted) {
    doc.position = std::clamp(wanted, 0, std::max(doc.range - doc.page, 0));
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    info.nMax = doc.range - 1;
    info.nPage = static_cast<UINT>(doc.page);
    info.nPos = doc.position;
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The WM_PAINT of a window showing the document from its position.
inline void PaintScrollDocument(HWND hwnd, const ScrollDocument& doc) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    for (int y = ps.rcPaint.top; y < ps.rcPaint.bottom; ++y) {
        HBRUSH brush = CreateSolidBrush(DocumentRowColour(doc.position + y));
        RECT row{ps.rcPaint.left, y, ps.rcPaint.right, y + 1};
        FillRect(dc, &row, brush);
        DeleteObject(brush);
    }
    EndPaint(hwnd, &ps);
}

}  // namespace hsc::testing
