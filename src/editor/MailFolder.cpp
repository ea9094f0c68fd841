/*
 * Creates a uniquely named folder under the temporary folder on the first PathFor call. On
 * destruction it deletes each kept file, then the folder.
 */
#include "editor/MailFolder.h"

#include <windows.h>

#include "ui/Errors.h"

namespace hsc {

namespace {

constexpr int kNameAttempts = 100;

}  // namespace

MailFolder::~MailFolder() {
    // Files go first because RemoveDirectoryW removes only an empty folder; an unkept file leaves
    // the folder behind.
    for (const auto& path : files_) DeleteFileW(path.c_str());
    if (!folder_.empty()) RemoveDirectoryW(folder_.c_str());
}

std::wstring MailFolder::PathFor(const std::wstring& name) {
    if (folder_.empty()) {
        wchar_t temp[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        // Zero means failure, and a length above MAX_PATH means the path did not fit the buffer.
        if (length == 0 || length > MAX_PATH) throw UserError(L"Cannot find the temporary folder");
        // A name nobody else uses: made here, or another is tried.
        const std::wstring base = std::wstring(temp) + L"Harrowmede mail " + std::to_wstring(GetCurrentProcessId()) +
                                  L"-" + std::to_wstring(GetTickCount64());
        // Up to 100 numbered suffixes are tried; any error other than an existing name stops at
        // once.
        for (int attempt = 0; attempt < kNameAttempts && folder_.empty(); ++attempt) {
            const std::wstring candidate = base + L"-" + std::to_wstring(attempt);
            if (CreateDirectoryW(candidate.c_str(), nullptr)) folder_ = candidate;
            else if (GetLastError() != ERROR_ALREADY_EXISTS) break;
        }
        if (folder_.empty()) throw UserError(L"Cannot create a folder for the mail's attachments in " + std::wstring(temp));
    }
    return folder_ + L"\\" + name;
}

}  // namespace hsc
