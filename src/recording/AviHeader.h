#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace hsc {

// Where the length field (dwLength) of stream n's header lies in an AVI file,
// found through its RIFF chunks in the file's first bytes; none when the header
// list is not there whole.
std::optional<std::size_t> StreamLengthOffset(std::span<const std::uint8_t> head, int stream);

}  // namespace hsc
