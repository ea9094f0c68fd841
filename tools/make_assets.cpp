// Writes the files the build embeds or ships, all made by the program's own code:
//   make_assets <outdir>  ->  <outdir>/app.ico, <outdir>/Camera.wav, <outdir>/icons.bin
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "recording/WavFile.h"
#include "ui/IcoFile.h"
#include "ui/IconArt.h"
#include "ui/PrebuiltIcons.h"

namespace {

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::fprintf(stderr, "make_assets: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_assets <outdir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<hsc::IconImage> images;
    for (int size : {16, 24, 32, 48, 256}) images.push_back({size, hsc::DrawIcon(hsc::IconId::App, size)});
    const int rate = 22050;
    bool ok = WriteFile(dir + "/app.ico", hsc::MakeIco(images));
    ok = WriteFile(dir + "/Camera.wav", hsc::MakeWav(hsc::ShutterSound(rate), rate, 1)) && ok;
    // The toolbar's pictures, so that the first window shows without drawing them.
    ok = WriteFile(dir + "/icons.bin",
                   hsc::MakePrebuiltIcons(hsc::MainImageList(2).icons, hsc::kPrebuiltIconSizes)) && ok;
    return ok ? 0 : 1;
}
