/*
 * Turns the typed or browsed capture folder into the form that is stored. For example, "  C:\Caps
 * " is trimmed from index 2 to index 8, a length of 7, and becomes "C:\Caps\".
 */
#include "settings/TempFolder.h"

namespace hsc {

namespace {
constexpr wchar_t kBlanks[] = L" \t";
}

std::wstring NormaliseTempFolder(const std::wstring& typed) {
    const auto first = typed.find_first_not_of(kBlanks);
    if (first == std::wstring::npos) return std::wstring();
    std::wstring folder = typed.substr(first, typed.find_last_not_of(kBlanks) - first + 1);
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder;
}

std::wstring BrowsedTempFolder(const std::wstring& field, const std::wstring& chosen) {
    const std::wstring folder = NormaliseTempFolder(chosen);
    return folder.empty() ? field : folder;
}

}  // namespace hsc
