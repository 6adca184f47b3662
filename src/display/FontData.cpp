/*
 * Carries out the commands of a font descriptor, which build up the font's layers, character map
 * and default point size. Load starts the reading of a file, and HandleCommand executes one parsed
 * command. Layers are owned by mLayerList and found by upper-case name through mLayerMap, so a
 * command can only refer to a layer created before it. Bad parameters are noted in flags while a
 * command runs and are reported together at its end through Error, which collects the messages in
 * mErrors.
 */
#include "display/FontData.h"

#include <cstdio>

#include "data/AssetLoader.h"
#include "data/Assets.h"
#include "display/Image.h"
#include "platform/FileSystem.h"
#include "platform/ImageFile.h"
#include "platform/StringUtil.h"

using plat::DataElement;
using plat::ListDataElement;
using plat::SingleDataElement;

// While this is null, messages are only collected in mErrors.
FontData::ErrorBoxFn FontData::sErrorBox = nullptr;

namespace {

// The cast is unchecked, so the caller must know that the element is not a list.
const std::string& Word(const DataElement* e) { return static_cast<const SingleDataElement*>(e)->mString; }

// An empty list of flags counts as all set, so callers check the size as well.
bool AllOf(const std::vector<bool>& flags) {
    for (bool f : flags)
        if (!f) return false;
    return true;
}

} // namespace

FontData::FontData() {
    // Each character stands for itself until SETCHARMAP changes it.
    for (int i = 0; i < 256; ++i) mCharMap[i] = uint8_t(i);
}

FontData::~FontData() = default;

void FontData::Release() {
    // fetch_sub returns the count before the decrement, so 1 means that the last reference is
    // gone. The object must come from new, and the caller must not touch it afterwards.
    if (mRefCount.fetch_sub(1) == 1) delete this;
}

void FontData::Load(AppBase* app, const std::string& path) {
    // Only a successful load is final. After a failure mLoaded stays false and the next call tries
    // again.
    if (mLoaded) return;
    mApp = app;
    ClearCurrentCommand();
    // Set before parsing, because Error puts this header in front of each message.
    mErrorHeader = "Font Descriptor Error in " + path + "\r\n";
    mSourceFile = path;
    mLoaded = LoadDescriptorFile(path);
    if (!mLoaded && IsAborted()) std::fprintf(stderr, "Font descriptor %s: %s\n", path.c_str(), GetAbortReason().c_str());
}

// Builds header, message and, while a command is current, its line number and text. The result is
// always false, so that a caller can report and fail in one return statement.
bool FontData::Error(const std::string& message) {
    std::string text = mErrorHeader + message;
    if (HasCurrentCommand()) {
        char line[32];
        std::snprintf(line, sizeof line, "%d:\r\n\r\n", GetCurrentLineNum());
        text += " on Line ";
        text += line;
        text += GetCurrentCommandText();
    }
    mErrors.push_back(text);
    if (mApp && sErrorBox) sErrorBox(mApp, text);
    return false;
}

// Reports an unknown name itself. A list in place of a name fails without a message, which is left
// to the caller.
bool FontData::LookupLayer(const DataElement* param, FontLayer** out) {
    if (param->mIsList) return false;
    auto it = mLayerMap.find(plat::StringToUpper(Word(param)));
    if (it == mLayerMap.end()) {
        Error("Undefined Layer");
        return false;
    }
    *out = it->second;
    return true;
}

// With an asset loader the layer gets a real image; without one only the file's dimensions are
// read and mImage stays null, which still lets LAYERSETIMAGEMAP check its rectangles. On failure
// the layer is left unchanged.
bool FontData::LoadLayerImage(FontLayer* layer, const std::string& fileText, const std::string& path) {
    if (path.empty()) return false;
    if (GetAssetLoader()) {
        Image* image = GetOrLoadImage(path, path, nullptr);
        if (!image) return false;
        image->mTextureFlags |= TextureFlagUse64x64;
        layer->mImage = image;
        layer->mImageWidth = image->mWidth;
        layer->mImageHeight = image->mHeight;
    } else {
        plat::ImageData image;
        if (!plat::ReadImage(path, image, false)) return false;
        layer->mImage = nullptr;
        layer->mImageWidth = image.width;
        layer->mImageHeight = image.height;
    }
    layer->mImageName = fileText;
    layer->mImagePath = path;
    return true;
}

FontLayer* FontData::AddLayer(const std::string& name, std::unique_ptr<FontLayer> layer) {
    // Taken before the move, which leaves the unique_ptr empty. The map holds this plain pointer
    // and relies on mLayerList to keep the layer alive.
    FontLayer* raw = layer.get();
    mLayerList.push_back(std::move(layer));
    std::string key = plat::StringToUpper(name);
    // When the name is taken, lookups go on finding the first layer that had it.
    if (mLayerMap.count(key)) Error("Layer Already Exists");
    else mLayerMap[key] = raw;
    return raw;
}

bool FontData::HandleCommand(const ListDataElement& params) {
    const std::string command = plat::StringToUpper(Word(params[0]));
    const size_t count = params.size();
    bool wrongCount = false, wrongType = false, mismatch = false;

    // The count includes the command word, so expect(3) means two arguments. It has to come before
    // any params[i] access in a command, since it is what guards the index.
    auto expect = [&](size_t n) {
        wrongCount = count != n;
        return !wrongCount;
    };
    auto word = [&](size_t i, std::string& out) {
        // The comma expression sets the flag and then yields false.
        if (params[i]->mIsList) return wrongType = true, false;
        out = Word(params[i]);
        return true;
    };
    auto number = [&](size_t i, int& out) {
        if (params[i]->mIsList || !plat::StringToInt(Word(params[i]), out)) return wrongType = true, false;
        return true;
    };
    auto layer = [&](size_t i, FontLayer*& out) {
        if (!LookupLayer(params[i], &out)) return wrongType = true, false;
        return true;
    };
    auto text = [&](size_t i, std::string& out) {
        if (!GetStringValue(params[i], out)) return wrongType = true, false;
        return true;
    };
    // Typed lists: false only when the value is no list at all; entries of
    // the wrong kind are flagged in ok and counted as a wrong type.
    // Typed lists: false only when the value is no list at all; entries of
    // the wrong kind are flagged in ok and counted as a wrong type.
    auto typedList = [&](size_t i, auto& out, std::vector<bool>& ok, auto getter) {
        ListDataElement probe;
        if (!GetList(params[i], probe)) return wrongType = true, false;
        // Bad entries flag the command but still return true, so the good entries of the list can
        // be applied.
        if (!(this->*getter)(params[i], out, &ok)) wrongType = true;
        return true;
    };
    auto texts = [&](size_t i, std::vector<std::string>& out, std::vector<bool>& ok) {
        return typedList(i, out, ok, &FontData::GetStringList);
    };
    auto ints = [&](size_t i, std::vector<int>& out, std::vector<bool>& ok) {
        return typedList(i, out, ok, &FontData::GetIntList);
    };
    auto doubles = [&](size_t i, std::vector<double>& out, std::vector<bool>& ok) {
        return typedList(i, out, ok, &FontData::GetDoubleList);
    };
    auto lists = [&](size_t i, ListDataElement& out) {
        if (!GetList(params[i], out)) return wrongType = true, false;
        return true;
    };
    // An int list entry of a list of lists, of exactly n numbers.
    auto entryInts = [&](const DataElement* e, size_t n, std::vector<int>& out) {
        if (!e->mIsList || !GetIntList(e, out) || out.size() != n) return wrongType = true, false;
        return true;
    };
    auto isChar = [](const std::string& s) { return s.size() == 1; };
    auto equalSizes = [&](size_t a, size_t b) {
        mismatch = a != b;
        return !mismatch;
    };
    auto setNumber = [&](int FontLayer::*field) {
        FontLayer* l = nullptr;
        int n = 0;
        // The single & is deliberate: unlike &&, it evaluates both sides, so both parameters are
        // checked even when the first is bad. The field is written only if both are good.
        if (expect(3) && layer(1, l) & number(2, n)) l->*field = n;
    };
    auto setColor = [&](Color FontLayer::*field) {
        FontLayer* l = nullptr;
        std::vector<double> values;
        std::vector<bool> ok;
        if (!expect(3) || !(layer(1, l) & doubles(2, values, ok))) return;
        // The order is red, green, blue, alpha, given as fractions: 1.0 becomes 255 and 0.5
        // becomes 127, as the conversion truncates. A component with a bad entry keeps its old
        // value.
        if (values.size() != 4) {
            wrongType = true;
            return;
        }
        int* parts[4] = {&(l->*field).mRed, &(l->*field).mGreen, &(l->*field).mBlue, &(l->*field).mAlpha};
        for (size_t i = 0; i < 4; ++i)
            if (ok[i]) *parts[i] = int(values[i] * 255.0);
    };
    // Commands of the form: layer, chars, one value per char.
    auto perChar = [&](auto readValues, auto apply) {
        FontLayer* l = nullptr;
        std::vector<std::string> chars;
        std::vector<bool> charOk;
        if (!expect(4)) return;
        bool haveLayer = layer(1, l);
        bool haveChars = texts(2, chars, charOk);
        auto values = readValues(3);
        if (!haveLayer || !haveChars || !values.first) return;
        if (!equalSizes(chars.size(), values.second)) return;
        for (size_t i = 0; i < chars.size(); ++i) {
            // A bad character is flagged and skipped; the others still take effect.
            if (!charOk[i] || !isChar(chars[i])) {
                wrongType = true;
                continue;
            }
            apply(l, GlyphCode(chars[i][0]), i);
        }
    };

    if (command == "DEFINE") {
        std::string name;
        if (expect(3) && word(1, name)) {
            // A literal cannot serve as the name of a define.
            if (IsLiteral(name)) {
                wrongType = true;
            } else if (params[2]->mIsList) {
                auto value = std::make_unique<ListDataElement>();
                if (!ResolveList(static_cast<const ListDataElement&>(*params[2]), *value)) return false;
                SetDefine(name, std::move(value));
            } else {
                // If the word names an existing define, that define's value is copied, otherwise
                // the word itself is stored. Clone gives the new define its own element in both
                // cases.
                const DataElement* named = FindDefine(Word(params[2]));
                SetDefine(name, (named ? named : params[2])->Clone());
            }
        }
    } else if (command == "CREATEHORZSPANRECTLIST") {
        std::string name;
        std::vector<int> rect, widths;
        std::vector<bool> rectOk, widthOk;
        if (expect(4)) {
            bool haveName = word(1, name);
            bool haveRect = ints(2, rect, rectOk);
            // All four numbers must be good, because x, y and height are used below without
            // another check.
            if (haveRect && (rect.size() != 4 || !AllOf(rectOk))) haveRect = false, wrongType = true;
            bool haveWidths = ints(3, widths, widthOk);
            if (haveName && haveRect && haveWidths) {
                auto list = std::make_unique<ListDataElement>();
                // Lays rectangles side by side from the given left edge; the width in rect is not
                // used. With rect (10, 0, 0, 20) and widths (5, 8) the list is (10, 0, 5, 20),
                // (15, 0, 8, 20). A bad width yields no rectangle and does not advance x.
                int x = rect[0];
                for (size_t i = 0; i < widths.size(); ++i) {
                    if (!widthOk[i]) continue;
                    auto r = std::make_unique<ListDataElement>();
                    for (int v : {x, rect[1], widths[i], rect[3]}) r->Add(std::make_unique<SingleDataElement>(std::to_string(v)));
                    list->Add(std::move(r));
                    x += widths[i];
                }
                SetDefine(name, std::move(list));
            }
        }
    } else if (command == "SETDEFAULTPOINTSIZE") {
        int size = 0;
        if (expect(2) && number(1, size)) mDefaultPointSize = size;
    } else if (command == "SETCHARMAP") {
        std::vector<std::string> from, to;
        std::vector<bool> fromOk, toOk;
        // & binds tighter than &&, so both lists are read before their sizes are compared.
        if (expect(3) && texts(1, from, fromOk) & texts(2, to, toOk) && equalSizes(from.size(), to.size())) {
            for (size_t i = 0; i < from.size(); ++i) {
                // char may be signed; without the cast, characters from 0x80 up could become
                // negative indexes.
                if (fromOk[i] && toOk[i] && isChar(from[i]) && isChar(to[i]))
                    mCharMap[uint8_t(from[i][0])] = uint8_t(to[i][0]);
                else
                    wrongType = true;
            }
        }
    } else if (command == "CREATELAYER") {
        std::string name;
        if (expect(2) && word(1, name)) AddLayer(name, std::make_unique<FontLayer>(this));
    } else if (command == "CREATELAYERFROM") {
        std::string name;
        FontLayer* source = nullptr;
        if (expect(3) && word(1, name) & layer(2, source)) AddLayer(name, std::make_unique<FontLayer>(*source));
    } else if (command == "LAYERREQUIRETAGS" || command == "LAYEREXCLUDETAGS") {
        FontLayer* l = nullptr;
        std::vector<std::string> tags;
        std::vector<bool> ok;
        if (expect(3) && layer(1, l) & texts(2, tags, ok)) {
            // Tags are added to those already there, in upper case, so repeating the command
            // extends the list.
            auto& target = command == "LAYERREQUIRETAGS" ? l->mRequiredTags : l->mExcludedTags;
            for (size_t i = 0; i < tags.size(); ++i)
                if (ok[i]) target.push_back(plat::StringToUpper(tags[i]));
        }
    } else if (command == "LAYERPOINTRANGE") {
        FontLayer* l = nullptr;
        int low = 0, high = 0;
        if (expect(4)) {
            bool haveLayer = layer(1, l);
            bool haveLow = number(2, low);
            bool haveHigh = number(3, high);
            // Both bounds change together or not at all.
            if (haveLayer && haveLow && haveHigh) {
                l->mMinPointSize = low;
                l->mMaxPointSize = high;
            }
        }
    } else if (command == "LAYERSETPOINTSIZE") {
        setNumber(&FontLayer::mPointSize);
    } else if (command == "LAYERSETIMAGE") {
        FontLayer* l = nullptr;
        std::string file;
        if (expect(3) && layer(1, l) & text(2, file)) {
            // The file name is taken relative to the descriptor, not to the working directory. If
            // loading fails, the layer's previous image is cleared too, so that no stale size or
            // path remains.
            if (!LoadLayerImage(l, file, plat::NormalizeGamePath(plat::ResolveRelativePath(file, mSourceFile)))) {
                l->mImage = nullptr;
                l->mImageName.clear();
                l->mImagePath.clear();
                l->mImageWidth = l->mImageHeight = 0;
            }
        }
    } else if (command == "LAYERSETDRAWMODE") {
        FontLayer* l = nullptr;
        int mode = 0;
        if (expect(3) && layer(1, l) & number(2, mode)) {
            // Other modes are refused and the layer keeps the mode it had.
            if (mode == 0 || mode == 1) l->mDrawMode = mode;
            else wrongType = true;
        }
    } else if (command == "LAYERSETCOLORMULT") {
        setColor(&FontLayer::mColorMult);
    } else if (command == "LAYERSETCOLORADD") {
        setColor(&FontLayer::mColorAdd);
    } else if (command == "LAYERSETASCENT") {
        setNumber(&FontLayer::mAscent);
    } else if (command == "LAYERSETASCENTPADDING") {
        setNumber(&FontLayer::mAscentPadding);
    } else if (command == "LAYERSETLINESPACINGOFFSET") {
        setNumber(&FontLayer::mLineSpacingOffset);
    } else if (command == "LAYERSETOFFSET") {
        FontLayer* l = nullptr;
        std::vector<int> offset;
        std::vector<bool> ok;
        if (expect(3) && layer(1, l) & ints(2, offset, ok)) {
            if (offset.size() != 2) {
                wrongType = true;
            } else {
                // Each coordinate stands alone: a bad x does not stop a good y from being stored.
                if (ok[0]) l->mOffset.mX = offset[0];
                if (ok[1]) l->mOffset.mY = offset[1];
            }
        }
    } else if (command == "LAYERSETCHARWIDTHS" || command == "LAYERSETCHARORDERS") {
        std::vector<int> values;
        std::vector<bool> ok;
        // The member pointer lets both commands share one body, differing only in the field they
        // write.
        int CharData::*field = command == "LAYERSETCHARWIDTHS" ? &CharData::mWidth : &CharData::mOrder;
        // The first lambda fills values and ok, and the second reads them by reference. This works
        // because perChar reads the list once, before it applies anything.
        perChar([&](size_t i) {
                    bool have = ints(i, values, ok);
                    return std::make_pair(have, values.size());
                },
                [&](FontLayer* l, int code, size_t i) {
                    if (ok[i]) l->MakeChar(code).*field = values[i];
                    else wrongType = true;
                });
    } else if (command == "LAYERSETSPACING") {
        setNumber(&FontLayer::mSpacing);
    } else if (command == "LAYERSETIMAGEMAP") {
        FontLayer* l = nullptr;
        if (expect(4) && layer(1, l)) {
            // The rectangles are checked against the image size, so LAYERSETIMAGE must come first.
            if (!l->HasImage()) return Error("Layer image not set");
            std::vector<std::string> chars;
            std::vector<bool> charOk;
            ListDataElement rects;
            bool haveChars = texts(2, chars, charOk);
            bool haveRects = lists(3, rects);
            if (haveChars && haveRects && equalSizes(chars.size(), rects.size())) {
                for (size_t i = 0; i < chars.size(); ++i) {
                    std::vector<int> r;
                    if (!charOk[i] || !isChar(chars[i])) {
                        wrongType = true;
                        continue;
                    }
                    if (!entryInts(rects[i], 4, r)) continue;
                    // The sum is made in 64 bits because x and width can each be near the int
                    // limit and would overflow. A rectangle may touch the edge: x 60 and width 4
                    // fit an image 64 wide. Rectangles stored before a bad one remain.
                    if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || int64_t(r[0]) + r[2] > l->mImageWidth ||
                        int64_t(r[1]) + r[3] > l->mImageHeight)
                        return Error("Image rectangle out of bounds");
                    l->MakeChar(GlyphCode(chars[i][0])).mImageRect = Rect(r[0], r[1], r[2], r[3]);
                }
                // The layer height covers all its characters, not just those mapped now. A
                // rectangle 12 high with a y offset of 3 counts as 15, so the offsets in force at
                // this moment decide the result.
                int height = 0;
                for (const auto& page : l->mGlyphPages)
                    if (page)
                        for (const CharData& c : page->mChars) height = std::max(height, c.mImageRect.mHeight + c.mOffset.mY);
                l->mHeight = height;
            }
        }
    } else if (command == "LAYERSETCHAROFFSETS") {
        ListDataElement offsets;
        perChar([&](size_t i) {
                    bool have = lists(i, offsets);
                    return std::make_pair(have, offsets.size());
                },
                [&](FontLayer* l, int code, size_t i) {
                    std::vector<int> o;
                    if (entryInts(offsets[i], 2, o)) l->MakeChar(code).mOffset = Point(o[0], o[1]);
                });
    } else if (command == "LAYERSETKERNINGPAIRS") {
        FontLayer* l = nullptr;
        std::vector<std::string> pairs;
        std::vector<bool> pairOk, offsetOk;
        std::vector<int> offsets;
        if (expect(4)) {
            bool haveLayer = layer(1, l);
            bool havePairs = texts(2, pairs, pairOk);
            bool haveOffsets = ints(3, offsets, offsetOk);
            if (haveLayer && havePairs && haveOffsets && equalSizes(pairs.size(), offsets.size())) {
                for (size_t i = 0; i < pairs.size(); ++i) {
                    if (!pairOk[i] || !offsetOk[i] || pairs[i].size() != 2) {
                        wrongType = true;
                        continue;
                    }
                    // Kerning is stored with the first character, in rows chosen by the second
                    // one's high byte and indexed by its low byte: code 0x56 is slot 0x56 of row
                    // 0.
                    int first = GlyphCode(pairs[i][0]), second = GlyphCode(pairs[i][1]);
                    if (!l->FindChar(first)) return true;
                    // The offset is kept in one signed byte: -3 is masked to 253 and converts back
                    // to -3. Values must lie between -128 and 127 to survive this.
                    l->MakeChar(first).MakeKerningRow(second >> 8).mOffsets[second & 0xFF] = int8_t(offsets[i] & 0xFF);
                }
            }
        }
    } else if (command == "LAYERSETBASEORDER") {
        setNumber(&FontLayer::mBaseOrder);
    } else {
        return Error("Unknown Command");
    }

    // At most one of these messages is given per command. An abort comes first and adds none, and
    // the count comes before the types because a wrong count keeps the parameters from being read.
    // Whatever was valid has already been applied by now.
    if (IsAborted()) return false;
    if (wrongCount) return Error("Invalid Number of Parameters");
    if (wrongType) return Error("Invalid Paramater Type");
    if (mismatch) return Error("List Size Mismatch");
    return true;
}
