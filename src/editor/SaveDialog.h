#pragma once
#include <windows.h>

#include <string>

namespace hsc {

// What the save dialog keeps between uses: the last chosen file name (a full path
// after the first OK) and file type 1 Bmp, 2 Jpg, 3 Png, 4 Gif.
struct SaveDialogState {
    std::wstring fileName = L"Image";
    int typeIndex = 1;
};

// Runs the platform's save dialog over the four image types. It opens on
// state.typeIndex (the first type when that is outside 1..4) with state.fileName;
// picking another type rewrites the extension in the name box (TypeChangeName).
// On OK state takes the chosen name and type and the result is true; Cancel
// leaves state alone. There is no default extension: the caller forces the type's.
bool RunSaveDialog(HWND owner, SaveDialogState& state);

// The filter of the dialog: each description equals its pattern.
inline constexpr wchar_t kSaveFilter[] = L"*.bmp\0*.bmp\0*.jpg\0*.jpg\0*.png\0*.png\0*.gif\0*.gif\0";

}  // namespace hsc
