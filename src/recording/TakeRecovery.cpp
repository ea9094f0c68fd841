/*
 * Finds an AVI take left unfinished, sets it aside under a new name stamped with its last-write
 * time, and then repairs it in place. Unfinished opens the take for reading and asks
 * AviTakeUnfinished about it; Repair reopens it exclusively, gets a plan from PlanAviRepair,
 * writes the patches, then truncates and flushes. Both read through HandleByteSource, whose failed
 * reads throw TakeUnreadable and end up as false. The rename comes before the repair, so a failed
 * repair still returns the new path.
 */
#include <windows.h>

#include "recording/TakeRecovery.h"

#include <cwchar>

#include "image/BmpFile.h"
#include "recording/AviRecovery.h"
#include "ui/Handles.h"

namespace hsc {
namespace {

// A read of the take that failed: the take is left as it is.
struct TakeUnreadable {};

// The file read through the same handle that repairs it.
class HandleByteSource : public ByteSource {
public:
    HandleByteSource(HANDLE file, std::uint64_t size) : file_(file), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    // Seeks, then reads exactly count bytes; a failed seek or read, or a short read, throws
    // TakeUnreadable instead of returning partial data.
    void Read(std::uint64_t offset, std::size_t count, std::uint8_t* dst) override {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        DWORD got = 0;
        if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) ||
            !ReadFile(file_, dst, static_cast<DWORD>(count), &got, nullptr) || got != count)
            throw TakeUnreadable{};
    }

private:
    HANDLE file_;
    std::uint64_t size_;
};

// True only when the seek and the write succeed and every byte is written.
bool WriteAt(HANDLE file, std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD written = 0;
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
           WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// "temp (unfinished 2026-12-14 01-15-00).avi" beside the take, from the time it was last written.
std::wstring UnfinishedName(const std::wstring& path, const FILETIME& written) {
    FILETIME local{};
    SYSTEMTIME time{};
    // The stamp uses the local clock, not UTC.
    FileTimeToLocalFileTime(&written, &local);
    FileTimeToSystemTime(&local, &time);
    wchar_t stamp[48];
    swprintf(stamp, 48, L" (unfinished %04u-%02u-%02u %02u-%02u-%02u)", time.wYear, time.wMonth, time.wDay,
             time.wHour, time.wMinute, time.wSecond);
    const std::size_t dot = path.rfind(L'.');
    const std::size_t slash = path.find_last_of(L"\\/");
    // A dot counts only after the last separator: "C:\x\take.avi" becomes "C:\x\take (unfinished
    // …).avi", but for "C:\a.b\take" the stamp goes at the end.
    const bool hasExtension = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
    return hasExtension ? path.substr(0, dot) + stamp + path.substr(dot) : path + stamp;
}

// Repairs the take in place; false when it could not be done.
bool Repair(const std::wstring& path) {
    // Share mode 0 makes this open fail while any other handle has the file open.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size)) return false;
    HandleByteSource source(file.Get(), static_cast<std::uint64_t>(size.QuadPart));
    AviRepair repair;
    try {
        repair = PlanAviRepair(source);
    } catch (const TakeUnreadable&) {
        return false;
    }
    if (!repair.possible) return false;
    // Patches are written in plan order; a failed write returns at once, leaving earlier patches
    // written and the file untruncated.
    for (const AviPatch& patch : repair.patches)
        if (!WriteAt(file.Get(), patch.offset, patch.bytes)) return false;
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(repair.finalSize);
    // Truncating to finalSize drops the bytes past the repaired end; the flush pushes the repair
    // to disk before returning.
    return SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.Get()) &&
           FlushFileBuffers(file.Get());
}

bool Unfinished(const std::wstring& path, FILETIME& written) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size) || !GetFileTime(file.Get(), nullptr, nullptr, &written))
        return false;
    HandleByteSource source(file.Get(), static_cast<std::uint64_t>(size.QuadPart));
    try {
        return AviTakeUnfinished(source);
    } catch (const TakeUnreadable&) {
        return false;
    }
}

}  // namespace

std::optional<std::wstring> RecoverUnfinishedTake(const std::wstring& aviPath) {
    FILETIME written{};
    if (!Unfinished(aviPath, written)) return std::nullopt;
    // Set aside first: whatever happens next, the next take cannot overwrite it.
    const std::wstring kept = UnfinishedName(aviPath, written);
    if (!MoveFileExW(aviPath.c_str(), kept.c_str(), MOVEFILE_WRITE_THROUGH)) return std::nullopt;
    // Its result is ignored, because the take is already kept under its new name either way.
    Repair(kept);
    return kept;
}

}  // namespace hsc
