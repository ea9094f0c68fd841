#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image/BmpFile.h"

namespace hsc {

// Bytes to write at an offset of the file.
struct AviPatch {
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

// How to make a take whose recording was cut off (the program killed, the
// power gone) a complete file: keep every whole chunk up to the first one
// that is cut or unreadable, write the indexes anew after it and set the
// header's sizes and counts. Applying it: the patches in order, then the
// file's end set at finalSize.
struct AviRepair {
    bool possible = false;  // false: the file's headers are not there whole
    std::uint64_t finalSize = 0;
    std::vector<AviPatch> patches;
    std::int64_t videoFrames = 0;   // video samples kept, dropped slots included
    std::uint64_t soundBlocks = 0;  // sound sample frames kept
};

// Reads a file the program's AVI writer began (its own layout: a first RIFF
// "AVI " whose header names each stream's super index, RIFF "AVIX" parts
// after it) and plans its repair. Any input is safe: a file that is not such
// an AVI gives possible = false.
AviRepair PlanAviRepair(ByteSource& file);

// The file is a take the program's writer began and never completed.
bool AviTakeUnfinished(ByteSource& file);

// Applies a repair to a file held in memory.
void ApplyAviRepair(const AviRepair& repair, std::vector<std::uint8_t>& file);

}  // namespace hsc
