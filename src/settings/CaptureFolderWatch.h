#pragma once
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace hsc {

// Watches whether the chosen capture folder is there, on a thread of its own:
// a folder on a disk not yet connected, or an unreachable network path, can
// take seconds to answer, and the user-interface thread never waits for it.
// Each answer that differs from the last is posted to the window as `message`
// with WPARAM 1 (there) or 0 (not there) and LPARAM the watch's generation,
// so an answer about a folder no longer chosen can be told apart.
class CaptureFolderWatch {
public:
    CaptureFolderWatch(HWND window, UINT message);
    CaptureFolderWatch(const CaptureFolderWatch&) = delete;
    CaptureFolderWatch& operator=(const CaptureFolderWatch&) = delete;
    ~CaptureFolderWatch();

    // Starts watching another folder; the first answer about it comes at once.
    // Returns the new generation.
    LPARAM Watch(const std::wstring& folder);
    LPARAM Generation() const;

private:
    void Run();

    HWND window_;
    UINT message_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::wstring folder_;
    LPARAM generation_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // last: runs once everything above exists
};

}  // namespace hsc
