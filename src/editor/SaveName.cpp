/*
 * Replaces the extension of the last path component with the one belonging to a save type. A dot
 * inside a folder name never counts as the extension.
 */
#include "editor/SaveName.h"

#include <array>

namespace hsc {

std::wstring TypeChangeName(const std::wstring& name, int typeIndex) {
    static constexpr std::array<const wchar_t*, 4> kExtensions = {L"bmp", L"jpg", L"png", L"gif"};
    if (typeIndex < 1 || typeIndex > static_cast<int>(kExtensions.size())) return name;

    const std::size_t folderEnd = name.find_last_of(L"\\/");
    const std::size_t fileStart = folderEnd == std::wstring::npos ? 0 : folderEnd + 1;
    const std::size_t dot = name.rfind(L'.');
    // For example, in "C:\my.dir\shot" the dot is at index 5 and the file name starts at 10, so
    // the name stays as typed. With type 3, "shot.bmp" becomes "shot.png".
    if (dot == std::wstring::npos || dot < fileStart) return name;
    return name.substr(0, dot + 1) + kExtensions[static_cast<std::size_t>(typeIndex - 1)];
}

}  // namespace hsc
