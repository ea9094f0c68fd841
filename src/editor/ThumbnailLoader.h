#pragma once
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "image/Image.h"

namespace hsc {

// Builds capture thumbnails on a worker thread and keeps them by path, size
// and time stamp, so a capture whose file has not changed is never read twice.
// A finished thumbnail is announced to the target window with
// PostMessage(message, generation, index); a new generation drops the old work.
class ThumbnailLoader {
public:
    ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;
    ~ThumbnailLoader();

    void SetTarget(HWND window, UINT message);
    // Forgets the queued work; the items are numbered anew from now on.
    void NewGeneration();
    // Items were deleted or moved: item i is now newIndex[i], or gone when that
    // is -1. Queued work and thumbnails made but not yet taken follow their
    // items; the latter are announced again under their new numbers.
    void Renumber(const std::vector<int>& newIndex);
    // The thumbnail at once when the file is unchanged since it was made;
    // otherwise queues it and returns nothing.
    std::optional<Image> Request(int index, const std::wstring& path);
    // Records a thumbnail made elsewhere (a new capture) for its file.
    void Store(const std::wstring& path, Image thumbnail);
    // The thumbnail announced for (generation, index), if still current.
    std::optional<Image> Take(WPARAM generation, LPARAM index);

private:
    struct Key {
        std::wstring path;
        std::uint64_t size = 0;
        std::uint64_t time = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Job {
        int generation;
        int index;
        Key key;
    };
    static std::optional<Key> KeyOf(const std::wstring& path);
    void Work();

    HWND target_ = nullptr;
    UINT message_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::optional<Job> working_;  // the job the worker is on, numbered as the list is now
    std::map<Key, Image> cache_;
    std::map<std::pair<int, int>, Key> finished_;
    int generation_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace hsc
