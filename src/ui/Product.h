#pragma once
#include "Version.h"

namespace hsc {

// The maker's addresses.
inline constexpr wchar_t kProductWebSite[] = L"https://www.harrowmede.com/screen-capture/";
inline constexpr wchar_t kProductsPage[] = L"https://www.harrowmede.com/products/";
// A question or a fault report names the version it is about.
inline constexpr wchar_t kSupportMailto[] =
    L"mailto:support@harrowmede.com?subject=Harrowmede%20Screen%20Capture%20" HSC_VERSION_WIDE;

}  // namespace hsc
