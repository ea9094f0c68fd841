/*
 * Saves files by writing a temporary file in the target's folder, flushing it and renaming it over
 * the target. It also turns system error codes into the text of the user's error messages, and
 * reads files at explicit offsets for the BMP decoder and the thumbnail maker. WriteFileAtomically
 * gets the temporary from CreateTemporaryBeside and gives the caller a sink that writes through
 * WriteAll. On any failure it closes and deletes the temporary before it throws. FileByteSource
 * checks every read against the size taken at opening, so a file that is too short reaches
 * LoadBmpFile and MakeThumbnailFromFile as a BmpError.
 */
#include <windows.h>

#include "image/ImageFiles.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <iterator>
#include <span>
#include <string>

#include "image/ImageFormats.h"
#include "image/Thumbnail.h"
#include "ui/Errors.h"

namespace hsc {
namespace {

[[noreturn]] void ThrowCreateError(const std::wstring& path, DWORD error) {
    throw UserError(L"Cannot create file \"" + path + L"\". " + SystemErrorText(error));
}

// A fresh file in the target's folder: same volume, so the final move is a rename.
UniqueFile CreateTemporaryBeside(const std::wstring& path, std::wstring& tempPath) {
    // The counter is static and atomic, so two saves in one process get different names even on
    // different threads; the process id keeps other processes apart.
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.find_last_of(L"\\/");
    // A path without a separator gives an empty folder, so the temporary goes where the bare name
    // itself would go.
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    for (int attempt = 0;; ++attempt) {
        tempPath =
            folder + L"~hsc" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L".tmp";
        // CREATE_NEW fails instead of opening a name that already exists, and share mode 0 keeps
        // other openers out while the file is written.
        UniqueFile file(
            CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return file;
        const DWORD error = GetLastError();
        // Only a name clash leads to another try with the next counter value. Any other error, or
        // a clash on attempt 100 (the 101st try), is reported against the target path, not against
        // the temporary name.
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100)
            ThrowCreateError(path, error);
    }
}

bool WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile takes a DWORD count, so a larger piece goes out in slices of at most 1 << 30
        // bytes; a call that writes nothing counts as failure, so the loop always ends.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

}  // namespace

std::wstring SystemErrorText(DWORD error) {
    wchar_t buffer[1024];
    // IGNORE_INSERTS keeps messages with placeholders from reading arguments that are not passed;
    // the length is 0 when the system has no text for the code.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, buffer,
                                  static_cast<DWORD>(std::size(buffer)), nullptr);
    // "Access is denied.\r\n" comes out as "Access is denied". A message made only of such
    // characters shrinks to nothing and falls back to the number.
    while (length > 0 && (std::iswspace(buffer[length - 1]) || buffer[length - 1] == L'.' || buffer[length - 1] == 0)) {
        --length;
    }
    if (length == 0) return L"System error " + std::to_wstring(error);
    return std::wstring(buffer, length);
}

void WriteFileAtomically(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    WriteFileAtomically(path, [&bytes](const ByteSink& sink) { sink(bytes); });
}

void WriteFileAtomically(const std::wstring& path, const std::function<void(const ByteSink&)>& write) {
    std::wstring tempPath;
    UniqueFile file = CreateTemporaryBeside(path, tempPath);
    auto discard = [&] {
        file.Reset();
        DeleteFileW(tempPath.c_str());
    };
    DWORD writeError = ERROR_SUCCESS;
    try {
        write([&](std::span<const std::uint8_t> piece) {
            // After the first failed piece, later pieces are skipped, so the error kept is the
            // first one; it is reported only after write returns.
            if (writeError == ERROR_SUCCESS && !WriteAll(file.Get(), piece)) writeError = GetLastError();
        });
    } catch (...) {
        // The temporary is closed and deleted before the exception goes on, so no ~hsc file is
        // left behind.
        discard();
        throw;
    }
    auto fail = [&](DWORD error) {
        discard();
        ThrowCreateError(path, error);
    };
    if (writeError != ERROR_SUCCESS) fail(writeError);
    WIN32_FILE_ATTRIBUTE_DATA existing{};
    // Only when the target already exists is its creation time copied; a failing SetFileTime is
    // ignored and the save goes on.
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &existing)) {
        SetFileTime(file.Get(), &existing.ftCreationTime, nullptr, nullptr);
    }
    // The data reaches the disk before the rename, so the target is never replaced by a file whose
    // contents are still only cached.
    if (!FlushFileBuffers(file.Get())) fail(GetLastError());
    // The handle was opened without sharing, so it is closed before the move, which must open the
    // file to rename it.
    file.Reset();
    if (!MoveFileExW(tempPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail(GetLastError());
    }
}

std::wstring SaveGraphicAs(const Image& picture, int formatIndex, const std::wstring& fileName, int jpgQuality) {
    // An unknown index writes nothing and gives the name back unchanged.
    if (!IsFormatIndex(formatIndex)) return fileName;
    const std::wstring path = ReplaceExtension(fileName, formatIndex);
    WriteFileAtomically(path, EncodeImage(picture, formatIndex, jpgQuality));
    return path;
}

// FILE_SHARE_DELETE lets others delete or rename the file while it is read; reads that then come
// up short fail in Read.
FileByteSource::FileByteSource(const std::wstring& path)
    : file_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (!file_) {
        const DWORD error = GetLastError();
        throw UserError(L"Cannot open file \"" + path + L"\". " + SystemErrorText(error));
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file_.Get(), &size)) throw BmpError("file size unknown");
    size_ = static_cast<std::uint64_t>(size.QuadPart);
}

void FileByteSource::Read(std::uint64_t offset, std::size_t count, std::uint8_t* dst) {
    // The check is written as a subtraction so that offset + count cannot overflow; offset ==
    // size_ with count 0 passes and reads nothing.
    if (offset > size_ || count > size_ - offset) throw BmpError("read past the end");
    while (count > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
        // The offset goes in the OVERLAPPED, so each read starts at the given position whatever
        // earlier reads did.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        // A file cut short since it was opened is as bad as a short header.
        if (!ReadFile(file_.Get(), dst, chunk, &got, &at) || got == 0) throw BmpError("file ended early");
        offset += got;
        dst += got;
        count -= got;
    }
}

Image LoadBmpFile(const std::wstring& path) {
    FileByteSource source(path);
    return DecodeBmp(source);
}

Image MakeThumbnailFromFile(const std::wstring& path, PictureSize* pictureSize) {
    FileByteSource source(path);
    BmpReader reader(source);
    // The size comes from the header, so it is reported even when the thumbnail reads no rows.
    if (pictureSize) *pictureSize = {reader.Width(), reader.Height()};
    return MakeThumbnail(reader);
}

}  // namespace hsc
