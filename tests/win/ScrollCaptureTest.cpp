#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "capture/ScrollCapture.h"
#include "image/Image.h"
#include "../helpers/ScrollDocument.h"

using namespace hsc;

namespace {

constexpr wchar_t kClass[] = L"HscScrollCaptureTestWindow";
constexpr int kWidth = 240;

// Document row y is red y & 255, green y >> 8, blue 0x80; the scroll position is in pixels.
std::uint32_t RowColour(int row) {
    return Rgb(row & 255, (row >> 8) & 255, 0x80);
}

using Document = hsc::testing::ScrollDocument;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* doc = reinterpret_cast<Document*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
        case WM_VSCROLL:
            if (LOWORD(wp) == SB_TOP) hsc::testing::ScrollDocumentTo(hwnd, *doc, 0);
            if (LOWORD(wp) == SB_LINEDOWN) hsc::testing::ScrollDocumentTo(hwnd, *doc, doc->position + doc->step);
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: hsc::testing::PaintScrollDocument(hwnd, *doc); return 0;
        default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

// A window of this process with a vertical scroll bar over a document of known rows.
class DocumentWindow {
public:
    // itemRows above 1 and headerRows make a list scrolled by items of that many rows below a header.
    DocumentWindow(int step, int page, int range, int itemRows = 1, int headerRows = 0) {
        doc_.step = step;
        doc_.page = page;
        doc_.range = range;
        doc_.itemRows = itemRows;
        doc_.headerRows = headerRows;
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassW(&wc);
        RECT rect{0, 0, kWidth + GetSystemMetrics(SM_CXVSCROLL), headerRows + page * itemRows};
        AdjustWindowRectEx(&rect, WS_POPUP | WS_VSCROLL, FALSE, WS_EX_TOPMOST);
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST, kClass, L"", WS_POPUP | WS_VSCROLL, 30, 20, rect.right - rect.left,
                                rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&doc_));
        hsc::testing::ScrollDocumentTo(hwnd_, doc_, 0);
        ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        UpdateWindow(hwnd_);
    }
    ~DocumentWindow() { DestroyWindow(hwnd_); }
    HWND Handle() const { return hwnd_; }

private:
    Document doc_;
    HWND hwnd_ = nullptr;
};

// The first row from `top` on whose pixels are not the document's, or -1.
int FirstWrongRow(const Image& image, int top = 0) {
    for (int y = top; y < image.height; ++y)
        for (int x : {0, image.width / 2, image.width - 1})
            if (image.At(x, y) != RowColour(y)) return y;
    return -1;
}

struct WholeCase {
    int step, page, range;
};

}  // namespace

TEST(ScrollCaptureTest, JoinsTheWholeDocumentRowForRow) {
    // Whole strips to the end; a 7-row remainder after the last line-down; a page not a multiple of the step.
    for (const WholeCase c : {WholeCase{20, 400, 1000}, WholeCase{20, 300, 967}, WholeCase{24, 250, 1100}}) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step << " page " << c.page << " range " << c.range);
        DocumentWindow window(c.step, c.page, c.range);
        const Image result = CaptureScrollingWindow(window.Handle(), {0, {}});
        ASSERT_EQ(result.width, kWidth);
        ASSERT_EQ(result.height, c.range);
        EXPECT_EQ(FirstWrongRow(result), -1);
    }
}

TEST(ScrollCaptureTest, StopAfterFiveStripsKeepsSixStrips) {
    DocumentWindow window(20, 400, 1000);
    int checks = 0;
    const Image result = CaptureScrollingWindow(window.Handle(), {0, [&] { return ++checks <= 5; }});
    EXPECT_EQ(checks, 6);
    ASSERT_EQ(result.width, kWidth);
    ASSERT_EQ(result.height, 6 * 20);
    EXPECT_EQ(FirstWrongRow(result), -1);
}

TEST(ScrollCaptureTest, WindowNotLongerThanItsPageGivesTheFirstPage) {
    DocumentWindow window(20, 300, 300);
    const Image result = CaptureScrollingWindow(window.Handle(), {0, [] { return false; }});
    // Nothing to scroll: the system hides the bar, and the client area takes its place.
    RECT client{};
    GetClientRect(window.Handle(), &client);
    ASSERT_EQ(result.width, client.right);
    ASSERT_EQ(result.height, 300);
    EXPECT_EQ(FirstWrongRow(result), -1);
}

TEST(ScrollCaptureTest, ListScrollingByItemsIsTakenAsSixteenPixelLinesBelowItsHeader) {
    // 50 items of 16 rows, 20 of them in view below a 17-row header; the scroll position counts items.
    constexpr int kItemRows = 16, kHeaderRows = 17;
    DocumentWindow window(1, 20, 50, kItemRows, kHeaderRows);
    const Image result = CaptureScrollingWindow(window.Handle(), {0, {}});
    ASSERT_EQ(result.width, kWidth);
    ASSERT_EQ(result.height, 50 * kItemRows);
    // Strips come from below the header, each at its item's place: every row from
    // the first strip's on is the document's. Above it stays the top of the first
    // page, the header.
    EXPECT_EQ(FirstWrongRow(result, kItemRows), -1);
    const std::uint32_t header =
        Rgb(GetRValue(hsc::testing::kDocumentHeaderColour), GetGValue(hsc::testing::kDocumentHeaderColour),
            GetBValue(hsc::testing::kDocumentHeaderColour));
    for (int y = 0; y < kItemRows; ++y)
        for (int x : {0, kWidth - 1}) ASSERT_EQ(result.At(x, y), header) << "pixel (" << x << ", " << y << ")";
}
