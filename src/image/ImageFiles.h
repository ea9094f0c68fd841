#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/BmpFile.h"
#include "image/Image.h"
#include "ui/Handles.h"

namespace hsc {

// The system's text for an error code, without the line break and full stop
// it ends with, as the platform's error messages quote it.
std::wstring SystemErrorText(DWORD error);

// Writes the bytes to a new file beside the target and moves it over the
// target in one step, so the target is never seen half-written. An existing
// target's creation time is kept, as an overwrite in place would keep it (the
// capture age purge goes by it). On failure the temporary file is removed and
// UserError says: Cannot create file "<path>". <system text>
void WriteFileAtomically(const std::wstring& path, const std::vector<std::uint8_t>& bytes);
// The same, with the bytes handed to the sink by write, piece by piece; what
// write throws removes the temporary file and goes on to the caller.
void WriteFileAtomically(const std::wstring& path, const std::function<void(const ByteSink&)>& write);

// Writes the picture in the format (index 1..4: BMP 24-bit, JPEG at
// jpgQuality, PNG, GIF) under the file name with the format's extension and
// returns the path written. Outside 1..4 nothing is written and the name is
// returned unchanged.
std::wstring SaveGraphicAs(const Image& picture, int formatIndex, const std::wstring& fileName, int jpgQuality);

// A file read piecewise. Opening fails with UserError:
// Cannot open file "<path>". <system text>
class FileByteSource : public ByteSource {
public:
    explicit FileByteSource(const std::wstring& path);
    std::uint64_t Size() const override { return size_; }
    void Read(std::uint64_t offset, std::size_t count, std::uint8_t* dst) override;

private:
    UniqueFile file_;
    std::uint64_t size_ = 0;
};

// The picture of a BMP file; UserError when it cannot be opened, BmpError
// when it is not a valid bitmap.
Image LoadBmpFile(const std::wstring& path);

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The capture list's thumbnail of a BMP file, reading only the rows it needs;
// the picture's own size goes to pictureSize when given. Errors as LoadBmpFile.
Image MakeThumbnailFromFile(const std::wstring& path, PictureSize* pictureSize = nullptr);

}  // namespace hsc
