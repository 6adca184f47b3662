// Runs the PNG rewriter on files of every layout and reads the results with
// the game's own decoder: the same pixels, every row unfiltered.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ImageFile.h"

namespace fs = std::filesystem;

namespace {

// The rewriter is run as a separate program, found below the build directory that the macro names,
// so this path has to follow the tool's place in the build tree.
const std::string kTool = std::string(TESS_BINARY_DIR) + "/tools/pngrewrite/pngrewrite";

// The colour type, depth and interlace go into the header unchanged. The two flags must agree with
// them: a palette colour type needs palette set, and transparency writes a table of alphas for a
// palette but one key colour otherwise.
struct Layout {
    const char* name;
    int colorType;
    int depth;
    int interlace;
    bool palette;
    bool transparency;
};

// Builds the PNG in memory with libpng. A libpng error records a test failure and gives back an
// empty vector, which the caller has to check before using it.
std::vector<uint8_t> Encode(const Layout& layout, int width, int height) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so it has to be set before the
    // writing calls that follow.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng failed writing " << layout.name;
        return {};
    }
    // Output is appended to the vector through the io pointer. Nothing is buffered on the way, so
    // the flush callback has no work.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, width, height, layout.depth, layout.colorType, layout.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (layout.palette) {
        png_color colors[16];
        for (int i = 0; i < 16; ++i) colors[i] = {png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * 5)};
        png_set_PLTE(png, info, colors, 16);
    }
    if (layout.transparency) {
        if (layout.palette) {
            // Only the first four of the sixteen entries get an alpha; PNG treats entries past the
            // end of the table as opaque.
            png_byte alphas[4] = {0, 60, 128, 200};
            png_set_tRNS(png, info, alphas, 4, nullptr);
        } else {
            png_color_16 key{};
            key.red = key.green = key.blue = key.gray = 3;
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    // Every filter in turn, so the source has rows of each kind; the image
    // data in many small chunks.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_buffer_size(png, 256);
    png_write_info(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes));
    // Here x counts bytes, not pixels. Palette values are masked to stay within the sixteen
    // colours: for x = 3, y = 2 the sum is 27 (0x1b), which gives index 3 at 8 bits, and at 4 bits
    // the byte 0x13, the two pixels 1 and 3.
    for (int y = 0; y < height; ++y)
        for (size_t x = 0; x < rowBytes; ++x)
            rows[y][x] = layout.palette ? png_byte((x * 7 + y * 3) & (layout.depth == 8 ? 15 : 0xff) & 0x77)
                                        : png_byte((x * 31 + y * 17 + (x * y) % 5 + (x * x * y) % 251) & 0xff);
    // The transparent colour shows up at the start of every row.
    if (layout.transparency && !layout.palette)
        for (auto& row : rows) std::fill(row.begin(), row.begin() + 3, png_byte(3));
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    // Writes all the passes of an interlaced picture by itself, so the rows are prepared the same
    // way for both kinds.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The filter byte of every row of a non-interlaced file, or empty.
std::vector<int> RowFilters(const std::vector<uint8_t>& file) {
    uint32_t width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    std::vector<uint8_t> deflated;
    // Starts after the 8-byte signature. A chunk takes 12 bytes (length, type, checksum) plus its
    // data, so the 13-byte header chunk moves pos from 8 to 33. An empty end chunk is exactly 12
    // bytes, hence the <=.
    for (size_t pos = 8; pos + 12 <= file.size();) {
        uint32_t n = uint32_t(file[pos]) << 24 | uint32_t(file[pos + 1]) << 16 | uint32_t(file[pos + 2]) << 8 | file[pos + 3];
        std::string type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
        const uint8_t* body = &file[pos + 8];
        if (type == "IHDR") {
            width = uint32_t(body[0]) << 24 | uint32_t(body[1]) << 16 | uint32_t(body[2]) << 8 | body[3];
            height = uint32_t(body[4]) << 24 | uint32_t(body[5]) << 16 | uint32_t(body[6]) << 8 | body[7];
            depth = body[8];
            colorType = body[9];
            interlace = body[12];
        } else if (type == "IDAT") {
            // The image data chunks are consecutive pieces of one zlib stream, so they are joined
            // before being inflated.
            deflated.insert(deflated.end(), body, body + n);
        }
        pos += 12 + n;
    }
    // Interlaced passes have rows of differing lengths, which the single stride below cannot step
    // through.
    if (interlace != 0) return {};
    int channels = colorType == 0 || colorType == 3 ? 1 : colorType == 4 ? 2 : colorType == 2 ? 3 : 4;
    // Bits rounded up to whole bytes, plus the filter byte that leads the row: 300 pixels of 4-bit
    // palette are 1200 bits, 150 bytes, so a stride of 151.
    size_t stride = (size_t(width) * channels * depth + 7) / 8 + 1;
    std::vector<uint8_t> raw(stride * height);
    uLongf size = uLongf(raw.size());
    // The data must inflate to exactly the size the header implies; too little or too much gives
    // the empty result.
    if (uncompress(raw.data(), &size, deflated.data(), uLong(deflated.size())) != Z_OK || size != raw.size()) return {};
    std::vector<int> filters;
    for (uint32_t y = 0; y < height; ++y) filters.push_back(raw[y * stride]);
    return filters;
}

// Steps through the chunks as RowFilters does. An empty file counts as 0.
int ImageDataChunks(const std::vector<uint8_t>& file) {
    int n = 0;
    for (size_t pos = 8; pos + 12 <= file.size();) {
        uint32_t length = uint32_t(file[pos]) << 24 | uint32_t(file[pos + 1]) << 16 | uint32_t(file[pos + 2]) << 8 | file[pos + 3];
        if (std::memcmp(&file[pos + 4], "IDAT", 4) == 0) ++n;
        pos += 12 + length;
    }
    return n;
}

class PngRewriteTest : public ::testing::Test {
protected:
    // The root is set only once the directory exists. TearDown runs even after a skip or a failure
    // here, and relies on an empty root to know there is nothing to remove.
    void SetUp() override {
        if (!fs::exists(kTool)) GTEST_SKIP() << "pngrewrite is not built";
        char pattern[] = "/tmp/tess-pngrewrite.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mRoot = pattern;
    }
    void TearDown() override {
        if (!mRoot.empty()) fs::remove_all(mRoot);
    }
    void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the tool is started.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Gives the status from the shell, which is not the plain exit code on POSIX; compare it only
    // with 0. The quotes keep paths with spaces whole.
    int Run(const fs::path& in, const fs::path& out) {
        std::string command = "'" + kTool + "' '" + in.string() + "' '" + out.string() + "' 2>/dev/null";
        return std::system(command.c_str());
    }
    fs::path mRoot;
};

TEST_F(PngRewriteTest, EveryLayoutKeepsItsPixelsWithUnfilteredRows) {
    // Large enough that its image data outgrows libpng's usual chunk.
    const int width = 300, height = 200;
    const Layout layouts[] = {
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false, false},
        {"RGB", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false, false},
        {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false, true},
        {"RGBA interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_ADAM7, false, false},
        {"palette with alphas", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, true, true},
        {"4-bit palette", PNG_COLOR_TYPE_PALETTE, 4, PNG_INTERLACE_NONE, true, false},
        {"16-bit grey", PNG_COLOR_TYPE_GRAY, 16, PNG_INTERLACE_NONE, false, false},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, false, false},
        {"16-bit RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 16, PNG_INTERLACE_NONE, false, false},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::vector<uint8_t> source = Encode(layout, width, height);
        // Makes sure the source really is split, so that the single chunk expected of the result
        // below is the tool's doing.
        EXPECT_GT(ImageDataChunks(source), 1);
        ASSERT_FALSE(source.empty());
        Write(mRoot / "in.png", source);
        ASSERT_EQ(Run(mRoot / "in.png", mRoot / "out.png"), 0);
        std::vector<uint8_t> rewritten = Read(mRoot / "out.png");

        plat::ImageData before, after;
        std::string error;
        ASSERT_TRUE(plat::DecodeImage(source.data(), source.size(), before, &error)) << error;
        ASSERT_TRUE(plat::DecodeImage(rewritten.data(), rewritten.size(), after, &error)) << error;
        EXPECT_EQ(after.width, width);
        EXPECT_EQ(after.height, height);
        // Compared as decoded pixels, so the tool may store another layout as long as the picture
        // stays the same.
        EXPECT_EQ(after.pixels, before.pixels);

        std::vector<int> filters = RowFilters(rewritten);
        // RowFilters gives nothing for an interlaced file, so the interlaced source too must come
        // out as one pass.
        ASSERT_EQ(filters.size(), size_t(height)) << "not one plain pass of rows";
        EXPECT_EQ(filters, std::vector<int>(height, 0));
        EXPECT_EQ(ImageDataChunks(rewritten), 1);
        // The two entries are in.png and out.png; both are overwritten for the next layout, so the
        // count holds on every round.
        EXPECT_EQ(std::distance(fs::directory_iterator(mRoot), fs::directory_iterator()), 2) << "a temporary file left";
    }
}

TEST_F(PngRewriteTest, BrokenInputFailsAndLeavesTheOutputAlone) {
    std::vector<uint8_t> good = Encode({"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, false, false}, 40, 30);
    // The first half keeps the signature but loses the end chunk.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> damaged = good;
    damaged[damaged.size() / 2] ^= 0x5a;  // inside the image data: its checksum no longer matches
    const std::pair<const char*, std::vector<uint8_t>> inputs[] = {
        {"not a picture", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated", truncated},
        {"damaged", damaged},
    };
    for (const auto& [name, bytes] : inputs) {
        SCOPED_TRACE(name);
        Write(mRoot / "in.png", bytes);
        // Put down afresh for each input, so the check below sees what this run did to an output
        // that already existed.
        Write(mRoot / "out.png", {'o', 'l', 'd'});
        EXPECT_NE(Run(mRoot / "in.png", mRoot / "out.png"), 0);
        EXPECT_EQ(Read(mRoot / "out.png"), (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(std::distance(fs::directory_iterator(mRoot), fs::directory_iterator()), 2) << "a temporary file left";
    }
    // An input that does not exist has to be reported as a failure as well.
    EXPECT_NE(Run(mRoot / "missing.png", mRoot / "out.png"), 0);
}

}  // namespace
