#pragma once

namespace hsc {

// The maker's addresses.
inline constexpr wchar_t kProductWebSite[] = L"https://www.harrowmede.com/screen-capture/";
inline constexpr wchar_t kProductsPage[] = L"https://www.harrowmede.com/products/";
inline constexpr wchar_t kSupportMailto[] = L"mailto:support@harrowmede.com?subject=Harrowmede%20Screen%20Capture";

}  // namespace hsc
