/*
 * Turns the callbacks of expat into items that the caller pulls one at a time. A successful open
 * call ends in Start, which creates the parser and hooks up the callbacks; NextItem then empties
 * the queue and calls Feed when it runs dry. Feed gives expat a chunk, the callbacks queue items
 * and pause the parse, and the next Feed resumes inside the same chunk. Every failure goes through
 * Fail, which ends reading but leaves queued items to be handed out, so HasFailed can be true
 * before the last item has been delivered.
 */
#include "platform/XmlReader.h"

#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

constexpr size_t kChunkSize = 64 * 1024;

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsAllSpace(const std::string& text) {
    for (char c : text)
        if (!IsXmlSpace(c)) return false;
    return true;
}

// Ignores case for ASCII letters in name only, so wanted must be given in lower case. Both strings
// have to end together: "cp125" does not match "cp1252".
bool SameEncodingName(const XML_Char* name, const char* wanted) {
    for (; *name && *wanted; ++name, ++wanted) {
        char a = *name >= 'A' && *name <= 'Z' ? char(*name - 'A' + 'a') : char(*name);
        if (a != *wanted) return false;
    }
    return *name == 0 && *wanted == 0;
}

// Documents that declare the game's own single-byte encoding.
int UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    if (!SameEncodingName(name, "windows-1252") && !SameEncodingName(name, "cp1252")) return XML_STATUS_ERROR;
    for (int i = 0; i < 256; ++i) info->map[i] = int(Cp1252ToCodePoint(static_cast<unsigned char>(i)));
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

} // namespace

struct XmlReader::Parser {
    XML_Parser parser = nullptr;
    ~Parser() {
        if (parser) XML_ParserFree(parser);
    }
};

struct XmlCallbacks {
    static void StartTag(void* data, const XML_Char* name, const XML_Char** atts) {
        auto* r = static_cast<XmlReader*>(data);
        // Expat may still deliver a callback after it was told to stop, such as the end of an
        // empty-element tag, so each handler drops what follows a refusal.
        if (!r->mRefusal.empty()) return;
        // Text before the tag must be queued first, while mSection still names its enclosing
        // element.
        r->FlushText();
        // The stack holds the elements already open: the 256th is accepted with 255 on it and the
        // 257th is refused.
        if (r->mStack.size() >= kMaxXmlDepth) {
            r->Refuse("elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels");
            return;
        }
        // atts alternates names and values up to a null pointer. Sizes are checked over the whole
        // tag before anything is converted or pushed, so a tag refused here leaves no item and no
        // path change.
        for (const XML_Char** a = atts; a && a[0]; a += 2)
            if (std::strlen(a[1]) > kMaxXmlAttributeSize) {
                r->Refuse("attribute '" + Utf8ToCp1252(a[0]) + "' longer than " +
                          std::to_string(kMaxXmlAttributeSize) + " bytes");
                return;
            }
        XmlItem item;
        item.kind = XmlItemKind::Start;
        item.section = r->mSection;
        item.value = Utf8ToCp1252(name);
        for (const XML_Char** a = atts; a && a[0]; a += 2)
            item.attributes.emplace_back(Utf8ToCp1252(a[0]), Utf8ToCp1252(a[1]));
        r->mStack.push_back(item.value);
        if (!r->mSection.empty()) r->mSection += '/';
        r->mSection += item.value;
        r->mQueue.push_back(std::move(item));
        r->Pause();
    }

    static void EndTag(void* data, const XML_Char*) {
        auto* r = static_cast<XmlReader*>(data);
        if (!r->mRefusal.empty()) return;
        r->FlushText();
        XmlItem item;
        item.kind = XmlItemKind::End;
        if (!r->mStack.empty()) {
            item.value = r->mStack.back();
            r->mStack.pop_back();
        }
        // Drops the last name from the path: "a/b" becomes "a", and "a", having no slash, becomes
        // empty. The item takes the shortened path, the same one its start tag carried.
        size_t cut = r->mSection.rfind('/');
        r->mSection.erase(cut == std::string::npos ? 0 : cut);
        item.section = r->mSection;
        r->mQueue.push_back(std::move(item));
        r->Pause();
    }

    static void Text(void* data, const XML_Char* s, int len) {
        auto* r = static_cast<XmlReader*>(data);
        if (!r->mRefusal.empty()) return;
        if (r->mPendingText.size() + size_t(len) > kMaxXmlTextSize) {
            r->Refuse("text longer than " + std::to_string(kMaxXmlTextSize) + " bytes");
            return;
        }
        r->mPendingText.append(s, size_t(len));
    }
};

// Defined here since the unique_ptr members need the complete Parser and File types, which the
// header only declares.
XmlReader::XmlReader() = default;
XmlReader::~XmlReader() = default;

bool XmlReader::Start(const std::string& name) {
    mFileName = name;
    mParser = std::make_unique<Parser>();
    mParser->parser = XML_ParserCreate(nullptr);
    if (!mParser->parser) {
        Fail("out of memory", 0);
        return false;
    }
    XML_SetUserData(mParser->parser, this);
    XML_SetElementHandler(mParser->parser, &XmlCallbacks::StartTag, &XmlCallbacks::EndTag);
    XML_SetCharacterDataHandler(mParser->parser, &XmlCallbacks::Text);
    XML_SetUnknownEncodingHandler(mParser->parser, &UnknownEncoding, nullptr);
    mOpen = true;
    return true;
}

bool XmlReader::Attach(std::unique_ptr<File> file, const std::string& path) {
    mFile = std::move(file);
    if (!mFile) {
        mFileName = path;
        Fail("cannot open file", 0);
        return false;
    }
    return Start(path);
}

bool XmlReader::OpenFile(const std::string& path) { return Attach(plat::OpenFile(path), path); }

bool XmlReader::OpenAbsoluteFile(const std::string& path) { return Attach(plat::OpenAbsolute(path), path); }

bool XmlReader::OpenMemory(const void* data, size_t size, const std::string& name) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    mMemory.assign(bytes, bytes + size);
    mMemoryPos = 0;
    mFromMemory = true;
    return Start(name);
}

bool XmlReader::OpenMemory(const std::string& text, const std::string& name) {
    return OpenMemory(text.data(), text.size(), name);
}

void XmlReader::Fail(const std::string& text, int line) {
    mFailed = true;
    mDone = true;
    mErrorText = text;
    mLineNumber = line;
    // A piece of text cut off by the error is not a whole item.
    mPendingText.clear();
}

void XmlReader::Refuse(const std::string& text) {
    XML_Parser p = mParser->parser;
    mRefusal = text;
    mRefusalLine = int(XML_GetCurrentLineNumber(p));
    mPendingText.clear();
    XML_StopParser(p, XML_FALSE);
}

void XmlReader::Pause() {
    XML_ParsingStatus status;
    XML_GetParsingStatus(mParser->parser, &status);
    // A second stop while already suspended is an error in expat; this arises with an
    // empty-element tag, where the end follows the start's pause at once.
    if (status.parsing == XML_PARSING) XML_StopParser(mParser->parser, XML_TRUE);
}

void XmlReader::FlushText() {
    if (mPendingText.empty()) return;
    if (!IsAllSpace(mPendingText)) {
        XmlItem item;
        item.kind = XmlItemKind::Text;
        item.section = mSection;
        item.value = Utf8ToCp1252(mPendingText);
        mQueue.push_back(std::move(item));
    }
    mPendingText.clear();
}

// Hands the next chunk to expat, or lets a paused expat go on with the one
// it has; false once nothing more can come.
bool XmlReader::Feed() {
    if (!mOpen || mDone) return false;
    XML_Parser p = mParser->parser;
    XML_Status status;
    if (mSuspended) {
        mSuspended = false;
        status = XML_ResumeParser(p);
    } else {
        void* buffer = XML_GetBuffer(p, int(kChunkSize));
        if (!buffer) {
            Fail(XML_ErrorString(XML_GetErrorCode(p)), int(XML_GetCurrentLineNumber(p)));
            return false;
        }
        size_t got = 0;
        if (mFromMemory) {
            // 100000 bytes go out as 65536, then 34464, then 0, and the empty read marks the last
            // buffer.
            got = std::min(kChunkSize, mMemory.size() - mMemoryPos);
            std::memcpy(buffer, mMemory.data() + mMemoryPos, got);
            mMemoryPos += got;
        } else {
            got = mFile->Read(buffer, kChunkSize);
        }
        mLastBuffer = got == 0;
        status = XML_ParseBuffer(p, int(got), mLastBuffer);
    }
    // Tested before the status, as a refused parse also returns an error, with expat's general
    // message instead of the bound's.
    if (!mRefusal.empty()) {
        Fail(mRefusal, mRefusalLine);
        return false;
    }
    if (status == XML_STATUS_ERROR) {
        Fail(XML_ErrorString(XML_GetErrorCode(p)), int(XML_GetCurrentLineNumber(p)));
        return false;
    }
    if (status == XML_STATUS_SUSPENDED) {
        mSuspended = true;
        return true;
    }
    if (mLastBuffer) {
        FlushText();
        mDone = true;
    }
    return true;
}

bool XmlReader::NextItem(XmlItem& item) {
    // One Feed can queue nothing, as when a chunk ends inside a long text, so it is repeated until
    // an item or the end comes.
    while (mQueue.empty()) {
        if (!Feed()) break;
    }
    if (mQueue.empty()) return false;
    item = std::move(mQueue.front());
    mQueue.pop_front();
    return true;
}

} // namespace plat
