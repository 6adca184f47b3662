// A bitmap-font descriptor read as the display reads one, with no display:
// layer images are read from the scratch game folder for their size (the
// seeds name "sheet.png", made here once).
#include "fuzz/FuzzTarget.h"

#include "display/FontData.h"
#include "platform/ImageFile.h"

TESS_FUZZ_TARGET(font_descriptor) {
    static const bool sheet = [] {
        plat::ImageData image;
        image.width = 512;
        image.height = 256;
        image.pixels.assign(size_t(image.width) * size_t(image.height), 0);
        FuzzWriteFile(FuzzGameFolder() + "/fonts/fuzz.txt", nullptr, 0);
        return plat::WritePNG(FuzzGameFolder() + "/fonts/sheet.png", image);
    }();
    FuzzCheck(sheet, "the font sheet is written");
    FuzzWriteFile(FuzzGameFolder() + "/fonts/fuzz.txt", data, size);
    auto* font = new FontData();
    font->AddRef();
    font->Load(nullptr, "fonts/fuzz.txt");
    font->Release();
}
