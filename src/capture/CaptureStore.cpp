/*
 * Finds the lowest free capture name by asking the caller's exists test about each candidate in
 * turn.
 */
#include "capture/CaptureStore.h"

namespace hsc {

std::wstring NextCaptureName(const std::wstring& folder, const std::function<bool(const std::wstring&)>& exists) {
    for (int n = 0; n < kMaxCaptures; ++n) {
        std::wstring path = folder + std::to_wstring(n) + L".bmp";
        if (!exists(path)) return path;
    }
    return {};
}

}  // namespace hsc
