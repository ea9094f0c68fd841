/*
 * Writes and reads a table of prebuilt icon pictures. Each entry is a four-byte id-and-size header
 * followed by size x size pixels, and FindPrebuiltIcon walks the entries in order, returning the
 * first match.
 */
#include "ui/PrebuiltIcons.h"

#include "image/LittleEndian.h"

namespace hsc {

std::vector<std::uint8_t> MakePrebuiltIcons(std::span<const IconId> icons, std::span<const int> sizes) {
    std::vector<std::uint8_t> table;
    // Entries run by size, then by icon; a 24-pixel entry takes 4 + 24 x 24 x 4 = 2308 bytes.
    for (int size : sizes) {
        for (IconId id : icons) {
            PutLe16(table, static_cast<std::uint32_t>(id));
            PutLe16(table, static_cast<std::uint32_t>(size));
            for (std::uint32_t pixel : DrawIcon(id, size)) PutLe32(table, pixel);
        }
    }
    return table;
}

std::optional<std::vector<std::uint32_t>> FindPrebuiltIcon(std::span<const std::uint8_t> table, IconId id, int size) {
    std::size_t at = 0;
    while (at + 4 <= table.size()) {
        const std::uint32_t entryId = table[at] | (table[at + 1] << 8);
        const std::uint32_t entrySize = table[at + 2] | (table[at + 3] << 8);
        const std::size_t pixelBytes = static_cast<std::size_t>(entrySize) * entrySize * 4;
        at += 4;
        // Compared with the bytes left rather than computing at + pixelBytes, so a huge size
        // cannot wrap round.
        if (pixelBytes > table.size() - at) return std::nullopt;
        if (entryId == static_cast<std::uint32_t>(id) && static_cast<int>(entrySize) == size) {
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(entrySize) * entrySize);
            for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = GetLe32(&table[at + 4 * i]);
            return pixels;
        }
        at += pixelBytes;
    }
    return std::nullopt;
}

}  // namespace hsc
