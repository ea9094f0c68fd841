/*
 * Checks on its own thread whether the folder last passed to Watch exists, at once after each
 * Watch and every two seconds after, and posts the answer to the window. Watch and the destructor
 * change the shared fields under mutex_ and wake the thread; Run drops the lock around
 * FolderExists so Watch never waits on a slow disk.
 */
#include <windows.h>

#include "settings/CaptureFolderWatch.h"

#include <chrono>

#include "settings/UserData.h"

namespace hsc {

namespace {
// How often a folder is looked at again: it may be connected or removed at any time.
constexpr auto kInterval = std::chrono::seconds(2);
}  // namespace

CaptureFolderWatch::CaptureFolderWatch(HWND window, UINT message)
    : window_(window), message_(message), thread_([this] { Run(); }) {}

CaptureFolderWatch::~CaptureFolderWatch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Run may still be inside FolderExists; the join waits for it to return and see stopping_.
    thread_.join();
}

LPARAM CaptureFolderWatch::Watch(const std::wstring& folder) {
    LPARAM generation;
    {
        std::lock_guard lock(mutex_);
        folder_ = folder;
        // The first Watch makes the generation 1, so 0 means no folder chosen yet.
        generation = ++generation_;
    }
    wake_.notify_all();
    return generation;
}

LPARAM CaptureFolderWatch::Generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

void CaptureFolderWatch::Run() {
    LPARAM answered = 0;  // the generation last answered
    bool lastPresent = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Returns early on a new generation or stop; otherwise times out for a recheck.
        wake_.wait_for(lock, kInterval, [&] { return stopping_ || generation_ != answered; });
        if (stopping_) return;
        if (generation_ == 0) continue;
        const std::wstring folder = folder_;
        const LPARAM generation = generation_;
        lock.unlock();
        const bool present = FolderExists(folder);
        lock.lock();
        // The stale answer is dropped and the loop at once asks about the new folder.
        if (generation != generation_) continue;  // another folder was chosen meanwhile
        // The first answer of each generation is always posted, later ones only on change: present
        // at generation 3 posts (1, 3), stays silent while present, then posts (0, 3) when
        // removed.
        if (generation != answered || present != lastPresent)
            PostMessageW(window_, message_, present ? 1 : 0, generation);
        answered = generation;
        lastPresent = present;
    }
}

}  // namespace hsc
