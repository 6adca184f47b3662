/*
 * Tests finding and reading images by name, and writing them to disk. The ImageNames fixture fills
 * a temporary game folder with plain pictures whose red level identifies the file, so one number
 * tells which of several candidates a lookup chose. The game folder and the mounted pak are set
 * through free functions and outlive a fixture object, so TearDown resets both. The ImageWrite
 * tests use a folder of their own and check the written bytes, or decode the file again and
 * compare pixels.
 */
#include "platform/ImageFile.h"

#include "platform/FileSystem.h"
#include "platform/FileTestSupport.h"
#include "platform/ImageFixtures.h"
#include "platform/TestZip.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace imagetest;
using filetest::TempFolder;
using filetest::WriteBytes;
using plat::ImageData;

namespace {

ImageData Solid(int w, int h, uint32_t argb) {
    ImageData img;
    img.width = w;
    img.height = h;
    img.pixels.assign(size_t(w) * size_t(h), argb);
    return img;
}


// A game folder of images told apart by their colour.
class ImageNames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::SetGameFolder(mGame.Path().string()));
        // The red level numbers the files: a lookup of images/both that gives 1 has read the .png,
        // one that gives 2 the .bmp beside it.
        Put("images/both.png", Solid(2, 2, Argb(255, 1, 0, 0)));
        Put("images/both.bmp", Solid(2, 2, Argb(255, 2, 0, 0)));
        Put("images/tga_bmp.tga", Solid(2, 2, Argb(255, 3, 0, 0)));
        Put("images/tga_bmp.bmp", Solid(2, 2, Argb(255, 4, 0, 0)));
        Put("images/only.bmp", Solid(2, 2, Argb(255, 5, 0, 0)));
        Put("images/v1.2/tree.png", Solid(2, 2, Argb(255, 6, 0, 0)));
        // Put writes this one as BMP. With no extension to go by, the reader can only tell the
        // format from the content.
        Put("images/noext", Solid(2, 2, Argb(255, 7, 0, 0)));
        WriteBytes(mGame / "images/broken.png", "not a png");
    }
    // A test may have mounted a pak that lies in mGame. Left mounted, it would go on answering
    // lookups in later tests after the folder is gone.
    void TearDown() override {
        EXPECT_TRUE(plat::UnmountAll());
        plat::SetGameFolder("");
    }
    // Written by extension: PNG, TGA, or BMP for anything else.
    void Put(const std::string& path, const ImageData& img) {
        std::filesystem::create_directories(std::filesystem::path(mGame / path).parent_path());
        // A failed ASSERT_TRUE leaves only Put, not the test that called it: the failure is
        // recorded and the caller runs on.
        if (path.ends_with(".png")) ASSERT_TRUE(plat::WritePNG(mGame / path, img));
        else if (path.ends_with(".tga")) WriteBytes(mGame / path, MakeTga(img, 2, 32, 0));
        else ASSERT_TRUE(plat::WriteBMP(mGame / path, img));
    }
    // Gives the red level of the first pixel, or -1 when the read fails. No level is negative, so
    // -1 can stand in the case table as "must not be readable".
    int RedOf(const std::string& name, bool alpha = false) {
        ImageData img;
        std::string error;
        if (!plat::ReadImage(name, img, alpha, &error)) return -1;
        return int(R(img.pixels[0]));
    }

    TempFolder mGame;
};

} // namespace

TEST_F(ImageNames, ExtensionsAreTriedInOrder) {
    struct Case { const char* name; int red; };
    const Case cases[] = {
        {"images/both", 1},          // .png before .bmp
        {"images/tga_bmp", 3},       // .tga before .bmp
        {"images/only", 5},
        {"images\\only", 5},
        {"/images/only", 5},
        {"images/both.bmp", 2},      // a named extension is taken as it is
        {"images/BOTH.BMP", -1},     // names are case-sensitive
        {"images/v1.2/tree", 6},     // a dot in a folder name is no extension
        {"images/noext", 7},         // an existing file without extension
        {"images/only.png", -1},     // a named extension is not replaced
        {"images/missing", -1},
        {"images/broken", -1},       // found, but unreadable: no fallback to others
        {"../images/only", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(RedOf(c.name), c.red) << c.name;
    EXPECT_EQ(plat::FindImageFile("images/both"), "images/both.png");
    EXPECT_EQ(plat::FindImageFile("images/missing"), "");
    ImageData img;
    std::string error;
    EXPECT_FALSE(plat::ReadImage("images/broken", img, true, &error));
    // The message has to name the file that was chosen, extension included, although the caller
    // gave the name without one.
    EXPECT_NE(error.find("images/broken.png"), std::string::npos) << error;
}

// An image extension is dropped, so the alpha picture may be of another type than the colour
// picture: tree.jpg leads to _tree, which a lookup can then find as _tree.png. An extension that
// is not an image's, such as .dat, counts as part of the name and stays. The separators are kept
// as they were written.
TEST(AlphaImageName, UnderscoreBeforeTheFileName) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"images/tree", "images/_tree"},
        {"images/tree.jpg", "images/_tree"},
        {"images\\tree.PNG", "images\\_tree"},
        {"tree", "_tree"},
        {"images/v1.2/tree", "images/v1.2/_tree"},
        {"images/tree.dat", "images/_tree.dat"},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::AlphaImageName(c.in), c.out) << c.in;
}

TEST_F(ImageNames, SeparateAlphaImage) {
    ImageData colour = Pattern(4, 3, false);
    // JPEG holds no alpha, so any alpha other than 255 in the result must have come from the _leaf
    // picture.
    ASSERT_TRUE(plat::WriteJPEG(mGame / "images/leaf.jpg", colour, 100));
    ImageData mask = Pattern(4, 3, true);
    for (uint32_t& p : mask.pixels) p = Argb(255, A(p), A(p), A(p)); // grey: alpha as brightness
    ASSERT_TRUE(plat::WritePNG(mGame / "images/_leaf.png", mask));
    Put("images/odd.png", Solid(3, 3, Argb(255, 9, 9, 9)));
    Put("images/_odd.png", Solid(2, 2, Argb(255, 0, 0, 0))); // wrong size: left out

    for (const char* name : {"images/leaf", "images/leaf.jpg"}) {
        SCOPED_TRACE(name);
        ImageData with, without;
        ASSERT_TRUE(plat::ReadImage(name, with, true));
        ASSERT_TRUE(plat::ReadImage(name, without, false));
        ASSERT_EQ(with.pixels.size(), mask.pixels.size());
        for (size_t i = 0; i < with.pixels.size(); ++i) {
            EXPECT_EQ(A(with.pixels[i]), R(mask.pixels[i])) << i;
            // The colour is compared with a read that skips the alpha picture, not with the
            // pattern itself, because JPEG changes colours a little even at quality 100.
            EXPECT_EQ(with.pixels[i] & 0xffffff, without.pixels[i] & 0xffffff) << i;
            EXPECT_EQ(A(without.pixels[i]), 255u) << i;
        }
    }
    ImageData odd;
    ASSERT_TRUE(plat::ReadImage("images/odd", odd, true));
    // The black 2 x 2 mask would make pixels of the 3 x 3 picture transparent if it were applied.
    // The read succeeds all the same and keeps alpha 255.
    EXPECT_EQ(odd.pixels, Solid(3, 3, Argb(255, 9, 9, 9)).pixels);
}

TEST_F(ImageNames, ImagesComeFromThePakFirst) {
    std::vector<uint8_t> png;
    {
        // The PNG goes through a folder outside the game folder, so that the pak is the one place
        // where red 99 can be found.
        TempFolder tmp;
        ASSERT_TRUE(plat::WritePNG(tmp / "p.png", Solid(2, 2, Argb(255, 99, 0, 0))));
        png = filetest::ReadBytes(tmp / "p.png");
    }
    testzip::ZipBuilder zip;
    zip.Add("images/only.png", std::string(png.begin(), png.end()), true);
    WriteBytes(mGame / "main.pak", zip.Bytes());
    ASSERT_TRUE(plat::MountPak("main.pak"));
    EXPECT_EQ(RedOf("images/only"), 99); // the pak's .png before the folder's .bmp
    // A name the pak does not hold still comes from the folder.
    EXPECT_EQ(RedOf("images/both"), 1);
}

TEST(ImageWrite, BmpLayoutByteForByte) {
    TempFolder dir;
    ImageData img;
    img.width = 2;
    img.height = 2;
    // Pixels are 0xAARRGGBB numbers, stored low byte first: 0x80112233 must appear in the file as
    // 33 22 11 80.
    img.pixels = {0x80112233, 0xff445566, 0x00778899, 0x7faabbcc}; // top row first
    ASSERT_TRUE(plat::WriteBMP(dir / "w.bmp", img));
    std::vector<uint8_t> b = filetest::ReadBytes(dir / "w.bmp");
    const std::vector<uint8_t> header = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,            // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, // info header
        16, 0, 0, 0, 0x13, 0x0b, 0, 0, 0x13, 0x0b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // 54 header bytes and 2 * 2 * 4 = 16 pixel bytes make 70. This has to stop the test on a
    // mismatch, since the ranges below would run past the end of a shorter file.
    ASSERT_EQ(b.size(), 70u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 54), header);
    const std::vector<uint8_t> pixels = {0x99, 0x88, 0x77, 0x00, 0xcc, 0xbb, 0xaa, 0x7f,  // bottom row first
                                         0x33, 0x22, 0x11, 0x80, 0x66, 0x55, 0x44, 0xff};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.end()), pixels);
}

TEST(ImageWrite, ReplacesSafely) {
    TempFolder dir;
    const ImageData img = Pattern(3, 2, true);
    // A link planted at the target is replaced, not followed.
    WriteBytes(dir / "victim.txt", "keep me");
    std::filesystem::create_symlink(dir / "victim.txt", dir / "shot.png");
    ASSERT_TRUE(plat::WritePNG(dir / "shot.png", img));
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "shot.png"));
    EXPECT_EQ(filetest::ReadBytes(dir / "victim.txt"), std::vector<uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    // An existing file is replaced whole.
    WriteBytes(dir / "wall.bmp", std::string(10000, 'x'));
    ASSERT_TRUE(plat::WriteBMP(dir / "wall.bmp", img));
    // The 3 x 2 picture takes 54 + 24 = 78 bytes. Anything left of the 10000 old ones would show
    // in the size.
    EXPECT_EQ(std::filesystem::file_size(dir / "wall.bmp"), 54u + 3 * 2 * 4);
    for (const char* name : {"shot.png", "wall.bmp"}) {
        auto f = plat::OpenAbsolute(dir / name);
        ASSERT_NE(f, nullptr);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(plat::ReadWholeFile(*f, bytes));
        ImageData back;
        ASSERT_TRUE(plat::DecodeImage(bytes.data(), bytes.size(), back)) << name;
        EXPECT_EQ(back.pixels, img.pixels) << name;
    }
    // Failures leave nothing behind and the old file as it was.
    ImageData bad = img;
    // Five pixels are left for a 3 x 2 picture, so the size and the data no longer agree.
    bad.pixels.pop_back();
    // The name ends in .bmp although a PNG is written: what matters is that a good file already
    // stands there, which the failed write must leave alone.
    EXPECT_FALSE(plat::WritePNG(dir / "wall.bmp", bad));
    EXPECT_FALSE(plat::WriteJPEG(dir / "wall.bmp", ImageData(), 80));
    EXPECT_FALSE(plat::WriteBMP(dir / "missing/folder/x.bmp", img));
    // A folder bearing the target's name cannot be replaced by a file.
    std::filesystem::create_directory(dir / "taken.bmp");
    EXPECT_FALSE(plat::WriteBMP(dir / "taken.bmp", img));
    EXPECT_EQ(std::filesystem::file_size(dir / "wall.bmp"), 54u + 3 * 2 * 4);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    // A directory_iterator promises no order, so the names are sorted before they are compared. A
    // temporary file left by one of the failed writes would turn up as a fifth name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>({"shot.png", "taken.bmp", "victim.txt", "wall.bmp"}));
}
