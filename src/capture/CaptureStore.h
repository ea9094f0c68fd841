#pragma once
#include <functional>
#include <string>

namespace hsc {

constexpr int kMaxCaptures = 999;

// The first free capture file name: folder + n + ".bmp" for the smallest n in
// 0..998 that does not exist; empty when all 999 are taken.
std::wstring NextCaptureName(const std::wstring& folder, const std::function<bool(const std::wstring&)>& exists);

}  // namespace hsc
