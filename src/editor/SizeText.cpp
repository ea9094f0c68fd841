#include "editor/SizeText.h"

namespace hsc {

std::wstring FormatSizeMB(std::uint64_t bytes, wchar_t decimalSeparator) {
    // Hundredths of a megabyte, rounded half up.
    const std::uint64_t hundredths = (bytes * 100 + 524288) / 1048576;
    std::wstring cents = std::to_wstring(hundredths % 100);
    if (cents.size() < 2) cents.insert(cents.begin(), L'0');
    return std::to_wstring(hundredths / 100) + decimalSeparator + cents + L" MB";
}

}  // namespace hsc
