#pragma once
// A pull reader over expat. It hands out start tags, end tags and text in
// document order; an empty-element tag gives a start and an end. Adjacent
// pieces of text are joined into one item and text that is only white space
// is dropped. Every item carries the path of its enclosing elements, joined
// by "/". All text (names, values, attributes, paths) comes out in the game's
// single-byte encoding. UTF-8 and UTF-16 byte-order marks are recognised;
// documents declared as windows-1252 are read as well.
//
// Hostile files cost memory in proportion to their size: expat is paused
// after every item, and nesting depth, text and attribute sizes are bounded
// (a file past a bound fails with an error naming it).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

class File;

// Deepest element nesting accepted.
constexpr size_t kMaxXmlDepth = 256;
// Longest text item and attribute value accepted, in bytes of UTF-8.
constexpr size_t kMaxXmlTextSize = 1 << 20;
constexpr size_t kMaxXmlAttributeSize = 64 << 10;

enum class XmlItemKind { None = 0, Start = 1, End = 2, Text = 3 };

struct XmlItem {
    XmlItemKind kind = XmlItemKind::None;
    // Names of the enclosing elements from the root, joined by "/". For a
    // start or end tag the element itself is not part of its path.
    std::string section;
    // The element name, or the text.
    std::string value;
    // Attributes of a start tag in document order, entities decoded.
    std::vector<std::pair<std::string, std::string>> attributes;
};

class XmlReader {
public:
    XmlReader();
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // A game-relative file through the file layer (main.pak first). False,
    // and HasFailed, when it cannot be opened.
    bool OpenFile(const std::string& path);
    // A file by its absolute path, bypassing the pak.
    bool OpenAbsoluteFile(const std::string& path);
    // A document held in memory (copied); name is used in error reports.
    bool OpenMemory(const void* data, size_t size, const std::string& name = std::string());
    bool OpenMemory(const std::string& text, const std::string& name = std::string());

    // The next item. False at the end of the document or on an error (the
    // items before the error are delivered first).
    bool NextItem(XmlItem& item);

    bool HasFailed() const { return mFailed; }
    // The parser's (or the file layer's) description of the failure.
    const std::string& GetErrorText() const { return mErrorText; }
    // The line of the error, 0 when there is none.
    int GetLineNumber() const { return mLineNumber; }
    const std::string& GetFileName() const { return mFileName; }

private:
    struct Parser;
    bool Attach(std::unique_ptr<File> file, const std::string& path);
    bool Start(const std::string& name);
    void Fail(const std::string& text, int line);
    bool Feed();
    void FlushText();
    // Stops the parse with a bound's error; the items before it stay.
    void Refuse(const std::string& text);
    // Pauses expat once an item is queued, so it never runs ahead.
    void Pause();

    std::unique_ptr<Parser> mParser;
    std::unique_ptr<File> mFile;
    std::vector<uint8_t> mMemory;
    size_t mMemoryPos = 0;
    bool mFromMemory = false;
    bool mOpen = false;
    bool mDone = false;
    bool mFailed = false;
    bool mSuspended = false; // expat paused inside the current buffer
    bool mLastBuffer = false; // the current buffer was the last
    std::string mRefusal; // the bound that stopped the parse
    int mRefusalLine = 0;
    std::string mErrorText;
    int mLineNumber = 0;
    std::string mFileName;

    std::deque<XmlItem> mQueue;
    std::vector<std::string> mStack; // open element names
    std::string mSection;
    std::string mPendingText; // UTF-8, not yet handed out

    friend struct XmlCallbacks;
};

} // namespace plat
