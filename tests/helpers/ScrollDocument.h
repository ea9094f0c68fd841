#pragma once
// A document of known rows behind a vertical scroll bar, shared by the scroll
// target helper, the scroll capture tests and the scroll benchmark: row y is
// red y & 255, green (y >> 8) & 255, blue 0x80; positions are in pixels, or
// in items of itemRows pixel rows for a list shown below a header.
#include <windows.h>

#include <algorithm>

namespace hsc::testing {

struct ScrollDocument {
    int step = 20;
    int page = 400;
    int range = 1000;
    int position = 0;
    int itemRows = 1;    // pixel rows per scroll unit
    int headerRows = 0;  // rows of header colour above the document, which stay put
};

constexpr COLORREF kDocumentHeaderColour = RGB(0xC0, 0xC0, 0xC0);

inline COLORREF DocumentRowColour(int row) {
    return RGB(row & 255, (row >> 8) & 255, 0x80);
}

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
        const COLORREF colour = y < doc.headerRows
                                    ? kDocumentHeaderColour
                                    : DocumentRowColour(doc.position * doc.itemRows + y - doc.headerRows);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT row{ps.rcPaint.left, y, ps.rcPaint.right, y + 1};
        FillRect(dc, &row, brush);
        DeleteObject(brush);
    }
    EndPaint(hwnd, &ps);
}

}  // namespace hsc::testing
