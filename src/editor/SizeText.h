#pragma once
#include <cstdint>
#include <string>

namespace hsc {

// Size text of the capture list: megabytes with two decimals, "0.29 MB".
std::wstring FormatSizeMB(std::uint64_t bytes, wchar_t decimalSeparator = L'.');

}  // namespace hsc
