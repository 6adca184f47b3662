#pragma once
// The base of every data-file reader: drives the platform XML reader and
// hands start tags, end tags and text to three handlers.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plat {
class XmlReader;
}
class Image;

// One item of the file as the XML reader delivers it.
struct ParsedElement {
    int mKind = 0; // 1 start tag, 2 end tag, 3 text
    std::string mSection; // enclosing element names from the root, joined by "/"
    std::string mValue; // element name or text
    std::map<std::string, std::string> mAttributes;
    std::vector<std::string> mAttributeOrder;
};

// How a reading ended.
enum class ParseResult {
    Read, // the whole file was read
    Missing, // the file could not be opened; nothing was read
    Failed, // a syntax error; what came before it was handled
    Stopped, // StopReading was called; what came before was handled
};

class Parser {
public:
    virtual ~Parser() = default;

    virtual void StartElement(const std::string& name);
    virtual void EndElement(const std::string& name);
    virtual void ElementText(const std::string& text);

    // "properties/" + fileName.
    ParseResult Load(const std::string& fileName);
    // A game path (main.pak first, then the game folder).
    ParseResult LoadFromPath(const std::string& path);
    // A path on disk, bypassing the game's file layer.
    ParseResult LoadFromAbsolutePath(const std::string& path);
    // A document held in memory; name stands for its file in error reports.
    ParseResult LoadFromMemory(const std::string& text, const std::string& name);
    ParseResult ReadAll(plat::XmlReader& reader);

    // Attribute getters for the start tag being handled.
    const std::string& GetAttribute(const std::string& name) const;
    bool HasAttribute(const std::string& name) const;
    int GetIntAttribute(const std::string& name) const;
    int GetIntAttribute(const std::string& name, int defaultValue) const;
    double GetDoubleAttribute(const std::string& name) const;
    double GetDoubleAttributeOr(const std::string& name, double defaultValue) const;
    bool GetBoolAttribute(const std::string& name) const;
    bool GetBoolAttributeOr(const std::string& name, bool defaultValue) const;
    Image* GetImageAttribute(const std::string& name) const;

protected:
    ParsedElement mElement;
};

// Quitting: every reading, on any thread, ends at its next item (Stopped)
// until the flag is cleared again, so the loading thread ends promptly.
void StopReading(bool stop);
bool ReadingStopped();

// Where parse errors go (the application's error box); by default stderr.
// Called on the thread that reads the file.
void SetParseErrorHandler(std::function<void(const std::string&)> handler);
// Shows a data-file error through that handler.
void ReportDataError(const std::string& message);

// Optional '-', decimal digits, "0x" hexadecimal after a leading 0; a '.'
// ends the number; anything else gives 0. Overlong numbers wrap to 32 bits.
int ParseIntText(const std::string& text);
// Optional '-', digits, an optional '.' and fraction digits; anything else
// gives 0. Rounded to single precision.
double ParseDoubleText(const std::string& text);
// Replaces every occurrence, going on behind each inserted text.
std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement);
