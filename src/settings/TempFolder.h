#pragma once
#include <string>

namespace hsc {

// The capture folder as typed in the Options dialog: blanks around it trimmed
// and a trailing backslash added, so folder and file name never run together
// ("C:\" keeps its one backslash). A blank field gives an empty text, which
// stands for the default Temp folder.
std::wstring NormaliseTempFolder(const std::wstring& typed);

// The field after Browse: the chosen folder normalised, or the field as it was
// when the browser gave no path (a virtual folder, or none chosen).
std::wstring BrowsedTempFolder(const std::wstring& field, const std::wstring& chosen);

}  // namespace hsc
