#pragma once
#include <windows.h>
#include <vfw.h>

#include <stdexcept>
#include <string>

#include "recording/AviWriter.h"
#include "ui/Handles.h"

namespace hsc {

using UniqueAviFile = UniqueHandle<SimpleTraits<PAVIFILE, AVIFileRelease>>;
using UniqueAviStream = UniqueHandle<SimpleTraits<PAVISTREAM, AVIStreamRelease>>;

// The AVI file library, initialised for the calling thread for this object's life.
class AviLibrary {
public:
    AviLibrary() { AVIFileInit(); }
    AviLibrary(const AviLibrary&) = delete;
    AviLibrary& operator=(const AviLibrary&) = delete;
    ~AviLibrary() { AVIFileExit(); }
};

// An AVI call that failed, with what it was doing.
class AviError : public std::runtime_error {
public:
    AviError(const wchar_t* step, HRESULT code) : std::runtime_error("AVI error"), step_(step), code_(code) {}
    // "<step>: <what the code means>"
    std::wstring Text() const;

private:
    const wchar_t* step_;
    HRESULT code_;
};

// Raises AviError when code is a failure.
void CheckAvi(HRESULT code, const wchar_t* step);

// The Microsoft Video 1 stream the recorder writes: 16-bit CRAM frames of
// width x height, played at framesPerSecond.
BITMAPINFOHEADER Video1Format(int width, int height);
AVISTREAMINFOW Video1StreamInfo(int width, int height, int framesPerSecond);

// A new AVI file at path, replacing one that is there.
UniqueAviFile CreateAviFile(const std::wstring& path);
UniqueAviStream CreateAviStream(PAVIFILE file, AVISTREAMINFOW info, const void* format, LONG formatSize);

// A new file at path for the program's AVI writer. Creating it never touches
// a file there that another program holds open. Failures raise AviWriteError
// with the step and the system's words.
class FileAviSink : public AviSink {
public:
    explicit FileAviSink(const std::wstring& path);
    void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    void Flush() override;

private:
    UniqueFile file_;
};

}  // namespace hsc
