/*
 * Builds the Delete All question, saying "1 capture file" for exactly one file.
 */
#include "editor/DeleteAllText.h"

namespace hsc {

std::wstring DeleteAllQuestion(std::size_t fileCount) {
    const std::wstring files = fileCount == 1 ? L"1 capture file" : std::to_wstring(fileCount) + L" capture files";
    return L"Are you sure?\n\n" + files + L" will be deleted.";
}

}  // namespace hsc
