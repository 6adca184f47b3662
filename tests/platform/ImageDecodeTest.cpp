/*
 * Decodes small pictures of each supported format from memory and compares them pixel by pixel
 * with what was put in. The fixture functions build encoded bytes with the expected picture, and
 * the same lists serve the tests for correct decoding, truncation and random damage, while some
 * tests pick single fixtures by index and patch their headers. A failed decode must leave an empty
 * picture and, where a message is asked for, an error text. The last part builds PNG files chunk
 * by chunk to hold the plain PNG reader against libpng, which handles what the plain reader
 * refuses.
 */
#include "platform/ImageFile.h"

#include "platform/FileSystem.h"
#include "platform/HeapUse.h"
#include "platform/FileTestSupport.h"
#include "platform/ImageFixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <random>

using namespace imagetest;
using plat::ImageData;

namespace {

struct Fixture {
    std::string name;
    std::vector<uint8_t> bytes;
    ImageData expected;
    // How many bytes at the end the decoder may do without (a GIF's trailer,
    // the padding of a BMP's last row).
    size_t optionalTail = 0;
};

// The result of DecodeImage is dropped here, so callers recognise a failure by a width of 0.
ImageData Decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
    ImageData img;
    plat::DecodeImage(bytes.data(), bytes.size(), img, error);
    return img;
}

// Gives the expected picture for layouts that store no alpha.
ImageData Opaque(ImageData img) {
    for (uint32_t& p : img.pixels) p |= 0xff000000;
    return img;
}

ImageData FromPixels(int w, int h, std::vector<uint32_t> pixels) {
    ImageData img;
    img.width = w;
    img.height = h;
    img.pixels = std::move(pixels);
    return img;
}

// Goes through a temporary file because the writers take a path. The function pointer lets one
// helper serve both WritePNG and WriteBMP.
std::vector<uint8_t> EncodedBy(bool (*write)(const std::string&, const ImageData&), const ImageData& img) {
    filetest::TempFolder dir;
    EXPECT_TRUE(write(dir / "out", img));
    return filetest::ReadBytes(dir / "out");
}

std::vector<uint8_t> Jpeg(const ImageData& img, int quality) {
    filetest::TempFolder dir;
    EXPECT_TRUE(plat::WriteJPEG(dir / "out.jpg", img, quality));
    return filetest::ReadBytes(dir / "out.jpg");
}

std::vector<Fixture> PngFixtures() {
    std::vector<Fixture> out;
    {   // Palette with partly transparent entries.
        // The transparency list covers only the first two of three palette entries, so the third
        // stays opaque at 255. Entry 0 has alpha 0 but keeps its colour 10, 20, 30.
        PngRecipe s{4, 2, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1, 2, 1, 2, 2, 0, 0}, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, {0, 128}};
        out.push_back({"png palette + tRNS", MakePng(s),
                       FromPixels(4, 2, {Argb(0, 10, 20, 30), Argb(128, 40, 50, 60), Argb(255, 70, 80, 90), Argb(128, 40, 50, 60),
                                         Argb(255, 70, 80, 90), Argb(255, 70, 80, 90), Argb(0, 10, 20, 30), Argb(0, 10, 20, 30)})});
    }
    {
        // HugeClaimedSizesAreRefused takes this fixture by its index 1, so its place in the list
        // matters.
        PngRecipe s{3, 2, PNG_COLOR_TYPE_GRAY, 8, false, {0, 100, 255, 7, 8, 9}, {}, {}};
        out.push_back({"png grey 8", MakePng(s),
                       FromPixels(3, 2, {Argb(255, 0, 0, 0), Argb(255, 100, 100, 100), Argb(255, 255, 255, 255),
                                         Argb(255, 7, 7, 7), Argb(255, 8, 8, 8), Argb(255, 9, 9, 9)})});
    }
    {
        // Of each 16-bit value the upper byte is kept: alpha 0x4001 becomes 0x40. The second
        // pixel's grey 0xff00 must give 0xff, where scaling by 257 would give 254.
        PngRecipe s{2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {0x80, 0xff, 0x40, 0x01, 0xff, 0x00, 0x00, 0x00}, {}, {}};
        out.push_back({"png grey + alpha 16", MakePng(s), FromPixels(2, 1, {Argb(0x40, 0x80, 0x80, 0x80), Argb(0, 0xff, 0xff, 0xff)})});
    }
    {
        // Nine is one more than the 8-pixel block of PNG interlacing, so the right and lower edges
        // hold incomplete blocks.
        ImageData img = Pattern(9, 9, false);
        PngRecipe s{9, 9, PNG_COLOR_TYPE_RGB, 8, true, {}, {}, {}};
        for (uint32_t p : img.pixels) s.rows.insert(s.rows.end(), {uint8_t(R(p)), uint8_t(G(p)), uint8_t(B(p))});
        out.push_back({"png rgb interlaced", MakePng(s), img});
    }
    ImageData rgba = Pattern(7, 5, true);
    out.push_back({"png rgba (our writer)", EncodedBy(plat::WritePNG, rgba), rgba});
    return out;
}

std::vector<Fixture> TgaFixtures() {
    ImageData colour = Pattern(6, 4, true), grey = Pattern(6, 4, false, true);
    // The names give image type and bits per pixel; types 10 and 11 are the run-length forms of 2
    // and 3. Descriptor bit 0x20 means top-down and 0x10 right-to-left, yet the expected picture
    // is the same, so the decoder has to undo both. Later tests take entries 0 and 3 by index.
    return {
        {"tga 2/24 bottom-up", MakeTga(colour, 2, 24, 0), Opaque(colour)},
        {"tga 2/32 top-down", MakeTga(colour, 2, 32, 0x20), colour},
        {"tga 2/32 right-to-left", MakeTga(colour, 2, 32, 0x10), colour},
        {"tga 10/24 rle", MakeTga(colour, 10, 24, 0x20), Opaque(colour)},
        {"tga 10/32 rle bottom-up", MakeTga(colour, 10, 32, 0), colour},
        {"tga 3/8 grey", MakeTga(grey, 3, 8, 0), grey},
        {"tga 11/8 grey rle", MakeTga(grey, 11, 8, 0x20), grey},
    };
}

std::vector<Fixture> BmpFixtures() {
    // Rows are padded to 4 bytes. Three pixels of 24 bits take 9 bytes and get 3 more, which is
    // the optional tail below; three 8-bit pixels get 1, and 32-bit rows need none.
    ImageData odd = Pattern(3, 4, true), wide = Pattern(8, 3, true);
    ImageData few = FromPixels(3, 2, {Argb(255, 1, 2, 3), Argb(255, 200, 100, 50), Argb(255, 1, 2, 3),
                                      Argb(255, 9, 9, 9), Argb(255, 200, 100, 50), Argb(255, 0, 0, 0)});
    ImageData noAlpha = wide;
    // Many writers leave the fourth byte zero, so a picture whose alpha is zero throughout is
    // taken as opaque and not as invisible.
    for (uint32_t& p : noAlpha.pixels) p &= 0xffffff;
    // Entries 2 and 5 are used by index in the tests on header sizes and unsupported data.
    return {
        {"bmp 24 bottom-up, padded rows", MakeBmp(odd, 24, false), Opaque(odd), 3},
        {"bmp 24 top-down", MakeBmp(odd, 24, true), Opaque(odd), 3},
        {"bmp 32 with alpha", MakeBmp(wide, 32, false), wide},
        {"bmp 32 alpha all zero is opaque", MakeBmp(noAlpha, 32, true), Opaque(noAlpha)},
        {"bmp 32 bit masks", MakeBmp(wide, 32, false, true), Opaque(wide)},
        {"bmp 8 palette", MakeBmp(few, 8, false), few, 1},
        {"bmp 32 (our writer)", EncodedBy(plat::WriteBMP, wide), wide},
    };
}

std::vector<Fixture> GifFixtures() {
    const std::vector<uint32_t> colors = {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255), Argb(255, 9, 8, 7)};
    // A frame of 3 by 2 placed at (1, 1) on a screen of 5 by 4, with index 2 transparent. Its rows
    // 0 1 2 and 3 2 0 become red, green, clear and the fourth colour, clear, red; the screen
    // around them stays 0.
    GifFrame first{1, 1, 3, 2, false, 2, {0, 1, 2, 3, 2, 0}};
    // Covers the whole screen in green, so a decoder that went on to the second frame would give a
    // clearly different picture.
    GifFrame second{0, 0, 5, 4, false, -1, std::vector<uint8_t>(20, 1)};
    const uint32_t t = 0, r = colors[0], g = colors[1], k = colors[3];
    ImageData framed = FromPixels(5, 4, {t, t, t, t, t, t, r, g, t, t, t, k, t, r, t, t, t, t, t, t});
    // Eleven rows give each of the four GIF passes at least one: 0 and 8, then 4, then 2, 6 and
    // 10, then the odd rows. The indexes are listed here from top to bottom.
    GifFrame tall{0, 0, 2, 11, true, -1, {}};
    ImageData interlaced;
    interlaced.width = 2;
    interlaced.height = 11;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 2; ++x) {
            tall.indexes.push_back(uint8_t((y + x) % 4));
            interlaced.pixels.push_back(colors[size_t((y + x) % 4)]);
        }
    // Only the first frame has to be there.
    std::vector<uint8_t> both = MakeGif(5, 4, colors, {first, second});
    // The difference between the two files is the size of the second frame, and the 1 is the
    // trailer byte. All of this may be missing without harm to the first frame.
    size_t secondFrame = both.size() - MakeGif(5, 4, colors, {first}).size() + 1;
    return {
        {"gif first frame, transparent index, offset", both, framed, secondFrame},
        {"gif interlaced", MakeGif(2, 11, colors, {tall}), interlaced, 1},
    };
}

std::vector<Fixture> AllFixtures() {
    std::vector<Fixture> all;
    for (auto list : {PngFixtures(), TgaFixtures(), BmpFixtures(), GifFixtures()})
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

} // namespace

TEST(ImageDecode, EveryFormatAndLayout) {
    for (const Fixture& f : AllFixtures()) {
        SCOPED_TRACE(f.name);
        std::string error;
        ImageData img;
        ASSERT_TRUE(plat::DecodeImage(f.bytes.data(), f.bytes.size(), img, &error)) << error;
        EXPECT_EQ(img.width, f.expected.width);
        EXPECT_EQ(img.height, f.expected.height);
        EXPECT_EQ(img.pixels, f.expected.pixels);
    }
}

TEST(ImageDecode, JpegKeepsTheColoursWithinTolerance) {
    ImageData img = Pattern(16, 16, false);
    for (size_t i = 0; i < img.pixels.size(); ++i) // a smooth gradient
        img.pixels[i] = Argb(255, uint32_t(i % 16) * 8 + 40, uint32_t(i / 16) * 8 + 20, 128);
    ImageData back = Decode(Jpeg(img, 95));
    ASSERT_EQ(back.width, 16);
    ASSERT_EQ(back.height, 16);
    int worst = 0;
    for (size_t i = 0; i < img.pixels.size(); ++i) {
        EXPECT_EQ(A(back.pixels[i]), 255u);
        // Compares blue, green and red and keeps the largest difference; alpha is checked on its
        // own above.
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(int((img.pixels[i] >> shift) & 0xff) - int((back.pixels[i] >> shift) & 0xff)));
    }
    EXPECT_LE(worst, 24);
    // Lower quality makes a smaller file.
    EXPECT_LT(Jpeg(img, 20).size(), Jpeg(img, 95).size());
}

TEST(ImageDecode, TruncatedFilesGiveNone) {
    std::vector<Fixture> all = AllFixtures();
    // Only the bytes matter here, so the expected picture stays empty. With a tail of 0 even a
    // JPEG short of its last byte has to fail.
    all.push_back({"jpeg", Jpeg(Pattern(16, 16, false), 80), {}, 0});
    for (const Fixture& f : all) {
        SCOPED_TRACE(f.name);
        // Tries each length that lacks at least one needed byte. With a tail of 3 the longest cut
        // is 4 bytes short of the whole file.
        for (size_t len = 0; len + f.optionalTail < f.bytes.size(); ++len) {
            ImageData img;
            // Stale contents are put in first, so the checks below prove that a failure clears the
            // picture.
            img.width = 99;
            img.pixels.assign(3, 1);
            std::string error;
            // A separate copy ends where the cut is, so reading too far leaves the block and does
            // not quietly find the rest of the file.
            std::vector<uint8_t> cut(f.bytes.begin(), f.bytes.begin() + long(len));
            EXPECT_FALSE(plat::DecodeImage(cut.data(), cut.size(), img, &error)) << "length " << len;
            EXPECT_EQ(img.width, 0);
            EXPECT_TRUE(img.pixels.empty());
            EXPECT_FALSE(error.empty());
        }
    }
}

namespace {

// PNG and JPEG store the high byte first, while GIF, TGA and BMP store the low byte first, hence
// the two sets of helpers.
void PatchBig16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}
void PatchLittle16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void PatchLittle32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    PatchLittle16(b, at, v);
    PatchLittle16(b, at + 2, v >> 16);
}

} // namespace

// Headers that claim huge pictures are refused before anything is allocated.
TEST(ImageDecode, HugeClaimedSizesAreRefused) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    {   // PNG IHDR of 60000 x 60000, with its CRC mended.
        std::vector<uint8_t> b = PngFixtures()[1].bytes;
        // Width and height lie at 16 and 20, after the 8-byte signature and the chunk's length and
        // type. Each has 4 bytes, and 60000 fits in the lower two.
        for (size_t at : {16u, 20u}) {
            b[at] = 0;
            b[at + 1] = 0;
            PatchBig16(b, at + 2, 60000);
        }
        // The checksum covers the 4-byte type and 13 bytes of data. Left as it was, it could get
        // the file refused for the wrong reason.
        uint32_t crc = uint32_t(crc32(0, b.data() + 12, 17));
        for (int i = 0; i < 4; ++i) b[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        cases.push_back({"png", b});
    }
    {   // JPEG frame header of 65000 x 65000.
        std::vector<uint8_t> b = Jpeg(Pattern(8, 8, false), 80);
        for (size_t i = 2; i + 8 < b.size(); ++i)
            if (b[i] == 0xff && (b[i + 1] == 0xc0 || b[i + 1] == 0xc2)) {
                PatchBig16(b, i + 5, 65000);
                PatchBig16(b, i + 7, 65000);
                break;
            }
        cases.push_back({"jpeg", b});
    }
    {   // GIF screen and frame of 65535 x 65535.
        std::vector<uint8_t> b = GifFixtures()[1].bytes;
        PatchLittle16(b, 6, 65535);
        PatchLittle16(b, 8, 65535);
        // The frame descriptor follows 13 header bytes and a colour table of 8 entries with 3
        // bytes each, so at 37. The check below confirms it by the separator byte, since a wrong
        // offset would patch something else.
        size_t desc = 13 + 8 * 3;
        ASSERT_EQ(b[desc], 0x2c);
        PatchLittle16(b, desc + 5, 65535);
        PatchLittle16(b, desc + 7, 65535);
        cases.push_back({"gif", b});
    }
    for (uint32_t side : {65535u, 8192u}) { // the second fits the limit but not the data
        std::vector<uint8_t> b = TgaFixtures()[3].bytes;
        PatchLittle16(b, 12, side);
        PatchLittle16(b, 14, side);
        cases.push_back({"tga " + std::to_string(side), b});
    }
    // A negative height means top-down rows, so the decoder has to take its absolute value.
    // INT32_MIN has none in 32 bits and tests that step.
    for (int32_t h : {-100000, 100000, INT32_MIN}) {
        std::vector<uint8_t> b = BmpFixtures()[2].bytes;
        PatchLittle32(b, 18, 100000);
        PatchLittle32(b, 22, uint32_t(h));
        cases.push_back({"bmp " + std::to_string(h), b});
    }
    {
        std::vector<uint8_t> b = BmpFixtures()[2].bytes;
        PatchLittle32(b, 18, 0);
        cases.push_back({"bmp width 0", b});
    }
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::string error;
        ImageData img = Decode(bytes, &error);
        EXPECT_EQ(img.width, 0);
        EXPECT_TRUE(img.pixels.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(ImageDecode, UnknownAndUnsupportedData) {
    struct Case { const char* name; std::vector<uint8_t> bytes; };
    std::vector<uint8_t> jpegBmp = BmpFixtures()[5].bytes;
    // The compression field of a BMP lies at offset 30.
    PatchLittle32(jpegBmp, 30, 4); // a JPEG inside a BMP
    std::vector<uint8_t> rleMismatch = BmpFixtures()[5].bytes;
    PatchLittle32(rleMismatch, 30, 2); // 4-bit runs in an 8-bit file
    std::vector<uint8_t> mapless = TgaFixtures()[0].bytes;
    mapless[2] = 1; // colour-mapped without a map
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"bmp jpeg", jpegBmp},
        {"bmp rle of the wrong depth", rleMismatch},
        {"tga colour-mapped without a map", mapless},
    };
    for (const auto& c : cases) {
        // Each refusal must come with a message, even for empty input.
        std::string error;
        EXPECT_EQ(Decode(c.bytes, &error).width, 0) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// Older and smaller formats, byte by byte: a BMP of `bits` bits with its
// palette and data as given, bottom-up.
std::vector<uint8_t> SmallBmp(int w, int h, int bits, uint32_t compression, std::vector<uint32_t> palette,
                              std::vector<uint8_t> data) {
    std::vector<uint8_t> out = {'B', 'M'};
    // The pixels start after a 14-byte file header, a 40-byte info header and 4 bytes for each
    // palette entry: with two colours at 62.
    const uint32_t offBits = 14 + 40 + uint32_t(palette.size()) * 4;
    Put32(out, offBits + uint32_t(data.size()));
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, uint32_t(w));
    // A positive height marks the rows as bottom-up, so the data passed in begins with the lowest
    // row.
    Put32(out, uint32_t(h));
    Put16(out, 1);
    Put16(out, uint32_t(bits));
    Put32(out, compression);
    Put32(out, uint32_t(data.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, uint32_t(palette.size()));
    Put32(out, 0);
    // The fourth byte of a palette entry is written as 0, yet the expected colours are opaque: the
    // decoder must not read it as alpha.
    for (uint32_t p : palette) Put32(out, p & 0xffffff);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> SmallTga(int type, int w, int h, int bits, int descriptor, std::vector<uint8_t> map, int mapBits,
                              std::vector<uint8_t> data) {
    // An entry takes its bits rounded up to whole bytes, so 9 map bytes at 24 bits make 3 entries.
    // Without a map the divisor would be 0, hence the test on mapBits.
    int entries = mapBits ? int(map.size()) / ((mapBits + 7) / 8) : 0;
    std::vector<uint8_t> out = {0, uint8_t(entries ? 1 : 0), uint8_t(type), 0, 0};
    Put16(out, uint32_t(entries));
    out.push_back(uint8_t(mapBits));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, uint32_t(w));
    Put16(out, uint32_t(h));
    out.push_back(uint8_t(bits));
    out.push_back(uint8_t(descriptor));
    out.insert(out.end(), map.begin(), map.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(ImageDecode, PalettedSixteenBitAndRunLengthFormats) {
    const uint32_t k = Argb(255, 0, 0, 0), w = Argb(255, 255, 255, 255), r = Argb(255, 255, 0, 0),
                   g = Argb(255, 0, 255, 0), b = Argb(255, 0, 0, 255), t = 0;
    const std::vector<uint32_t> four = {k, w, r, g};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageData expected;
    };
    // In the 1-bit file the first byte's top bits 101 are the lower row, white black white, and
    // 010 the upper. In the 4-bit file the bytes 01 20 give indexes 0, 1, 2 and a spare half byte.
    // TGA map entries are stored blue first, so 0, 0, 255 is red. The run byte 0x82 has its top
    // bit set and repeats the next index 2 + 1 times.
    const Case cases[] = {
        // Rows bottom-up, each padded to 4 bytes.
        {"bmp 1 bit", SmallBmp(3, 2, 1, 0, {k, w}, {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0}),
         FromPixels(3, 2, {k, w, k, w, k, w})},
        {"bmp 4 bit", SmallBmp(3, 2, 4, 0, four, {0x01, 0x20, 0, 0, 0x32, 0x10, 0, 0}),
         FromPixels(3, 2, {g, r, w, k, w, r})},
        {"bmp 16 bit 5-5-5", SmallBmp(2, 1, 16, 0, {}, {0x00, 0x7c, 0x1f, 0x00}), FromPixels(2, 1, {r, b})},
        // A run of three, an end of line, a delta right by one, a raw run of
        // three (padded), the end: the skipped pixel stays transparent.
        {"bmp rle8", SmallBmp(4, 2, 8, 1, four, {3, 2, 0, 0, 0, 2, 1, 0, 0, 3, 1, 3, 0, 0, 0, 0, 1}),
         FromPixels(4, 2, {t, w, g, k, r, r, r, t})},
        {"bmp rle4", SmallBmp(4, 1, 4, 2, four, {4, 0x23, 0, 1}), FromPixels(4, 1, {r, g, r, g})},
        // Indexes into a 24-bit map, top-down.
        {"tga 1 colour-mapped", SmallTga(1, 2, 2, 8, 0x20, {0, 0, 255, 255, 0, 0, 0, 255, 0}, 24, {0, 1, 2, 0}),
         FromPixels(2, 2, {r, b, g, r})},
        {"tga 9 colour-mapped rle", SmallTga(9, 3, 1, 8, 0x20, {0, 0, 255, 255, 0, 0}, 24, {0x82, 1}),
         FromPixels(3, 1, {b, b, b})},
        // 16 bits with one alpha bit: the first pixel is transparent.
        {"tga 2 16 bit", SmallTga(2, 2, 1, 16, 0x21, {}, 0, {0x00, 0x7c, 0x1f, 0x80}),
         FromPixels(2, 1, {Argb(0, 255, 0, 0), b})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ImageData img = Decode(c.bytes, &error);
        // Success has to leave the error text empty, not just return a picture.
        EXPECT_EQ(error, "");
        EXPECT_EQ(img.width, c.expected.width);
        EXPECT_EQ(img.height, c.expected.height);
        EXPECT_EQ(img.pixels, c.expected.pixels);
    }
}

// Damaged files decode or fail, but never crash or claim pixels they lack.
TEST(ImageDecode, DamagedFilesNeverCrash) {
    std::vector<Fixture> all = AllFixtures();
    all.push_back({"jpeg", Jpeg(Pattern(16, 16, false), 80), {}, 0});
    // The seed does not change, so each run damages the same bits and a failure can be repeated.
    std::mt19937 rng(1234);
    for (const Fixture& f : all) {
        SCOPED_TRACE(f.name);
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> b = f.bytes;
            int flips = 1 + int(rng() % 4);
            // Two flips may hit the same bit and cancel out, and some damage does not matter to a
            // decoder. So the test does not demand a failure, only a consistent result.
            for (int i = 0; i < flips; ++i) b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
            ImageData img = Decode(b);
            // Holds after a failure as well, since an empty picture has 0 pixels and a size of 0
            // by 0.
            EXPECT_EQ(img.pixels.size(), size_t(img.width) * size_t(img.height));
            EXPECT_LE(int64_t(img.width) * img.height, plat::kMaxImagePixels);
        }
    }
}

namespace {

// A PNG put together chunk by chunk: the rows' bytes (each led by its filter
// byte) deflated and cut into IDAT chunks of the given sizes (the rest in
// the last), checksums computed unless a test spoils them.
struct PlainPng {
    // The defaults describe 5 by 4 pixels with 4 channels, so raw has to hold 4 rows of 1 + 20
    // bytes. Nothing checks that raw fits the size, which lets a test leave out or add a row.
    int width = 5, height = 4, colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    std::vector<uint8_t> raw;
    std::vector<size_t> cuts;
    bool textChunk = false;
    std::vector<uint8_t> afterStream;  // appended to the deflated data
    bool end = true;
    size_t endLength = 0;

    static void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
        // The length, high byte first, counts only the body. The checksum further down also covers
        // the type, which is why start is taken after the length.
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(body.size() >> s));
        size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), body.begin(), body.end());
        uint32_t crc = uint32_t(crc32(0, out.data() + start, uInt(out.size() - start)));
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(crc >> s));
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        std::vector<uint8_t> header;
        for (int v : {width, height})
            for (int s = 24; s >= 0; s -= 8) header.push_back(uint8_t(uint32_t(v) >> s));
        // Eight bits a channel, then the colour type, then zeros for the compression and filter
        // methods and for no interlacing.
        header.insert(header.end(), {8, uint8_t(colorType), 0, 0, 0});
        Chunk(out, "IHDR", header);
        if (textChunk) Chunk(out, "tEXt", {'T', 'i', 't', 'l', 'e', 0, 'x'});
        // compressBound gives the largest size the packed data can have. compress2 takes that room
        // in n and puts the real size there, to which the vector is then cut.
        std::vector<uint8_t> deflated(compressBound(uLong(raw.size())));
        uLongf n = uLongf(deflated.size());
        EXPECT_EQ(compress2(deflated.data(), &n, raw.data(), uLong(raw.size()), 6), Z_OK);
        deflated.resize(n);
        deflated.insert(deflated.end(), afterStream.begin(), afterStream.end());
        size_t at = 0;
        for (size_t cut : cuts) {
            // Limits a cut to what is left, so too large a size gives a short or empty chunk and
            // does not run past the data.
            cut = std::min(cut, deflated.size() - at);
            Chunk(out, "IDAT", std::vector<uint8_t>(deflated.begin() + long(at), deflated.begin() + long(at + cut)));
            at += cut;
        }
        // Written even when cuts is empty or has used up all the data, so the file has at least
        // one IDAT chunk.
        Chunk(out, "IDAT", std::vector<uint8_t>(deflated.begin() + long(at), deflated.end()));
        if (end) Chunk(out, "IEND", std::vector<uint8_t>(endLength, 0));
        return out;
    }
};

// Filtered rows of varied bytes: every filter in turn, starting with `first`.
std::vector<uint8_t> VariedRows(int width, int height, int channels, int first, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        // PNG has five row filters, 0 to 4. Trying each as the first also puts each on the top
        // row, where there is no row above to predict from.
        raw.push_back(uint8_t((first + y) % 5));
        // Bytes of 255 are made more frequent, so the sums in the filters often pass 255 and have
        // to wrap.
        for (int i = 0; i < width * channels; ++i) raw.push_back(uint8_t(rng() % 7 == 0 ? 255 : rng()));
    }
    return raw;
}

struct Outcome {
    bool ok;
    ImageData image;
    std::string error;
};

Outcome DecodeBytes(const std::vector<uint8_t>& bytes) {
    Outcome o;
    o.ok = plat::DecodeImage(bytes.data(), bytes.size(), o.image, &o.error);
    return o;
}

} // namespace

// Files the plain reader takes give libpng's pixels exactly: libpng reads
// the same file with an extra text chunk, which the plain reader leaves to it.
TEST(ImageDecode, PlainPngsGiveLibpngsPixels) {
    int cases = 0;
    for (int colorType : {PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_RGB})
        for (int width : {1, 3, 4, 5, 8, 13, 64})
            for (int first = 0; first < 5; ++first) {
                SCOPED_TRACE("colour type " + std::to_string(colorType) + ", width " + std::to_string(width) +
                             ", first filter " + std::to_string(first));
                PlainPng png;
                png.width = width;
                png.height = 12;
                png.colorType = colorType;
                // The counter also serves as the seed, so each combination gets other bytes, and
                // the trace with its width and filter names the one that failed.
                png.raw = VariedRows(width, 12, colorType == PNG_COLOR_TYPE_RGB ? 3 : 4, first, uint32_t(++cases));
                // The first chunk holds a single byte, which splits even the two-byte header of
                // the deflated data.
                if (first == 1) png.cuts = {1, 0, 5};  // several IDAT chunks, one empty
                std::vector<uint8_t> plain = png.Bytes();
                png.textChunk = true;
                Outcome byLibpng = DecodeBytes(png.Bytes());
                ASSERT_TRUE(byLibpng.ok) << byLibpng.error;
                ImageData image;
                // Calls the plain reader directly. Through DecodeImage a refusal would go
                // unnoticed, because libpng would then give the same pixels.
                ASSERT_TRUE(plat::codec::DecodePlainPng(plain.data(), plain.size(), image));
                EXPECT_EQ(image.width, width);
                EXPECT_EQ(image.height, 12);
                EXPECT_EQ(image.pixels, byLibpng.image.pixels);
                EXPECT_GE(image.pixels.capacity(), image.pixels.size() + 1) << "no room for the guard word";
            }
    // Unfiltered rows are the pixels themselves.
    PlainPng png;
    png.width = 2;
    png.height = 1;
    // The leading 0 is the filter byte for an unfiltered row. The bytes 1, 2, 3, 4 are red, green,
    // blue and alpha, so the pixel is Argb(4, 1, 2, 3).
    png.raw = {0, 1, 2, 3, 4, 250, 251, 252, 253};
    ImageData image = Decode(png.Bytes());
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{Argb(4, 1, 2, 3), Argb(253, 250, 251, 252)}));
    png.colorType = PNG_COLOR_TYPE_RGB;
    png.raw = {0, 1, 2, 3, 250, 251, 252};
    EXPECT_EQ(Decode(png.Bytes()).pixels, (std::vector<uint32_t>{Argb(255, 1, 2, 3), Argb(255, 250, 251, 252)}));
}

// What the plain reader refuses reads as libpng reads it, errors included.
TEST(ImageDecode, PlainPngsItRefusesKeepLibpngsOutcome) {
    PlainPng base;
    base.raw = VariedRows(base.width, base.height, 4, 2, 99);
    struct Case {
        const char* name;
        std::function<void(PlainPng&)> change;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // A row has 21 bytes, so offset 42 is the filter byte of the third row, and 21 bytes more or
    // less are one whole row. In the file the first IDAT chunk starts at 33, after 8 bytes of
    // signature and 25 of header chunk. Changes act on the parts before the file is built, spoils
    // on its finished bytes.
    const Case cases[] = {
        {"a filter that does not exist", [](PlainPng& p) { p.raw[(5 * 4 + 1) * 2] = 5; }, {}},
        {"a row short", [](PlainPng& p) { p.raw.resize(p.raw.size() - 21); }, {}},
        {"a row too many", [](PlainPng& p) { p.raw.resize(p.raw.size() + 21, 0); }, {}},
        {"bytes after the deflated data", [](PlainPng& p) { p.afterStream = {1, 2, 3}; }, {}},
        {"no end chunk", [](PlainPng& p) { p.end = false; }, {}},
        {"an end chunk with a body", [](PlainPng& p) { p.endLength = 4; }, {}},
        {"a wrong image data checksum", {}, [](std::vector<uint8_t>& b) { b[33 + 8 + 3] ^= 0x10; }},
        {"a wrong deflate checksum", {}, [](std::vector<uint8_t>& b) {
             // Counts back from the end over the 12-byte end chunk and the chunk checksum to the 4
             // bytes that close the deflated data.
             size_t adler = b.size() - 12 - 4 - 4;  // the last IDAT's last 4 bytes
             b[adler] ^= 1;
             uint32_t length = uint32_t(b[33]) << 24 | uint32_t(b[34]) << 16 | uint32_t(b[35]) << 8 | b[36];
             // The chunk's own checksum is computed again over type and body, so only the inner
             // one is wrong. This works because cuts is empty and there is a single IDAT chunk.
             uint32_t crc = uint32_t(crc32(0, b.data() + 37, length + 4));
             for (int s = 0; s < 4; ++s) b[37 + 4 + length + size_t(s)] = uint8_t(crc >> (24 - 8 * s));
         }},
        {"a wrong header checksum", {}, [](std::vector<uint8_t>& b) { b[29] ^= 1; }},
        {"cut inside the image data", {}, [](std::vector<uint8_t>& b) { b.resize(50); }},
        {"16 bits a channel", {}, [](std::vector<uint8_t>& b) {
             b[24] = 16;
             // The header checksum is made to match again, so the depth alone decides.
             uint32_t crc = uint32_t(crc32(0, b.data() + 12, 17));
             for (int s = 0; s < 4; ++s) b[29 + size_t(s)] = uint8_t(crc >> (24 - 8 * s));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainPng png = base;
        if (c.change) c.change(png);
        std::vector<uint8_t> plain = png.Bytes();
        png.textChunk = true;
        std::vector<uint8_t> withText = png.Bytes();
        if (c.spoil) {
            c.spoil(plain);
            // The same damage, shifted past the 19-byte text chunk where it lies behind the header.
            std::vector<uint8_t> text(withText.begin() + 33, withText.begin() + 33 + 19);
            // The text chunk is 12 bytes of framing and 7 of body. It is lifted from the undamaged
            // file and set into the damaged one, so both files carry the same damage.
            withText = plain;
            withText.insert(withText.begin() + 33, text.begin(), text.end());
        }
        ImageData image;
        // A marker value: the plain reader may write to the picture only once it accepts the whole
        // file.
        image.width = 77;
        EXPECT_FALSE(plat::codec::DecodePlainPng(plain.data(), plain.size(), image));
        EXPECT_EQ(image.width, 77) << "touched what it refused";
        Outcome a = DecodeBytes(plain), b = DecodeBytes(withText);
        // The test does not say whether libpng accepts the file, only that going through the plain
        // reader first changes neither the result nor the message.
        EXPECT_EQ(a.ok, b.ok);
        EXPECT_EQ(a.error, b.error);
        EXPECT_EQ(a.image.pixels, b.image.pixels);
    }
}

// Backing a block's pages ahead is only a hint: any block, aligned or not,
// small or not, keeps what is written into it.
TEST(HeapUse, BackingPagesAheadKeepsTheBlockUsable) {
    for (size_t bytes : {size_t(1), size_t(4095), size_t(4096 * 3 + 17), size_t(1) << 20}) {
        // Starting 3 bytes into the vector gives an address that is not page-aligned. The sizes
        // run from a single byte through just under 4096 to one mebibyte.
        std::vector<uint8_t> block(bytes + 3, 7);
        plat::BackPagesNow(block.data() + 3, bytes);
        // Compares the whole vector, including the 3 bytes before the block, so neither the block
        // nor what precedes it may change.
        EXPECT_EQ(block, std::vector<uint8_t>(bytes + 3, 7)) << bytes;
        std::fill(block.begin(), block.end(), uint8_t(9));
        EXPECT_EQ(block.back(), 9);
    }
}
