// Hostile input costs memory and time in proportion to its size and never
// overflows the stack: nesting bounds, size bounds and image headers that
// claim more than their file can hold.
#include "fuzz/HeapMeter.h"

#include "data/Parser.h"
#include "platform/DescParser.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageFile.h"
#include "platform/VorbisStream.h"
#include "platform/XmlReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <zlib.h>

namespace {

// Paths are taken from the source folder, so the tests do not depend on the working directory.
std::vector<uint8_t> ReadSeed(const std::string& relative) {
    std::ifstream in(std::filesystem::path(TESS_SOURCE_DIR) / relative, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads a document to its end: the items delivered and the error, if any.
struct XmlOutcome {
    int items = 0;
    bool failed = false;
    std::string error;
    int line = 0;
};

// NextItem returns false both at the end of the document and on an error; HasFailed is what tells
// the two apart. The items delivered before an error stay counted.
XmlOutcome ReadXml(const std::string& text) {
    plat::XmlReader reader;
    reader.OpenMemory(text, "hostile.xml");
    XmlOutcome outcome;
    plat::XmlItem item;
    while (reader.NextItem(item)) ++outcome.items;
    outcome.failed = reader.HasFailed();
    outcome.error = reader.GetErrorText();
    outcome.line = reader.GetLineNumber();
    return outcome;
}

// Nested(2) gives <a><a></a></a>: a well-formed document of 2 * depth tags, which the reader
// delivers as one item each.
std::string Nested(size_t depth, const std::string& name = "a") {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "<" + name + ">";
    for (size_t i = 0; i < depth; ++i) text += "</" + name + ">";
    return text;
}

TEST(HostileXml, NestingIsBoundedWithAClearError) {
    XmlOutcome allowed = ReadXml(Nested(plat::kMaxXmlDepth));
    EXPECT_FALSE(allowed.failed) << allowed.error;
    EXPECT_EQ(allowed.items, int(2 * plat::kMaxXmlDepth));

    // One level past the bound pins its exact place; 200000 levels would exhaust the stack of a
    // reader that recursed once per element.
    for (size_t depth : {plat::kMaxXmlDepth + 1, size_t(200000)}) {
        SCOPED_TRACE(depth);
        XmlOutcome deep = ReadXml(Nested(depth));
        EXPECT_TRUE(deep.failed);
        EXPECT_EQ(deep.error, "elements nested deeper than 256 levels");
        EXPECT_EQ(deep.items, int(plat::kMaxXmlDepth)); // the start tags before the bound
    }
}

TEST(HostileXml, MemoryGrowsWithTheFileNotWithDepthTimesItsLength) {
    // Long names nested near the bound: every item carries the path of its
    // parents, so a reader that ran ahead of its caller would hold a chunk's
    // worth of long paths at once.
    std::string text = Nested(250, std::string(400, 'n'));
    // The text is built before the Reset, so its own bytes belong to the base and only what the
    // reading adds is measured. It is 250 * (402 + 403) = 201250 bytes long, which puts the limit
    // at about 1.2 million bytes, while the path to the deepest element alone is about 100000.
    heapmeter::Reset();
    XmlOutcome outcome = ReadXml(text);
    // Taken before the checks, so that strings made for a failure message cannot raise the peak.
    size_t peak = heapmeter::PeakSinceReset();
    EXPECT_FALSE(outcome.failed) << outcome.error;
    EXPECT_LT(peak, 6 * text.size()) << "peak " << peak << " for a file of " << text.size();
}

TEST(HostileXml, TextAndAttributeSizesAreBounded) {
    struct Case {
        const char* what;
        std::string text;
        const char* error; // empty: read whole
    };
    // Both strings are one byte over their bound, and the cases at the bound are read whole, so
    // together they fix the limits exactly. In the case with pieces, 700000 + 1 + 400000 = 1100001
    // bytes pass 1048576 although neither run does alone: the bound holds for the joined text, not
    // for each piece.
    const std::string bigText(plat::kMaxXmlTextSize + 1, 'x');
    const std::string bigValue(plat::kMaxXmlAttributeSize + 1, 'v');
    const Case cases[] = {
        {"text at the bound", "<a>" + std::string(plat::kMaxXmlTextSize, 'x') + "</a>", ""},
        {"text past the bound", "<a><b/>" + bigText + "</a>", "text longer than 1048576 bytes"},
        {"text in pieces past the bound", "<a>" + std::string(700000, 'x') + "&amp;" + std::string(400000, 'y') + "</a>",
         "text longer than 1048576 bytes"},
        {"attribute at the bound", "<a v=\"" + std::string(plat::kMaxXmlAttributeSize, 'v') + "\"/>", ""},
        {"attribute past the bound", "<a><b v=\"" + bigValue + "\"/></a>", "attribute 'v' longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlOutcome outcome = ReadXml(c.text);
        // A failure is expected exactly when the case names an error text.
        EXPECT_EQ(outcome.failed, *c.error != 0);
        EXPECT_EQ(outcome.error, c.error);
    }
}

TEST(HostileXml, ADataFileReaderReportsTheBoundWithFileAndLine) {
    std::vector<std::string> messages;
    // The handler refers to the local messages, so it must be taken out before that vector goes
    // away. This is done ahead of the ASSERT, which can leave the test early.
    SetParseErrorHandler([&](const std::string& m) { messages.push_back(m); });
    Parser parser;
    EXPECT_EQ(parser.LoadFromMemory("<a>\n" + Nested(300), "deep.xml"), ParseResult::Failed);
    SetParseErrorHandler(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "elements nested deeper than 256 levels on Line 2 in File 'deep.xml'");
}

// A minimal descriptor reader: it stores list defines, so that later lines can refer to them, and
// accepts any other command without acting on it.
class CountingDescParser : public plat::DescParser {
public:
    bool HandleCommand(const plat::ListDataElement& params) override {
        ++mCommands;
        std::string word;
        GetStringValue(params[0], word);
        // Three parameters are the word Define itself, the name and the value.
        if (word == "Define" && params.size() == 3) {
            std::string name;
            GetStringValue(params[1], name);
            if (params[2]->mIsList) {
                auto value = std::make_unique<plat::ListDataElement>();
                // ResolveList builds the value that gets stored, with earlier defines put in place
                // of their names. This is where a short line can grow large, so its refusal is
                // passed on as a failed command.
                if (!ResolveList(static_cast<const plat::ListDataElement&>(*params[2]), *value)) return false;
                SetDefine(name, std::move(value));
            }
        }
        return true;
    }
    int mCommands = 0;
};

TEST(HostileDescriptor, DeepListsEndTheLoadWithoutOverflowingTheStack) {
    // One level past the bound, then about a million levels, which a parser taking a stack frame
    // per list could not survive without the bound.
    for (size_t depth : {size_t(plat::DescParser::kMaxListDepth + 1), size_t(1) << 20}) {
        SCOPED_TRACE(depth);
        CountingDescParser parser;
        std::string text = "Define X " + std::string(depth, '(') + "1" + std::string(depth, ')') + ";";
        EXPECT_FALSE(parser.LoadDescriptorText(text));
        EXPECT_TRUE(parser.IsAborted());
        EXPECT_EQ(parser.GetAbortReason(), "lists nested deeper than 64 levels on line 1");
    }
    // Exactly at the bound the load must succeed, which keeps the limit from creeping lower
    // unnoticed.
    CountingDescParser parser;
    std::string atBound = "Define X " + std::string(plat::DescParser::kMaxListDepth, '(') + "1" +
                          std::string(plat::DescParser::kMaxListDepth, ')') + ";";
    EXPECT_TRUE(parser.LoadDescriptorText(atBound)) << parser.GetAbortReason();
}

TEST(HostileDescriptor, DefinesBuiltFromDefinesStayInProportionToTheFile) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Each define doubles the last one: forty lines would make 2^40 values.
    std::string doubling = "Define D0 (1, 2);\n";
    for (int i = 1; i <= 40; ++i)
        doubling += "Define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + " D" + std::to_string(i - 1) + ");\n";
    // Nested one level more each time: depth grows with every line.
    std::string deepening = "Define E0 (1);\n";
    // No line nests more than two lists in its own text, so a depth bound applied only while
    // reading text would never trip here. The depth comes from resolving the names.
    for (int i = 1; i <= 100; ++i)
        deepening += "Define E" + std::to_string(i) + " ((E" + std::to_string(i - 1) + "));\n";
    // Many copies of one large define.
    std::string copies = "Define F0 (1, 2);\n";
    // F0 holds 2 values and each line doubles that, so F13 holds 2^14 = 16384. That is modest
    // alone, but the 2000 copies below would come to about 32.8 million values, so a bound on a
    // single define would not be enough.
    for (int i = 1; i <= 13; ++i)
        copies += "Define F" + std::to_string(i) + " (F" + std::to_string(i - 1) + " F" + std::to_string(i - 1) + ");\n";
    for (int i = 0; i < 2000; ++i) copies += "Define G" + std::to_string(i) + " (F13);\n";
    const Case cases[] = {{"doubling", doubling}, {"deepening", deepening}, {"copies", copies}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingDescParser parser;
        // The texts and the parser already exist here, so the 64 MiB limit below applies to what
        // loading adds.
        heapmeter::Reset();
        EXPECT_FALSE(parser.LoadDescriptorText(c.text));
        EXPECT_TRUE(parser.IsAborted());
        EXPECT_LT(heapmeter::PeakSinceReset(), size_t(64) << 20);
    }
}

// A PNG of the given size whose only row data is one deflated empty row.
std::vector<uint8_t> ClaimingPng(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A PNG chunk is a big-endian length, a four-letter type, the body and a CRC. The length
    // counts the body alone, while the CRC covers type and body, hence the joined vector.
    auto chunk = [&](const char* kind, const std::vector<uint8_t>& body) {
        uint32_t n = uint32_t(body.size());
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(n >> s));
        std::vector<uint8_t> typed(kind, kind + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        uint32_t crc = uint32_t(crc32(0, typed.data(), uInt(typed.size())));
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(crc >> s));
    };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(uint8_t(v >> s));
    // 8 bits per channel, colour type 6 (RGBA), then the standard compression and filter methods
    // and no interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    // One filter byte and the four bytes of one RGBA pixel: complete data for a 1 x 1 image, but
    // 8192 x 8192 would need 8192 * (1 + 32768) = 268443648 bytes.
    std::vector<uint8_t> row(5, 0), packed(64);
    // compress reads this as the room available and writes back the bytes used, which is why
    // packed is cut to it afterwards.
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, row.data(), uLong(row.size()));
    packed.resize(packedSize);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

// The seed JPEG with the size in its frame header replaced.
std::vector<uint8_t> ClaimingJpeg(const std::string& seed, uint16_t width, uint16_t height) {
    std::vector<uint8_t> bytes = ReadSeed(seed);
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
        // 0xffc0 starts a baseline frame header and 0xffc2 a progressive one. Two marker bytes,
        // two length bytes and one precision byte come first, so the height is at offset 5 and the
        // width at 7, both big-endian.
        if (bytes[i] == 0xff && (bytes[i + 1] == 0xc0 || bytes[i + 1] == 0xc2)) {
            bytes[i + 5] = uint8_t(height >> 8);
            bytes[i + 6] = uint8_t(height);
            bytes[i + 7] = uint8_t(width >> 8);
            bytes[i + 8] = uint8_t(width);
            break;
        }
    }
    return bytes;
}

std::vector<uint8_t> ClaimingGif(uint16_t screenWidth, uint16_t screenHeight) {
    std::vector<uint8_t> bytes = ReadSeed("tests/fuzz/corpus/image_gif/plain.gif");
    // The screen size follows the six-byte signature, low byte first: 8192 = 0x2000 is written as
    // 00 20. The frames inside the file keep their own sizes.
    bytes[6] = uint8_t(screenWidth);
    bytes[7] = uint8_t(screenWidth >> 8);
    bytes[8] = uint8_t(screenHeight);
    bytes[9] = uint8_t(screenHeight >> 8);
    return bytes;
}

// A BMP header (8 bits, no palette; compression 1 is run-length encoding)
// before the given pixel data.
std::vector<uint8_t> ClaimingBmp(int32_t width, int32_t height, uint32_t compression, std::vector<uint8_t> pixels) {
    std::vector<uint8_t> out = {'B', 'M'};
    // Writes the lowest bytes of v in little-endian order: put(8, 2) gives 08 00.
    auto put = [&](uint32_t v, int bytes) {
        for (int s = 0; s < 8 * bytes; s += 8) out.push_back(uint8_t(v >> s));
    };
    put(uint32_t(54 + pixels.size()), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(uint32_t(width), 4);
    put(uint32_t(height), 4);
    put(1, 2);
    put(8, 2);
    put(compression, 4);
    for (int i = 0; i < 6; ++i) put(0, 4);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// A TGA header (24-bit true colour, 2 plain or 10 run-length encoded) and a
// little pixel data.
std::vector<uint8_t> ClaimingTga(uint16_t width, uint16_t height, uint8_t type, size_t dataBytes) {
    std::vector<uint8_t> out(18, 0);
    out[2] = type;
    out[12] = uint8_t(width);
    out[13] = uint8_t(width >> 8);
    out[14] = uint8_t(height);
    out[15] = uint8_t(height >> 8);
    out[16] = 24;
    // Read as run-length packets, 0xff means a run of 128 pixels, followed by one 3-byte colour.
    // So 4096 bytes make 1024 packets, or 131072 pixels, out of the 67108864 that an 8192 x 8192
    // header claims.
    out.resize(18 + dataBytes, 0xff);
    return out;
}

TEST(HostileImages, HugeHeadersInShortFilesAreRefusedBeforeThePixelsAreAllocated) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Each case claims 67108864 pixels, since 32768 * 2048 equals 8192 * 8192. At four bytes each
    // that is 256 MiB.
    const Case cases[] = {
        {"png", ClaimingPng(8192, 8192), "PNG: the file is too short for a 8192 x 8192 image"},
        {"baseline jpeg", ClaimingJpeg("tests/fuzz/corpus/image_jpeg/baseline.jpg", 8192, 8192),
         "JPEG: the file is too short for a 8192 x 8192 image"},
        {"gif screen", ClaimingGif(8192, 8192), "GIF: the file is too short for a 8192 x 8192 image"},
        {"bmp", ClaimingBmp(8192, 8192, 0, std::vector<uint8_t>(4096)), "BMP: the file is too short for a 8192 x 8192 image"},
        // An end of line for every row, but far too little for their pixels.
        {"bmp run-length", ClaimingBmp(8192 * 4, 2048, 1, std::vector<uint8_t>(4096)),
         "BMP: the file is too short for a 32768 x 2048 image"},
        {"tga", ClaimingTga(8192, 8192, 2, 4096), "TGA: the file is too short for a 8192 x 8192 image"},
        {"tga run-length", ClaimingTga(8192, 8192, 10, 4096), "TGA: the file is too short for a 8192 x 8192 image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::ImageData image;
        std::string error;
        heapmeter::Reset();
        EXPECT_FALSE(plat::DecodeImage(c.bytes.data(), c.bytes.size(), image, &error));
        // A decoder that allocated the pixels first and found the data short later would give the
        // same error text but break this 1 MiB limit.
        EXPECT_LT(heapmeter::PeakSinceReset(), size_t(1) << 20);
        EXPECT_EQ(error, c.error);
    }
}

// The counterpart of the test above: the same builders with sizes their data can fill, so that the
// length checks cannot pass by refusing everything.
TEST(HostileImages, SmallImagesOfTheSameKindsStillDecode) {
    const std::vector<uint8_t> png = ClaimingPng(1, 1);
    const std::vector<uint8_t> jpeg = ClaimingJpeg("tests/fuzz/corpus/image_jpeg/baseline.jpg", 16, 12);
    const std::vector<uint8_t> gif = ClaimingGif(3, 2);
    const std::vector<uint8_t> bmp = ClaimingBmp(4, 2, 0, std::vector<uint8_t>(8));
    // Two rows of two full runs, each row ended, then the end of the bitmap.
    const std::vector<uint8_t> bmpRuns = ClaimingBmp(255 * 2, 2, 1, {255, 1, 255, 2, 0, 0, 255, 3, 255, 4, 0, 0, 0, 1});
    // 4 x 2 pixels of 3 bytes need exactly these 24 bytes.
    const std::vector<uint8_t> tga = ClaimingTga(4, 2, 2, 24);
    // Eight bytes are two run packets of 128 pixels, one for each of the two rows. A length check
    // that expected three bytes per pixel would wrongly refuse this file.
    const std::vector<uint8_t> tgaRuns = ClaimingTga(128, 2, 10, 8);
    for (const auto* bytes : {&png, &jpeg, &gif, &bmp, &bmpRuns, &tga, &tgaRuns}) {
        plat::ImageData image;
        std::string error;
        EXPECT_TRUE(plat::DecodeImage(bytes->data(), bytes->size(), image, &error)) << error;
    }
}

TEST(HostileSound, AChainedStreamThatDropsAChannelWritesNoMoreFramesThanAskedFor) {
    // A stereo link followed by a mono one: a read sized for two channels
    // would come back with twice the frames from the mono link.
    std::vector<uint8_t> bytes = ReadSeed("tests/platform/data/music_stereo_44100.ogg");
    std::vector<uint8_t> mono = ReadSeed("tests/platform/data/tone_mono_22050.ogg");
    bytes.insert(bytes.end(), mono.begin(), mono.end());
    std::string error;
    auto stream = plat::VorbisStream::Open(std::make_shared<const std::vector<uint8_t>>(bytes), error);
    ASSERT_NE(stream, nullptr) << error;
    constexpr long kFrames = 256;
    // The 512 samples asked for are followed by 16 guard samples of a known pattern. In numbers,
    // 256 stereo frames take 1024 bytes of 16-bit samples, and the same 1024 bytes from the mono
    // link hold 512 frames.
    std::vector<int16_t> block(2 * kFrames + 16, 0x5a5a);
    long total = 0;
    for (;;) {
        long n = stream->ReadStereo(block.data(), kFrames);
        ASSERT_LE(n, kFrames);
        // Checked after each read, so a failure points at the read that wrote too far.
        for (size_t i = 2 * kFrames; i < block.size(); ++i) ASSERT_EQ(block[i], 0x5a5a) << "written past the block";
        if (n <= 0) break;
        total += n;
    }
    // Without this, a stream that ended at its first read would pass.
    EXPECT_GT(total, 0);
}

} // namespace
