#pragma once
#include <cstdint>
#include <string>

namespace hsc {

// The platform's name of a virtual key ("F12", "A"); empty for Shift, Ctrl and
// Alt and for a code that maps to no scan code.
std::wstring KeyName(std::uint8_t virtualKey);

}  // namespace hsc
