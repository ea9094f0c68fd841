#pragma once
#include <windows.h>

#include <string>

#include "image/Image.h"

namespace hsc {

inline constexpr wchar_t kPrintDocumentName[] = L"Harrowmede Screen Capture";

// Prints the picture on the default printer, without a print dialog, at its
// physical size on screen in the top-left corner of the page. True when the page
// went to the printer; false when there was nothing to print or the user
// cancelled (a port that asks for a file name). Raises UserError when there is no
// default printer or the job fails. outputFile, when not empty, sends the job to
// that file instead of the printer's port (tests only; the program passes none).
bool PrintPicture(HWND owner, const Image& picture, const std::wstring& outputFile = {});

}  // namespace hsc
