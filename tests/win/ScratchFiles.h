#pragma once
// Files and folders the Win32 tests make for themselves and clean up afterwards.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "ui/Handles.h"

namespace hsc::testing {

// Deletes a folder (ending in a backslash) with everything in it, read-only files too.
inline void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    UniqueFindHandle search(FindFirstFileW((folder + L"*").c_str(), &found));
    if (search) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path + L"\\");
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search.Get(), &found));
    }
    search.Reset();
    RemoveDirectoryW(folder.c_str());
}

// Replaces a file's contents with exactly these bytes.
inline void WriteBytes(const std::wstring& path, const std::string& bytes) {
    UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

// A fresh folder in the temporary folder, named from `name`, the process and a
// counter so that tests never share one; removed with its contents afterwards.
// Its path ends in a backslash.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::wstring& name) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        path_ = std::wstring(temp) + name + L" " + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(counter_++) + L"\\";
        RemoveTree(path_);
        EXPECT_TRUE(CreateDirectoryW(path_.c_str(), nullptr));
    }
    ~ScratchFolder() { RemoveTree(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::wstring& Path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::wstring path_;
};

}  // namespace hsc::testing
