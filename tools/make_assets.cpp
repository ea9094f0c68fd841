// Placeholder until the asset generator lands.
#include <fstream>
#include <string>
int main(int, char** argv) {
    std::string dir = argv[1];
    std::ofstream(dir + "/app.ico", std::ios::binary);
    std::ofstream(dir + "/Camera.wav", std::ios::binary);
}
