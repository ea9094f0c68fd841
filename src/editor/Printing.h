#pragma once
#include <windows.h>

#include <string>

#include "image/Image.h"

namespace hsc {

inline constexpr wchar_t kPrintDocumentName[] = L"Harrowmede Screen Capture";

// Prints the picture on the default printer, without a print dialog, at its
// physical size on screen in the top-left corner of the page. Raises UserError
// when there is no default printer. outputFile, when not empty, sends the job to
// that file instead of the printer's port (tests only; the program passes none).
void PrintPicture(HWND owner, const Image& picture, const std::wstring& outputFile = {});

}  // namespace hsc
