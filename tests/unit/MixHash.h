#pragma once
// A well-mixed 32-bit hash of a number, for test and benchmark pictures whose
// content should look random yet be the same on every machine.
#include <cstdint>

namespace hsc::testing {

inline std::uint32_t MixHash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    return x ^ (x >> 16);
}

}  // namespace hsc::testing
