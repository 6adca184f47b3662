// pngrewrite IN.png OUT.png: writes IN again as OUT with unfiltered rows and
// the same pixels (see PngRewrite.h). OUT appears whole or not at all.
#include "PngRewrite.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pngrewrite IN.png OUT.png\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pngrewrite: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> out;
    std::string error;
    if (!pngrewrite::RewriteUnfiltered(bytes, out, error)) {
        std::fprintf(stderr, "pngrewrite: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Written beside the target and renamed over it. The tool links nothing
    // of the game, so pictures are not rendered again when the game changes.
    std::string part = std::string(argv[2]) + ".part";
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        if (!file.flush()) {
            std::fprintf(stderr, "pngrewrite: cannot write %s\n", part.c_str());
            std::remove(part.c_str());
            return 1;
        }
    }
    if (std::rename(part.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "pngrewrite: cannot write %s\n", argv[2]);
        std::remove(part.c_str());
        return 1;
    }
    return 0;
}
