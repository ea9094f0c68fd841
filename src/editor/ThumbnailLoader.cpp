/*
 * Makes thumbnails on one worker thread from a queue filled by the UI thread, and caches them by
 * file path, size and write time. Request answers from the cache or queues a job tagged with the
 * current generation and list index. Work runs one job at a time, caches the result, records it in
 * finished_ under that pair and posts the pair to the target window, which then calls Take. All
 * shared state is guarded by mutex_; working_ lets NewGeneration and Renumber cancel or renumber
 * the job in progress without stopping the worker.
 */
#include <windows.h>

#include "editor/ThumbnailLoader.h"

#include "image/ImageFiles.h"
#include "image/Thumbnail.h"

namespace hsc {

// worker_ is the last member, so everything Work touches is constructed before the thread starts.
ThumbnailLoader::ThumbnailLoader() : worker_([this] { Work(); }) {}

ThumbnailLoader::~ThumbnailLoader() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a worker between its check and its wait cannot miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    // Queued jobs are dropped; only a thumbnail already being made is finished first.
    worker_.join();
}

void ThumbnailLoader::SetTarget(HWND window, UINT message) {
    std::lock_guard lock(mutex_);
    target_ = window;
    message_ = message;
}

// A thumbnail already in progress is still cached, but with working_ reset it is not announced.
void ThumbnailLoader::NewGeneration() {
    std::lock_guard lock(mutex_);
    ++generation_;
    jobs_.clear();
    working_.reset();
    finished_.clear();
}

// With newIndex {0, -1, 1}, a job for item 2 becomes item 1 and a job for item 1 is dropped.
void ThumbnailLoader::Renumber(const std::vector<int>& newIndex) {
    std::lock_guard lock(mutex_);
    // Announcements already posted carry the old generation and find nothing.
    const int old = generation_++;
    auto moved = [&](int index) {
        return index >= 0 && index < static_cast<int>(newIndex.size()) ? newIndex[static_cast<std::size_t>(index)] : -1;
    };
    std::deque<Job> jobs;
    for (Job& job : jobs_) {
        if (const int index = moved(job.index); index >= 0) jobs.push_back({generation_, index, std::move(job.key)});
    }
    jobs_.swap(jobs);
    if (working_) {
        const int index = moved(working_->index);
        if (index >= 0) {
            working_->generation = generation_;
            working_->index = index;
        } else {
            working_.reset();
        }
    }
    std::map<std::pair<int, int>, Key> finished;
    for (auto& [slot, key] : finished_) {
        // Entries from generations older than the previous one are dropped.
        const int index = slot.first == old ? moved(slot.second) : -1;
        if (index < 0) continue;
        finished[{generation_, index}] = std::move(key);
        // Announced again, because the earlier message carries the old generation and Take would
        // find nothing for it.
        if (target_) PostMessageW(target_, message_, static_cast<WPARAM>(generation_), index);
    }
    finished_.swap(finished);
}

// A file that cannot be queried gives no key. Size and write time are each joined from two 32-bit
// halves.
std::optional<ThumbnailLoader::Key> ThumbnailLoader::KeyOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    Key key;
    key.path = path;
    key.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    key.time = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
               data.ftLastWriteTime.dwLowDateTime;
    return key;
}

// A file whose key cannot be read is neither answered nor queued.
std::optional<Image> ThumbnailLoader::Request(int index, const std::wstring& path) {
    auto key = KeyOf(path);
    if (!key) return std::nullopt;
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(*key); it != cache_.end()) return it->second;
    jobs_.push_back({generation_, index, std::move(*key)});
    wake_.notify_one();
    return std::nullopt;
}

void ThumbnailLoader::Store(const std::wstring& path, Image thumbnail) {
    auto key = KeyOf(path);
    if (!key) return;
    std::lock_guard lock(mutex_);
    cache_[*key] = std::move(thumbnail);
}

// The finished entry is erased, so each announcement yields at most one image; the cached
// thumbnail stays.
std::optional<Image> ThumbnailLoader::Take(WPARAM generation, LPARAM index) {
    std::lock_guard lock(mutex_);
    auto it = finished_.find({static_cast<int>(generation), static_cast<int>(index)});
    if (it == finished_.end()) return std::nullopt;
    auto cached = cache_.find(it->second);
    finished_.erase(it);
    if (cached == cache_.end()) return std::nullopt;
    return cached->second;
}

void ThumbnailLoader::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // The predicate guards against spurious wake-ups.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping is checked first, so the destructor does not wait for the queue to empty.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            working_ = job;
        }
        // The file is read outside the lock, so the UI thread is not blocked.
        Image thumbnail;
        try {
            thumbnail = MakeThumbnailFromFile(job.key.path);
        } catch (const std::exception&) {
            thumbnail = Image(kThumbnailSize, kThumbnailSize);  // unreadable pixels: a blank thumbnail
        }
        HWND target;
        UINT message;
        {
            std::lock_guard lock(mutex_);
            cache_[job.key] = std::move(thumbnail);
            // The list may have been renumbered or read anew meanwhile.
            if (!working_) continue;
            // working_ holds the possibly renumbered generation and index, not those of the job as
            // it was taken.
            job = std::move(*working_);
            working_.reset();
            finished_[{job.generation, job.index}] = job.key;
            target = target_;
            message = message_;
        }
        // Posted outside the lock.
        if (target) PostMessageW(target, message, static_cast<WPARAM>(job.generation), job.index);
    }
}

}  // namespace hsc
