/*
 * Takes one history step as a whole, and reads bitmap bytes held in memory into pictures through
 * BmpReader.
 */
#include "editor/UndoStep.h"

#include <utility>

#include "image/BmpFile.h"

namespace hsc {

std::optional<RestoredStep> TakeHistoryStep(UndoHistory& history, const std::wstring& path, HistoryStep step,
                                            UndoSnapshot& current, const StepDecoder& decode, const StepWriter& write,
                                            std::vector<std::uint8_t> spare) {
    std::optional<UndoSnapshot> target = history.Restore(path, step, current, std::move(spare));
    if (!target) return std::nullopt;
    // Decoding before the write keeps a file that fails to decode from being written; Move comes
    // only after both, so a throw from either leaves the step where Restore found it.
    Image picture = decode(target->fileBytes);
    write(target->fileBytes);
    history.Move(path, step, current, *target);
    return RestoredStep{std::move(picture), std::move(*target)};
}

bool FitsPicture(std::span<const std::uint8_t> file, const Image& picture) {
    MemoryByteSource source(file);
    const BmpReader reader(source);
    return reader.Width() == picture.width && reader.Height() == picture.height;
}

void ReadPictureInto(std::span<const std::uint8_t> file, Image& picture) {
    MemoryByteSource source(file);
    BmpReader reader(source);
    for (int y = 0; y < picture.height; ++y) reader.ReadRow(y, picture.Row(y));
}

Image PictureOf(std::span<const std::uint8_t> file, Image lent) {
    MemoryByteSource source(file);
    BmpReader reader(source);
    lent.width = reader.Width();
    lent.height = reader.Height();
    // resize keeps lent's buffer when its capacity already holds width times height pixels.
    lent.pixels.resize(static_cast<std::size_t>(lent.width) * static_cast<std::size_t>(lent.height));
    for (int y = 0; y < lent.height; ++y) reader.ReadRow(y, lent.Row(y));
    return lent;
}

}  // namespace hsc
