/*
 * Turns the items of an XML document into handler calls and typed attribute values. The Load
 * functions open a reader in different ways and end in ReadAll, which copies each item into
 * mElement and then calls the handler for its kind. The attribute getters read mElement, so they
 * are meaningful only inside a handler. The stop flag and the error handler are shared by all
 * parsers and may be set from other threads.
 */
#include "data/Parser.h"

#include "data/NameTables.h"
#include "platform/StringUtil.h"
#include "platform/XmlReader.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::atomic<bool> gStopReading{false};
std::mutex gErrorHandlerMutex;
std::function<void(const std::string&)> gErrorHandler;

// GetAttribute returns a reference, so a missing attribute needs an empty string that outlives the
// call.
const std::string kEmpty;

} // namespace

void ReportDataError(const std::string& message) {
    std::function<void(const std::string&)> handler;
    {
        // The handler is copied under the lock and called after its release, so it may itself call
        // SetParseErrorHandler without a deadlock.
        std::lock_guard lock(gErrorHandlerMutex);
        handler = gErrorHandler;
    }
    if (handler)
        handler(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

void StopReading(bool stop) { gStopReading = stop; }

bool ReadingStopped() { return gStopReading; }

void SetParseErrorHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(gErrorHandlerMutex);
    gErrorHandler = std::move(handler);
}

void Parser::StartElement(const std::string&) {}
void Parser::EndElement(const std::string&) {}
void Parser::ElementText(const std::string&) {}

ParseResult Parser::Load(const std::string& fileName) { return LoadFromPath("properties/" + fileName); }

ParseResult Parser::LoadFromPath(const std::string& path) {
    plat::XmlReader reader;
    reader.OpenFile(path);
    return ReadAll(reader);
}

ParseResult Parser::LoadFromAbsolutePath(const std::string& path) {
    plat::XmlReader reader;
    reader.OpenAbsoluteFile(path);
    return ReadAll(reader);
}

ParseResult Parser::LoadFromMemory(const std::string& text, const std::string& name) {
    plat::XmlReader reader;
    reader.OpenMemory(text, name);
    return ReadAll(reader);
}

ParseResult Parser::ReadAll(plat::XmlReader& reader) {
    // A file that cannot be opened is skipped without a word.
    if (reader.HasFailed()) return ParseResult::Missing;

    plat::XmlItem item;
    while (reader.NextItem(item)) {
        // Tested before the item is handled, so the item just fetched is dropped.
        if (gStopReading) return ParseResult::Stopped;
        mElement.mKind = int(item.kind);
        mElement.mSection = std::move(item.section);
        mElement.mValue = std::move(item.value);
        // References obtained from GetAttribute for the previous item end here; a handler that
        // needs a value later must copy it.
        mElement.mAttributes.clear();
        mElement.mAttributeOrder.clear();
        for (auto& [name, value] : item.attributes) {
            // The map sorts by name, so the order of the attributes in the file is kept
            // separately.
            mElement.mAttributeOrder.push_back(name);
            mElement.mAttributes[name] = std::move(value);
        }
        switch (item.kind) {
        case plat::XmlItemKind::Start: StartElement(mElement.mValue); break;
        case plat::XmlItemKind::End: EndElement(mElement.mValue); break;
        case plat::XmlItemKind::Text: ElementText(mElement.mValue); break;
        default: break;
        }
    }
    // The loop ends both at the end of the document and at an error; only HasFailed tells them
    // apart.
    if (!reader.HasFailed()) return ParseResult::Read;

    std::string message = reader.GetErrorText();
    if (reader.GetLineNumber() > 0) message += " on Line " + std::to_string(reader.GetLineNumber());
    if (!reader.GetFileName().empty()) message += " in File '" + reader.GetFileName() + "'";
    ReportDataError(message);
    return ParseResult::Failed;
}

const std::string& Parser::GetAttribute(const std::string& name) const {
    auto it = mElement.mAttributes.find(name);
    return it == mElement.mAttributes.end() ? kEmpty : it->second;
}

bool Parser::HasAttribute(const std::string& name) const { return mElement.mAttributes.count(name) != 0; }

int Parser::GetIntAttribute(const std::string& name) const { return ParseIntText(GetAttribute(name)); }

int Parser::GetIntAttribute(const std::string& name, int defaultValue) const {
    // The default stands in for an absent attribute only; one that is present but malformed still
    // goes through ParseIntText.
    return HasAttribute(name) ? GetIntAttribute(name) : defaultValue;
}

double Parser::GetDoubleAttribute(const std::string& name) const { return ParseDoubleText(GetAttribute(name)); }

double Parser::GetDoubleAttributeOr(const std::string& name, double defaultValue) const {
    return HasAttribute(name) ? GetDoubleAttribute(name) : defaultValue;
}

bool Parser::GetBoolAttribute(const std::string& name) const {
    const std::string& value = GetAttribute(name);
    // The comparison is exact, so "True" or "yes" counts as false.
    return value == "true" || value == "1";
}

bool Parser::GetBoolAttributeOr(const std::string& name, bool defaultValue) const {
    return HasAttribute(name) ? GetBoolAttribute(name) : defaultValue;
}

// This is the inserting lookup: an unknown name gives null and leaves a null entry in gImages.
Image* Parser::GetImageAttribute(const std::string& name) const { return gImages.Get(GetAttribute(name)); }

int ParseIntText(const std::string& text) { return plat::DataTextToInt(text); }

double ParseDoubleText(const std::string& text) { return plat::DataTextToDouble(text); }

std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement) {
    // An empty search text would be found at every position without moving forward, so the loop
    // would never end.
    if (search.empty()) return text;
    std::string out;
    size_t from = 0;
    // With "aaa", "aa" and "b", the match at 0 moves from to 2, the remaining "a" is appended
    // behind the loop, and the result is "ba". Inserted text is not searched again.
    for (size_t at; (at = text.find(search, from)) != std::string::npos; from = at + search.size()) {
        out.append(text, from, at - from);
        out += replacement;
    }
    out.append(text, from, std::string::npos);
    return out;
}
