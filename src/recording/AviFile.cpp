/*
 * Helpers for writing AVI video. AviError turns a failed AVI library result, plus the step it came
 * from, into readable text. Video1Format and Video1StreamInfo describe a 16-bit CRAM stream, and
 * CreateAviFile and CreateAviStream wrap the library's creation calls in owning handles.
 * FileAviSink is a separate path: a plain file written at given offsets, which raises
 * AviWriteError with the system's text for the step that failed.
 */
#include <windows.h>

#include "recording/AviFile.h"

#include <iterator>

#include "image/ImageFiles.h"

namespace hsc {
namespace {

struct AviErrorName {
    HRESULT code;
    const wchar_t* text;
};

constexpr AviErrorName kAviErrors[] = {
    {AVIERR_UNSUPPORTED, L"the operation is not supported"},
    {AVIERR_BADFORMAT, L"the format is not valid"},
    {AVIERR_MEMORY, L"there is not enough memory"},
    {AVIERR_INTERNAL, L"internal error"},
    {AVIERR_BADFLAGS, L"bad flags"},
    {AVIERR_BADPARAM, L"bad parameter"},
    {AVIERR_BADSIZE, L"bad size"},
    {AVIERR_BADHANDLE, L"bad handle"},
    {AVIERR_FILEREAD, L"the file could not be read"},
    {AVIERR_FILEWRITE, L"the file could not be written (is the disk full?)"},
    {AVIERR_FILEOPEN, L"the file could not be opened"},
    {AVIERR_COMPRESSOR, L"compressor error"},
    {AVIERR_NOCOMPRESSOR, L"no compressor"},
    {AVIERR_READONLY, L"the file is read-only"},
    {AVIERR_NODATA, L"there is no data"},
    {AVIERR_BUFFERTOOSMALL, L"the buffer is too small"},
    {AVIERR_CANTCOMPRESS, L"the data cannot be compressed"},
    {REGDB_E_CLASSNOTREG, L"the AVI file handler is not registered"},
};

}  // namespace

std::wstring AviError::Text() const {
    // Known codes get words from kAviErrors; any other code is shown as eight hex digits of its
    // bits.
    for (const AviErrorName& e : kAviErrors)
        if (e.code == code_) return std::wstring(step_) + L": " + e.text;
    wchar_t hex[16];
    swprintf(hex, std::size(hex), L"0x%08lX", static_cast<unsigned long>(code_));
    return std::wstring(step_) + L": error " + hex;
}

void CheckAvi(HRESULT code, const wchar_t* step) {
    if (FAILED(code)) throw AviError(step, code);
}

BITMAPINFOHEADER Video1Format(int width, int height) {
    BITMAPINFOHEADER format{};
    format.biSize = sizeof(format);
    format.biWidth = width;
    format.biHeight = height;
    format.biPlanes = 1;
    format.biBitCount = 16;
    format.biCompression = mmioFOURCC('C', 'R', 'A', 'M');
    // Two bytes a pixel, so 640 x 480 gives 614400.
    format.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 2;
    return format;
}

AVISTREAMINFOW Video1StreamInfo(int width, int height, int framesPerSecond) {
    AVISTREAMINFOW info{};
    info.fccType = streamtypeVIDEO;
    info.fccHandler = mmioFOURCC('M', 'S', 'V', 'C');
    info.dwScale = 1;
    // The stream's rate is dwRate / dwScale, so with dwScale 1 the rate is the frames per second
    // itself.
    info.dwRate = static_cast<DWORD>(framesPerSecond);
    info.dwSuggestedBufferSize = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 2;
    SetRect(&info.rcFrame, 0, 0, width, height);
    return info;
}

namespace {

[[noreturn]] void ThrowWriteError(const wchar_t* step) {
    // The error code is read before the message is built, because that string work could change
    // it.
    const DWORD error = GetLastError();
    throw AviWriteError(std::wstring(step) + L": " + SystemErrorText(error));
}

}  // namespace

FileAviSink::FileAviSink(const std::wstring& path)
    : file_(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (!file_) ThrowWriteError(L"Creating the file");
}

void FileAviSink::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file_.Get(), at, nullptr, FILE_BEGIN)) ThrowWriteError(L"Writing the file");
    while (!bytes.empty()) {
        // WriteFile takes a DWORD count, so large spans go out in parts of at most 1 GiB.
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file_.Get(), bytes.data(), part, &written, nullptr)) ThrowWriteError(L"Writing the file");
        // A write that succeeds but writes nothing would loop forever, so it is reported as a full
        // disk.
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);
            ThrowWriteError(L"Writing the file");
        }
        bytes = bytes.subspan(written);
    }
}

void FileAviSink::Flush() {
    if (!FlushFileBuffers(file_.Get())) ThrowWriteError(L"Writing the file");
}

UniqueAviFile CreateAviFile(const std::wstring& path) {
    UniqueAviFile file;
    CheckAvi(AVIFileOpenW(file.Put(), path.c_str(), OF_CREATE | OF_WRITE, nullptr), L"Creating the file");
    return file;
}

UniqueAviStream CreateAviStream(PAVIFILE file, AVISTREAMINFOW info, const void* format, LONG formatSize) {
    UniqueAviStream stream;
    CheckAvi(AVIFileCreateStreamW(file, stream.Put(), &info), L"Creating a stream");
    // The library takes non-const pointers, hence the const_cast and the by-value info; the format
    // is set at stream position 0.
    CheckAvi(AVIStreamSetFormat(stream.Get(), 0, const_cast<void*>(format), formatSize), L"Setting the stream format");
    return stream;
}

}  // namespace hsc
