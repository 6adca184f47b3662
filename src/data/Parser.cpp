#include "data/Parser.h"

#include "data/NameTables.h"
#include "platform/XmlReader.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace {

std::mutex gErrorHandlerMutex;
std::function<void(const std::string&)> gErrorHandler;

const std::string kEmpty;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

void ReportDataError(const std::string& message) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(gErrorHandlerMutex);
        handler = gErrorHandler;
    }
    if (handler)
        handler(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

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
        mElement.mKind = int(item.kind);
        mElement.mSection = std::move(item.section);
        mElement.mValue = std::move(item.value);
        mElement.mAttributes.clear();
        mElement.mAttributeOrder.clear();
        for (auto& [name, value] : item.attributes) {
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
    return HasAttribute(name) ? GetIntAttribute(name) : defaultValue;
}

double Parser::GetDoubleAttribute(const std::string& name) const { return ParseDoubleText(GetAttribute(name)); }

double Parser::GetDoubleAttributeOr(const std::string& name, double defaultValue) const {
    return HasAttribute(name) ? GetDoubleAttribute(name) : defaultValue;
}

bool Parser::GetBoolAttribute(const std::string& name) const {
    const std::string& value = GetAttribute(name);
    return value == "true" || value == "1";
}

bool Parser::GetBoolAttributeOr(const std::string& name, bool defaultValue) const {
    return HasAttribute(name) ? GetBoolAttribute(name) : defaultValue;
}

Image* Parser::GetImageAttribute(const std::string& name) const { return gImages.Get(GetAttribute(name)); }

int ParseIntText(const std::string& text) {
    size_t i = 0, n = text.size();
    bool negative = false;
    if (i < n && text[i] == '-') {
        negative = true;
        ++i;
    }
    uint32_t value = 0;
    if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        for (i += 2; i < n && text[i] != '.'; ++i) {
            int digit = HexValue(text[i]);
            if (digit < 0) return 0;
            value = value * 16u + uint32_t(digit);
        }
    } else {
        for (; i < n && text[i] != '.'; ++i) {
            if (!IsDigit(text[i])) return 0;
            value = value * 10u + uint32_t(text[i] - '0');
        }
    }
    if (negative) value = 0u - value;
    return int32_t(value);
}

double ParseDoubleText(const std::string& text) {
    size_t i = 0, n = text.size();
    if (i < n && text[i] == '-') ++i;
    size_t digits = 0;
    for (; i < n && IsDigit(text[i]); ++i) ++digits;
    if (i < n && text[i] == '.')
        for (++i; i < n && IsDigit(text[i]); ++i) ++digits;
    if (i != n || digits == 0) return 0.0;
    double value = 0.0;
    std::from_chars(text.data(), text.data() + n, value);
    return double(float(value));
}

std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement) {
    if (search.empty()) return text;
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(search, from)) != std::string::npos; from = at + search.size()) {
        out.append(text, from, at - from);
        out += replacement;
    }
    out.append(text, from, std::string::npos);
    return out;
}
