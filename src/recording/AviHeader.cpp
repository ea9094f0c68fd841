#include "recording/AviHeader.h"

#include <algorithm>

#include "image/LittleEndian.h"

namespace hsc {
namespace {

std::uint32_t Le32At(std::span<const std::uint8_t> b, std::size_t at) { return GetLe32(&b[at]); }
bool TagAt(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5]) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

constexpr std::size_t kLengthInStreamHeader = 32;  // after type, handler, flags, priority, language, initial frames, scale, rate, start

}  // namespace

std::optional<std::size_t> StreamLengthOffset(std::span<const std::uint8_t> head, int stream) {
    // RIFF AVI, then LIST hdrl holding avih and one LIST strl per stream, each starting with its strh.
    if (head.size() < 24 || !TagAt(head, 0, "RIFF") || !TagAt(head, 8, "AVI ") || !TagAt(head, 12, "LIST") ||
        !TagAt(head, 20, "hdrl"))
        return std::nullopt;
    const std::size_t listEnd = std::min<std::size_t>(head.size(), std::size_t{20} + Le32At(head, 16));
    int seen = 0;
    for (std::size_t at = 24; listEnd >= 12 && at <= listEnd - 12;) {
        const std::size_t size = Le32At(head, at + 4);
        if (TagAt(head, at, "LIST") && TagAt(head, at + 8, "strl") && seen++ == stream) {
            const std::size_t strh = at + 12;
            if (strh + 8 + kLengthInStreamHeader + 4 > listEnd || !TagAt(head, strh, "strh") ||
                Le32At(head, strh + 4) < kLengthInStreamHeader + 4)
                return std::nullopt;
            return strh + 8 + kLengthInStreamHeader;
        }
        if (size > listEnd - at - 8) break;
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace hsc
