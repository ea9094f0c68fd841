/*
 * Prints a picture on one page of the default printer without showing a dialog. The picture is
 * scaled from screen to printer resolution, then sent through StartDoc, StartPage, StretchDIBits,
 * EndPage and EndDoc, in that order. A job guard aborts the document if any step after StartDoc
 * throws. Failures become UserError carrying the system's message text.
 */
#include "editor/Printing.h"

#include <windows.h>
#include <commdlg.h>

#include "editor/PrintGeometry.h"
#include "image/GdiImage.h"
#include "ui/Errors.h"
#include "ui/Handles.h"

namespace hsc {

namespace {

using UniqueGlobal = UniqueHandle<SimpleTraits<HGLOBAL, GlobalFree>>;

// A printer DC is released with DeleteDC, as a memory DC is.
UniqueMemoryDC DefaultPrinterDC(HWND owner) {
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // PD_RETURNDEFAULT takes the default printer without showing the dialog, and PD_RETURNDC asks
    // for its device context.
    dialog.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    const BOOL found = PrintDlgW(&dialog);
    // PrintDlgW allocates these blocks for the caller; the wrappers free them on every path out.
    UniqueGlobal devMode(dialog.hDevMode);
    UniqueGlobal devNames(dialog.hDevNames);
    if (!found || !dialog.hDC) {
        if (dialog.hDC) DeleteDC(dialog.hDC);
        throw UserError(L"There is no default printer currently selected");
    }
    return UniqueMemoryDC(dialog.hDC);
}

std::wstring SystemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    // The system allocates the text, which is why it is released with LocalFree below.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring result = text ? text : L"Error " + std::to_wstring(error);
    if (text) LocalFree(text);
    // System messages end in a line break, trimmed here so the text fits inside a sentence.
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' '))
        result.pop_back();
    return result;
}

// Ends the document on every path out once it has begun.
class PrintJob {
public:
    PrintJob(HDC dc, const std::wstring& outputFile) : dc_(dc) {
        DOCINFOW info{};
        info.cbSize = sizeof info;
        info.lpszDocName = kPrintDocumentName;
        info.lpszOutput = outputFile.empty() ? nullptr : outputFile.c_str();
        // StartDocW returns a positive job number on success.
        started_ = StartDocW(dc_, &info) > 0;
        if (!started_) error_ = GetLastError();
    }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;
    ~PrintJob() {
        if (started_ && !ended_) AbortDoc(dc_);
    }
    bool Started() const { return started_; }
    DWORD Error() const { return error_; }
    // False when the spooler refused the finished document.
    bool End() {
        // Marked ended before EndDoc, so a refused document is not aborted as well.
        ended_ = true;
        return EndDoc(dc_) > 0;
    }

private:
    HDC dc_;
    bool started_ = false;
    bool ended_ = false;
    DWORD error_ = 0;
};

[[noreturn]] void ThrowPrintingFailed() {
    // Reads GetLastError when called, so it must come straight after the failing call.
    throw UserError(L"Printing failed. " + SystemErrorText(GetLastError()));
}

}  // namespace

bool PrintPicture(HWND owner, const Image& picture, const std::wstring& outputFile) {
    // The printer is found before the empty check, so a missing default printer is reported even
    // for an empty picture.
    UniqueMemoryDC printer = DefaultPrinterDC(owner);
    if (picture.Empty()) return false;

    int screenDpiX = 96;
    int screenDpiY = 96;
    {
        WindowDC screen(nullptr);
        screenDpiX = GetDeviceCaps(screen.Get(), LOGPIXELSX);
        screenDpiY = GetDeviceCaps(screen.Get(), LOGPIXELSY);
    }
    const PrintRect target =
        PrintDestination(picture.width, picture.height, screenDpiX, screenDpiY,
                         GetDeviceCaps(printer.Get(), LOGPIXELSX), GetDeviceCaps(printer.Get(), LOGPIXELSY));

    PrintJob job(printer.Get(), outputFile);
    if (!job.Started()) {
        // Cancelled by the user (the port asked for a file name): nothing to report.
        if (job.Error() == ERROR_CANCELLED) return false;
        throw UserError(L"Printing failed. " + SystemErrorText(job.Error()));
    }
    // A step that fails leaves the job aborted; the page never reaches the printer.
    if (StartPage(printer.Get()) <= 0) ThrowPrintingFailed();

    // The picture's memory is a top-down 32-bit DIB as it stands.
    const BITMAPINFO info = TopDownBitmapInfo(picture.width, picture.height, 32);
    const int lines =
        StretchDIBits(printer.Get(), target.left, target.top, target.right - target.left, target.bottom - target.top,
                      0, 0, picture.width, picture.height, picture.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    // StretchDIBits returns the number of lines copied; zero or GDI_ERROR is a failure.
    if (lines == 0 || lines == static_cast<int>(GDI_ERROR)) ThrowPrintingFailed();

    if (EndPage(printer.Get()) <= 0) ThrowPrintingFailed();
    if (!job.End()) ThrowPrintingFailed();
    return true;
}

}  // namespace hsc
