#include <windows.h>
#include <mshtml.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "capture/ScrollCapture.h"
#include "capture/ScrollPlan.h"
#include "capture/WindowDevice.h"
#include "capture/WindowPick.h"
#include "ui/Handles.h"
#include "ui/Ui.h"

// Scroll capture: steps a picked window from top to bottom and joins what
// each step shows, for windows with a vertical scroll bar (line-down
// messages) and for browser documents (the document's own scroll).

namespace hsc {

namespace {

constexpr UINT kDocumentAnswerTimeout = 1000;  // ms a browser window gets to hand out its document

// The interfaces are named by their identifiers, so no import library is needed for them.
constexpr IID kHtmlDocument = {0x626FC520, 0xA41E, 0x11CF, {0xA7, 0x31, 0x00, 0xA0, 0xC9, 0x08, 0x26, 0x37}};
constexpr IID kHtmlWindow2 = {0x332C4427, 0x26CB, 0x11D0, {0xB4, 0x83, 0x00, 0xC0, 0x4F, 0xD9, 0x01, 0x19}};
constexpr IID kHtmlElement2 = {0x3050F434, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};

// Owner of one COM reference.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T** Put() { return &p_; }
    void** PutVoid() { return reinterpret_cast<void**>(&p_); }

private:
    T* p_ = nullptr;
};

int VerticalPosition(HWND window) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    GetScrollInfo(window, SB_VERT, &info);
    return info.nPos;
}

// One scroll step: the scroll, the repaint it causes, then the scroll time.
// False when the program is quitting.
bool SettleAfterScroll(int scrollTime) { return WaitWithMessages(static_cast<DWORD>(std::max(scrollTime, 0))); }

bool ScrollStepMessage(HWND window, WPARAM code, int scrollTime) {
    SendMessageW(window, WM_VSCROLL, code, 0);
    return SettleAfterScroll(scrollTime);
}

// What a plan needs from the picked window; a click or Esc clears AutoScrolling.
class WindowScrollDriver : public ScrollDriver {
public:
    WindowScrollDriver(HWND window, const ScrollDriverSettings& settings, const ScrollPlan& plan,
                       IHTMLWindow2* document)
        : window_(window), settings_(settings), document_(document) {
        // The rows each scroll position is copied from, so a picture grabs no more than them.
        rows_.push_back({});
        for (const ScrollStep& step : plan.steps) {
            if (step.op == ScrollOp::LineDown || step.op == ScrollOp::ScrollTo) rows_.push_back({});
            if (step.op != ScrollOp::Copy || step.copy.rows <= 0) continue;
            RowSpan& span = rows_.back();
            const int top = std::max(step.copy.sourceTop, 0);
            const int bottom = step.copy.sourceTop + step.copy.rows;
            span = span.bottom <= span.top ? RowSpan{top, bottom}
                                           : RowSpan{std::min(span.top, top), std::max(span.bottom, bottom)};
        }
    }

    bool KeepScrolling() override { return !quitting_ && (!settings_.keepScrolling || settings_.keepScrolling()); }

    void Scroll(const ScrollStep& step) override {
        if (step.op == ScrollOp::ScrollTo && document_) {
            document_->scroll(0, step.position);
            quitting_ = !SettleAfterScroll(settings_.scrollTime);
        } else if (step.op == ScrollOp::LineDown) {
            quitting_ = !ScrollStepMessage(window_, SB_LINEDOWN, settings_.scrollTime);
        }
        ++position_;
    }

    // The whole window's width, and only the rows the copies of this position read.
    Image Picture() override {
        const Rect whole = WindowDeviceArea(WindowRectOf(window_));
        RowSpan span = position_ < rows_.size() ? rows_[position_] : RowSpan{};
        span.bottom = std::min(span.bottom, whole.bottom);
        if (span.bottom <= span.top) return Image();
        Image picture(whole.Width(), span.bottom, 0);
        CopyWindowRows(window_, {0, span.top, whole.Width(), span.bottom}, picture, span.top);
        return picture;
    }

private:
    struct RowSpan {
        int top = 0;
        int bottom = 0;
    };

    HWND window_;
    const ScrollDriverSettings& settings_;
    IHTMLWindow2* document_;
    std::vector<RowSpan> rows_;  // by scroll position: before the first scroll, after each
    std::size_t position_ = 0;
    bool quitting_ = false;
};

// The browser window's HTML window, through the accessibility library; null without a document.
void OpenHtmlWindow(HWND window, ComPtr<IHTMLWindow2>& htmlWindow) {
    UniqueModule oleacc(LoadLibraryW(L"OLEACC.DLL"));
    if (!oleacc) return;
    using ObjectFromLresultFn = HRESULT(WINAPI*)(LRESULT, REFIID, WPARAM, void**);
    const auto objectFromLresult = reinterpret_cast<ObjectFromLresultFn>(
        reinterpret_cast<void*>(GetProcAddress(oleacc.Get(), "ObjectFromLresult")));
    if (!objectFromLresult) return;
    const UINT message = RegisterWindowMessageW(L"WM_HTML_GETOBJECT");
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, message, 0, 0, SMTO_ABORTIFHUNG, kDocumentAnswerTimeout, &answer)) return;
    ComPtr<IHTMLDocument> document;
    if (FAILED(objectFromLresult(static_cast<LRESULT>(answer), kHtmlDocument, 0, document.PutVoid())) || !document)
        return;
    ComPtr<IDispatch> script;
    if (FAILED(document->get_Script(script.Put())) || !script) return;
    script->QueryInterface(kHtmlWindow2, htmlWindow.PutVoid());
}

bool ReadDocumentSize(IHTMLWindow2* htmlWindow, long& scrollWidth, long& scrollHeight) {
    ComPtr<IHTMLDocument2> document;
    if (FAILED(htmlWindow->get_document(document.Put())) || !document) return false;
    ComPtr<IHTMLElement> body;
    if (FAILED(document->get_body(body.Put())) || !body) return false;
    ComPtr<IHTMLElement2> element;
    if (FAILED(body->QueryInterface(kHtmlElement2, element.PutVoid())) || !element) return false;
    return SUCCEEDED(element->get_scrollWidth(&scrollWidth)) && SUCCEEDED(element->get_scrollHeight(&scrollHeight));
}

// The browser route; false when the window hands out no document.
bool CaptureBrowserDocument(HWND window, ScrollDriverSettings settings, Image& result) {
    ComPtr<IHTMLWindow2> htmlWindow;
    OpenHtmlWindow(window, htmlWindow);
    long scrollWidth = 0, scrollHeight = 0;
    if (!htmlWindow || !ReadDocumentSize(htmlWindow.Get(), scrollWidth, scrollHeight)) return false;
    // The pages are counted from the document's top, wherever the user had scrolled it;
    // a browser window need not follow the SB_TOP sent to it before.
    htmlWindow->scroll(0, 0);
    SettleAfterScroll(settings.scrollTime);

    RECT client{};
    GetClientRect(window, &client);
    RECT onScreen = client;
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&onScreen), 2);
    BrowserScrollInput input;
    input.source = ScrollSource(WindowRectOf(window), {onScreen.left, onScreen.top, onScreen.right, onScreen.bottom});
    input.clientRight = client.right;
    input.clientBottom = client.bottom;
    input.scrollWidth = static_cast<int>(scrollWidth);
    input.scrollHeight = static_cast<int>(scrollHeight);
    input.verticalArrowHeight = GetSystemMetrics(SM_CYVSCROLL);
    input.verticalBarWidth = GetSystemMetrics(SM_CXVSCROLL);
    const ScrollPlan plan = PlanBrowserScroll(input);
    WindowScrollDriver driver(window, settings, plan, htmlWindow.Get());
    result = RunScrollPlan(plan, driver);
    return true;
}

}  // namespace

Image CaptureScrollingWindow(HWND window, ScrollDriverSettings settings) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(window, SB_VERT, &info);
    WindowScrollInput input;
    input.range = info.nMax + 1;
    input.page = static_cast<int>(info.nPage);
    ScrollStepMessage(window, SB_TOP, settings.scrollTime);
    ScrollStepMessage(window, SB_LINEDOWN, settings.scrollTime);
    input.step = VerticalPosition(window);
    ScrollStepMessage(window, SB_TOP, settings.scrollTime);
    ProcessMessages();

    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    input.source = ScrollSource(WindowRectOf(window), {client.left, client.top, client.right, client.bottom});

    Image result;
    wchar_t className[257] = L"";
    GetClassNameW(window, className, 257);
    if (IsBrowserDocumentClass(className) && CaptureBrowserDocument(window, settings, result)) return result;
    // A browser window without a document keeps its first page.
    const ScrollPlan plan = IsBrowserDocumentClass(className) ? PlanFirstPage(input.source) : PlanWindowScroll(input);
    WindowScrollDriver driver(window, settings, plan, nullptr);
    return RunScrollPlan(plan, driver);
}

}  // namespace hsc
