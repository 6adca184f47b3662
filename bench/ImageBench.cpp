// Image decoding and texture upload. Decoding: the game's 800 x 600 title
// picture (PNG, as baked) and the same pixels as JPEG, BMP and TGA, decoded
// from memory; reading a baked garden picture from the game folder. Upload:
// an image's pixels into its device textures after a change, beside a plain
// copy of the same bytes (ratio printed).
#include <benchmark/benchmark.h>

#include "BenchDisplayHost.h"
#include "RatioReporter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "display/Image.h"
#include "platform/FileSystem.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageFile.h"

namespace {

using plat::ImageData;

struct Files {
    ImageData picture;
    std::vector<uint8_t> png, jpeg, bmp, tga;
    bool ok = false;

    Files() {
        plat::SetGameFolder(GameFolder());
        std::ifstream in(GameFolder() + "/images/TitleBackground.png", std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
        if (!plat::DecodeImage(png.data(), png.size(), picture)) return;
        plat::codec::EncodeJpeg(picture, 90, jpeg);
        plat::codec::EncodeBmp(picture, bmp);
        // Uncompressed 32-bit TGA, rows from the top.
        const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(picture.width),
                                    uint8_t(picture.width >> 8), uint8_t(picture.height),
                                    uint8_t(picture.height >> 8), 32, 0x28};
        tga.assign(header, header + 18);
        for (uint32_t p : picture.pixels)
            for (int sh = 0; sh < 32; sh += 8) tga.push_back(uint8_t(p >> sh));
        ok = true;
    }
};

Files& F() {
    static Files files;
    return files;
}

void Decode(benchmark::State& st, const std::vector<uint8_t>& file) {
    if (!F().ok || file.empty()) {
        st.SkipWithError("TitleBackground.png not found (set TESS_GAME_DIR to the baked game folder)");
        return;
    }
    ImageData out;
    for (auto _ : st) {
        if (!plat::DecodeImage(file.data(), file.size(), out)) st.SkipWithError("not decoded");
        benchmark::DoNotOptimize(out.pixels.data());
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * F().picture.width * F().picture.height);
    st.counters["file_KB"] = double(file.size()) / 1024;
}

void Decode_Png(benchmark::State& st) { Decode(st, F().png); }
void Decode_Jpeg(benchmark::State& st) { Decode(st, F().jpeg); }
void Decode_Bmp(benchmark::State& st) { Decode(st, F().bmp); }
void Decode_Tga(benchmark::State& st) { Decode(st, F().tga); }

// A garden picture read as the game reads it: file found, read, decoded,
// an alpha picture looked for.
void Read_GardenPicture(benchmark::State& st) {
    F();
    ImageData out;
    for (auto _ : st)
        if (!plat::ReadImage("images/gardens/cottage", out, true)) st.SkipWithError("not read");
    st.SetItemsProcessed(int64_t(st.iterations()) * out.width * out.height);
}

// Uploads of the picture with alpha (one 32-bit texture piece set) and
// opaque (16-bit textures), after each change of its bits.
void Upload(benchmark::State& st, bool alpha) {
    if (!F().ok) {
        st.SkipWithError("TitleBackground.png not found");
        return;
    }
    Image image(Host().display.get());
    std::vector<uint32_t> px = F().picture.pixels;
    if (alpha)
        for (size_t k = 0; k < px.size(); k += 7) px[k] &= 0x80FFFFFFu;
    image.SetBits(px.data(), F().picture.width, F().picture.height, true, false);
    for (auto _ : st) {
        image.BitsChanged();
        if (!Host().display->CreateImageTextures(&image)) st.SkipWithError("not uploaded");
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * F().picture.width * F().picture.height);
}
void Upload_Alpha(benchmark::State& st) { Upload(st, true); }
void Upload_Opaque(benchmark::State& st) { Upload(st, false); }
void Copy_SameBytes(benchmark::State& st) {
    std::vector<uint32_t> from = F().picture.pixels, to(from.size());
    for (auto _ : st) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(Decode_Png)->Unit(benchmark::kMicrosecond);
BENCHMARK(Decode_Jpeg)->Unit(benchmark::kMicrosecond);
BENCHMARK(Decode_Bmp)->Unit(benchmark::kMicrosecond);
BENCHMARK(Decode_Tga)->Unit(benchmark::kMicrosecond);
BENCHMARK(Read_GardenPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(Upload_Alpha)->Unit(benchmark::kMicrosecond);
BENCHMARK(Upload_Opaque)->Unit(benchmark::kMicrosecond);
BENCHMARK(Copy_SameBytes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double copy = reporter.times["Copy_SameBytes"];
    if (copy > 0) {
        std::printf("\nupload / plain copy of the same bytes\n");
        for (const char* name : {"Upload_Alpha", "Upload_Opaque"})
            if (reporter.times[name] > 0) std::printf("  %-16s %6.2f\n", name, reporter.times[name] / copy);
    }
    benchmark::Shutdown();
    return 0;
}
