#pragma once
#include <string>

namespace hsc {

// The save dialog's rewrite of its file-name box when the user picks another file
// type (1 Bmp, 2 Jpg, 3 Png, 4 Gif): everything after the last "." of the file-name
// part becomes that type's extension and the name ends there. A file-name part
// without a dot, or a type outside 1..4, leaves the name as it is. Dots in folder
// names do not count: "C:\my.dir\shot" stays as typed.
std::wstring TypeChangeName(const std::wstring& name, int typeIndex);

}  // namespace hsc
