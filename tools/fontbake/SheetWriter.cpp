/*
 * Writes a coverage sheet as an RGBA PNG with libpng. WriteCoverageSheet opens a temporary file
 * beside the target, makes the libpng structures and the row buffer, and hands them to WriteRows,
 * which makes the calls that may jump. Only a file that was written and closed without error is
 * renamed over the target; otherwise it is removed and error is set.
 */
#include "SheetWriter.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

// libpng reports errors by longjmp, so this keeps no state of its own.
bool WriteRows(png_structp png, png_infop info, FILE* file, int width, int height,
               const std::vector<uint8_t>& coverage, std::vector<uint8_t>& row) {
    // An error in any libpng call below comes back here with a nonzero value. The row buffer
    // belongs to the caller, so the jump passes over no destructor.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &row[size_t(x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = coverage[size_t(y) * width + x];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool WriteCoverageSheet(const std::string& path, int width, int height, const std::vector<uint8_t>& coverage,
                        std::string& error) {
    std::string temp = path + ".tmp" + std::to_string(getpid());
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        error = "cannot create " + temp;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(width) * 4);
    bool ok = png && info && WriteRows(png, info, file, width, height, coverage, row);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose stands first so that it runs even after a failure; its own result counts because the
    // last buffered bytes may only be written here.
    ok = std::fclose(file) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot write " + path;
        return false;
    }
    return true;
}
