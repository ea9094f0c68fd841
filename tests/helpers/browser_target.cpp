// A stand-in browser window for the browser route of the scroll capture: a
// popup holding one child of the browser document class "Internet
// Explorer_Server" that shows the known rows of ScrollDocument.h from its own
// scroll position, and hands out a small HTML object model of its own through
// the registered message "WM_HTML_GETOBJECT", as the browser control does.
//
// The view is laid out as the browser lays out a document: a 2-pixel border
// all round, the document from (2, 2), and a vertical scroll bar at the right
// inside the border. Client row y (2 <= y < 2 + VISIBLE) shows document row
// scrollTop + y - 2, which has the colour (row & 255, row >> 8, 0x80).
//
// usage: browser_target [HEIGHT VISIBLE [X Y WIDTH [TOP]]]
//   HEIGHT the document height (default 3000), VISIBLE the document rows in
//   view (default 696), X Y the screen position (default 100 50) and WIDTH the
//   view's width (default 400); the view is VISIBLE + 4 rows tall, below a
//   30-row strip of the popup's own; TOP the scroll position it starts at (0).
// Only the object model scrolls it: like a browser page, it has no scroll bar
// of the window's own and takes no WM_VSCROLL.
// It prints the system's vertical scroll bar width and arrow height as
// "bar WIDTH HEIGHT" on stdout when it starts, and every scroll asked of the
// document as "scroll X Y".
//
// The objects are plain C vtables from the SDK headers: the capture calls only
// a handful of methods, so only those are filled in and the rest stay empty.
#define CINTERFACE
#include <windows.h>
#include <mshtml.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "ScrollDocument.h"

namespace {

constexpr int kBorder = 2;
constexpr COLORREF kBorderColour = RGB(0x40, 0x40, 0x40);
constexpr COLORREF kBarColour = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kToolbarColour = RGB(0xE0, 0xE0, 0xE0);
constexpr int kToolbarHeight = 30;  // the popup's own strip above the view, as a browser's address bar
constexpr wchar_t kViewClass[] = L"Internet Explorer_Server";

constexpr IID kHtmlDocument = {0x626FC520, 0xA41E, 0x11CF, {0xA7, 0x31, 0x00, 0xA0, 0xC9, 0x08, 0x26, 0x37}};
constexpr IID kHtmlDocument2 = {0x332C4425, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
constexpr IID kHtmlFramesCollection2 = {0x332C4426, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
constexpr IID kHtmlWindow2 = {0x332C4427, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
constexpr IID kHtmlElement = {0x3050F1FF, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
constexpr IID kHtmlElement2 = {0x3050F434, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};
constexpr IID kUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct Page {
    int height = 3000;  // document rows
    int visible = 696;  // document rows in view
    int width = 400;    // the view's client width
    int scrollTop = 0;
    HWND view = nullptr;

    int ContentWidth() const { return std::max(width - 2 * kBorder - GetSystemMetrics(SM_CXVSCROLL), 0); }
    int MaxScrollTop() const { return std::max(height - visible, 0); }
};

Page page;

// The new rows are painted before the caller goes on, as the browser does.
void ScrollPageTo(int top) {
    page.scrollTop = std::clamp(top, 0, page.MaxScrollTop());
    InvalidateRect(page.view, nullptr, FALSE);
    UpdateWindow(page.view);
}

void FillWith(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void PaintView(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    const int contentRight = kBorder + page.ContentWidth();
    const int contentBottom = kBorder + page.visible;
    FillWith(dc, client, kBorderColour);
    FillWith(dc, {contentRight, kBorder, client.right - kBorder, contentBottom}, kBarColour);
    const int first = std::max<int>(ps.rcPaint.top, kBorder);
    const int end = std::min<int>(ps.rcPaint.bottom, contentBottom);
    for (int y = first; y < end; ++y)
        FillWith(dc, {kBorder, y, contentRight, y + 1}, hsc::testing::DocumentRowColour(page.scrollTop + y - kBorder));
    EndPaint(hwnd, &ps);
}

HRESULT Hand(void** out, void* object) {
    if (!out) return E_POINTER;
    *out = object;
    return object ? S_OK : E_NOINTERFACE;
}

bool IsAny(REFIID riid, std::initializer_list<IID> iids) {
    return std::any_of(iids.begin(), iids.end(), [&](const IID& iid) { return IsEqualIID(riid, iid) != 0; });
}

// The objects live as long as the program, so references are not counted.
template <typename T>
ULONG STDMETHODCALLTYPE KeepAlive(T*) {
    return 1;
}

// No type information: the capture calls the methods through their vtables.
template <typename T>
HRESULT STDMETHODCALLTYPE NoTypeInfoCount(T*, UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}
template <typename T>
HRESULT STDMETHODCALLTYPE NoTypeInfo(T*, UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}
template <typename T>
HRESULT STDMETHODCALLTYPE NoNames(T*, REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}
template <typename T>
HRESULT STDMETHODCALLTYPE NoInvoke(T*, DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
}

template <typename T, typename Vtbl>
void SetDispatchMethods(Vtbl& vtbl) {
    vtbl.AddRef = KeepAlive<T>;
    vtbl.Release = KeepAlive<T>;
    vtbl.GetTypeInfoCount = NoTypeInfoCount<T>;
    vtbl.GetTypeInfo = NoTypeInfo<T>;
    vtbl.GetIDsOfNames = NoNames<T>;
    vtbl.Invoke = NoInvoke<T>;
}

// One document, its window and its body, which is both IHTMLElement and IHTMLElement2.
IHTMLDocument2 document{};
IHTMLWindow2 window{};
struct Body {
    IHTMLElement element;
    IHTMLElement2 element2;
} body{};

HRESULT STDMETHODCALLTYPE DocumentQuery(IHTMLDocument2*, REFIID riid, void** out) {
    return Hand(out, IsAny(riid, {kUnknown, kDispatch, kHtmlDocument, kHtmlDocument2}) ? &document : nullptr);
}
HRESULT STDMETHODCALLTYPE DocumentScript(IHTMLDocument2*, IDispatch** out) {
    return Hand(reinterpret_cast<void**>(out), &window);
}
HRESULT STDMETHODCALLTYPE DocumentBody(IHTMLDocument2*, IHTMLElement** out) {
    return Hand(reinterpret_cast<void**>(out), &body.element);
}

HRESULT STDMETHODCALLTYPE WindowQuery(IHTMLWindow2*, REFIID riid, void** out) {
    return Hand(out, IsAny(riid, {kUnknown, kDispatch, kHtmlFramesCollection2, kHtmlWindow2}) ? &window : nullptr);
}
HRESULT STDMETHODCALLTYPE WindowDocument(IHTMLWindow2*, IHTMLDocument2** out) {
    return Hand(reinterpret_cast<void**>(out), &document);
}
HRESULT STDMETHODCALLTYPE WindowScroll(IHTMLWindow2*, LONG x, LONG y) {
    std::printf("scroll %ld %ld\n", static_cast<long>(x), static_cast<long>(y));
    std::fflush(stdout);
    ScrollPageTo(static_cast<int>(y));
    return S_OK;
}

HRESULT BodyQuery(REFIID riid, void** out) {
    if (IsAny(riid, {kUnknown, kDispatch, kHtmlElement})) return Hand(out, &body.element);
    return Hand(out, IsEqualIID(riid, kHtmlElement2) ? &body.element2 : nullptr);
}
HRESULT STDMETHODCALLTYPE ElementQuery(IHTMLElement*, REFIID riid, void** out) {
    return BodyQuery(riid, out);
}
HRESULT STDMETHODCALLTYPE Element2Query(IHTMLElement2*, REFIID riid, void** out) {
    return BodyQuery(riid, out);
}

HRESULT Answer(LONG* out, int value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE ScrollHeight(IHTMLElement2*, LONG* out) {
    return Answer(out, page.height);
}
HRESULT STDMETHODCALLTYPE ScrollWidth(IHTMLElement2*, LONG* out) {
    return Answer(out, page.ContentWidth());
}
HRESULT STDMETHODCALLTYPE ClientHeight(IHTMLElement2*, LONG* out) {
    return Answer(out, page.visible);
}
HRESULT STDMETHODCALLTYPE ClientWidth(IHTMLElement2*, LONG* out) {
    return Answer(out, page.ContentWidth());
}
HRESULT STDMETHODCALLTYPE ScrollTop(IHTMLElement2*, LONG* out) {
    return Answer(out, page.scrollTop);
}
HRESULT STDMETHODCALLTYPE ScrollLeft(IHTMLElement2*, LONG* out) {
    return Answer(out, 0);
}
HRESULT STDMETHODCALLTYPE SetScrollTop(IHTMLElement2*, LONG top) {
    ScrollPageTo(static_cast<int>(top));
    return S_OK;
}

void BuildObjects() {
    static IHTMLDocument2Vtbl documentVtbl{};
    SetDispatchMethods<IHTMLDocument2>(documentVtbl);
    documentVtbl.QueryInterface = DocumentQuery;
    documentVtbl.get_Script = DocumentScript;
    documentVtbl.get_body = DocumentBody;
    document.lpVtbl = &documentVtbl;

    static IHTMLWindow2Vtbl windowVtbl{};
    SetDispatchMethods<IHTMLWindow2>(windowVtbl);
    windowVtbl.QueryInterface = WindowQuery;
    windowVtbl.get_document = WindowDocument;
    windowVtbl.scroll = WindowScroll;
    window.lpVtbl = &windowVtbl;

    static IHTMLElementVtbl elementVtbl{};
    SetDispatchMethods<IHTMLElement>(elementVtbl);
    elementVtbl.QueryInterface = ElementQuery;
    body.element.lpVtbl = &elementVtbl;

    static IHTMLElement2Vtbl element2Vtbl{};
    SetDispatchMethods<IHTMLElement2>(element2Vtbl);
    element2Vtbl.QueryInterface = Element2Query;
    element2Vtbl.get_scrollHeight = ScrollHeight;
    element2Vtbl.get_scrollWidth = ScrollWidth;
    element2Vtbl.get_clientHeight = ClientHeight;
    element2Vtbl.get_clientWidth = ClientWidth;
    element2Vtbl.get_scrollTop = ScrollTop;
    element2Vtbl.put_scrollTop = SetScrollTop;
    element2Vtbl.get_scrollLeft = ScrollLeft;
    body.element2.lpVtbl = &element2Vtbl;
}

UINT documentRequest = 0;  // the registered "WM_HTML_GETOBJECT"

LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == documentRequest && documentRequest != 0)
        return LresultFromObject(kHtmlDocument2, wp, reinterpret_cast<IUnknown*>(&document));
    switch (msg) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: PaintView(hwnd); return 0;
        default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            FillWith(dc, ps.rcPaint, kToolbarColour);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int x = 100, y = 50;
    if (__argc >= 3) {
        page.height = _wtoi(__wargv[1]);
        page.visible = _wtoi(__wargv[2]);
    }
    if (__argc >= 6) {
        x = _wtoi(__wargv[3]);
        y = _wtoi(__wargv[4]);
        page.width = _wtoi(__wargv[5]);
    }
    if (__argc >= 7) page.scrollTop = std::clamp(_wtoi(__wargv[6]), 0, page.MaxScrollTop());
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    BuildObjects();
    std::printf("bar %d %d\n", GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYVSCROLL));
    std::fflush(stdout);
    documentRequest = RegisterWindowMessageW(L"WM_HTML_GETOBJECT");

    WNDCLASSW wc{};
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = L"BrowserTarget";
    RegisterClassW(&wc);
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = kViewClass;
    RegisterClassW(&wc);

    const int viewHeight = page.visible + 2 * kBorder;
    HWND frame = CreateWindowExW(WS_EX_TOPMOST, L"BrowserTarget", L"Browser target", WS_POPUP | WS_CLIPCHILDREN, x, y,
                                 page.width, kToolbarHeight + viewHeight, nullptr, nullptr, instance, nullptr);
    page.view = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, kToolbarHeight, page.width, viewHeight,
                                frame, nullptr, instance, nullptr);
    ShowWindow(frame, SW_SHOW);
    UpdateWindow(frame);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    CoUninitialize();
    return 0;
}
