#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ui/IconArt.h"

namespace hsc {

// Pictures drawn once when the program is built, for the sizes its toolbar
// shows at start, so that the first window shows without drawing them. The
// table holds, for each picture, its IconId and its size (16 bits each,
// little-endian), then its size x size pixels as DrawIcon gives them.
std::vector<std::uint8_t> MakePrebuiltIcons(std::span<const IconId> icons, std::span<const int> sizes);

// The pixels of the picture at that size in the table; none when the table
// does not hold it (or is cut short).
std::optional<std::vector<std::uint32_t>> FindPrebuiltIcon(std::span<const std::uint8_t> table, IconId id, int size);

// The sizes the build draws the main toolbar's pictures at: its three button
// sizes at 100 % (and 48, the largest at 100 %, is also the smallest at 200 %).
inline constexpr int kPrebuiltIconSizes[] = {24, 32, 48};

}  // namespace hsc
