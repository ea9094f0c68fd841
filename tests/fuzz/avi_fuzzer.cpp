// libFuzzer target: a file's bytes through the recovery scan of cut-off video
// takes, as the program runs it at start-up over whatever temp.avi holds.
//
// What must hold: any input is planned without a crash or a read outside the
// file; a planned repair keeps the file's whole chunks (its final size is at
// least the header's), and the repaired file is read again as a possible
// repair that is no longer marked unfinished.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/BmpFile.h"
#include "recording/AviRecovery.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    hsc::MemoryByteSource source(file);
    hsc::AviTakeUnfinished(source);
    const hsc::AviRepair repair = hsc::PlanAviRepair(source);
    if (!repair.possible) return 0;
    Require(repair.finalSize >= 24 && repair.videoFrames >= 0);
    hsc::ApplyAviRepair(repair, file);
    hsc::MemoryByteSource again(file);
    Require(hsc::PlanAviRepair(again).possible);
    Require(!hsc::AviTakeUnfinished(again));
    return 0;
}
