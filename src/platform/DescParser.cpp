/*
 * Splits descriptor text into commands ended by ';' and passes them to HandleCommand as trees of
 * words and nested lists. LoadDescriptorText scans the characters once, building the tree and a
 * copy of the command's text side by side, and RunCommand records that text and its line before
 * the handler runs. The Get functions turn values into strings, numbers or lists, replacing names
 * stored with SetDefine. An allowance, refilled at each load and drawn on through Charge, limits
 * how many values may be copied.
 */
#include "platform/DescParser.h"

#include <algorithm>
#include <cmath>

#include "platform/FileSystem.h"
#include "platform/StringUtil.h"

namespace plat {
namespace {

// A comma is plain spacing, so 1,,2 holds two values with no empty one between.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Removes quotes and backslash escapes.
std::string Unquote(const std::string& text) {
    // Inside a quoted run the other kind of quote is kept. A backslash yields the next character
    // as it is, in quotes or out, and a lone one at the end stays.
    std::string out;
    out.reserve(text.size());
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            out += text[++i];
        } else if (quote == 0 && IsQuote(c)) {
            quote = c;
        } else if (quote != 0 && c == quote) {
            quote = 0;
        } else {
            out += c;
        }
    }
    return out;
}

// The nesting depth of a value (0 for a single value) and the values in it.
void Measure(const DataElement& e, size_t& depth, size_t& count) {
    // A list counts as a value itself: (1 (2 3)) has depth 2 and count 5, two lists and three
    // numbers.
    depth = 0;
    count = 1;
    if (!e.mIsList) return;
    for (const auto& sub : static_cast<const ListDataElement&>(e).mElementVector) {
        size_t d = 0, c = 0;
        Measure(*sub, d, c);
        depth = std::max(depth, d);
        count += c;
    }
    ++depth;
}

void TrimEnd(std::string& s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
}

} // namespace

void DescParser::Reset() {
    mDefineMap.clear();
    ClearCurrentCommand();
    mAborted = false;
    mAbortReason.clear();
}

void DescParser::ClearCurrentCommand() {
    mCurrentCommand.clear();
    mCurrentLine = 0;
    mHasCurrentCommand = false;
}

// Names are stored and sought in upper case, so case does not matter. The pointer is good until
// the name is defined again or Reset runs.
const DataElement* DescParser::FindDefine(const std::string& name) const {
    auto it = mDefineMap.find(StringToUpper(name));
    return it == mDefineMap.end() ? nullptr : it->second.get();
}

// The value must not be null. Its whole size is charged before storing; if that fails, the name
// keeps any earlier value.
void DescParser::SetDefine(const std::string& name, std::unique_ptr<DataElement> value) {
    size_t depth = 0, count = 0;
    Measure(*value, depth, count);
    if (!Charge(count)) return;
    mDefineMap[StringToUpper(name)] = std::move(value);
}

// A request that does not fit empties the allowance, so later requests for one or more values fail
// too. mOverAllowance makes endCommand stop the load even if a handler ignores the false.
bool DescParser::Charge(size_t n) {
    if (n <= mAllowance) {
        mAllowance -= n;
        return true;
    }
    mAllowance = 0;
    if (!mOverAllowance)
        Abort("the lists on line " + std::to_string(mCurrentLine) + " hold more values than the file can account for");
    mOverAllowance = true;
    return false;
}

// Just records the failure, keeping the first reason; the caller has to return false to stop.
void DescParser::Abort(const std::string& reason) {
    if (!mAborted) mAbortReason = reason;
    mAborted = true;
}

bool DescParser::LoadDescriptorFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        // Set directly, because Abort would keep a reason left by an earlier load.
        mAborted = true;
        mAbortReason = "cannot read " + path;
        return false;
    }
    return LoadDescriptorText(text);
}

bool DescParser::LoadDescriptorText(const std::string& text) {
    mAborted = false;
    mAbortReason.clear();
    // Short lines can name long lists again and again, so the total is tied to the text's length:
    // 1000 characters add 16000 values to the base.
    mAllowance = kMaxListEntries + 16 * text.size();
    mOverAllowance = false;

    auto command = std::make_unique<ListDataElement>();
    // The bottom entry is the command, the top one the list being filled. The tree owns the lists,
    // not the stack.
    std::vector<ListDataElement*> stack{command.get()};
    std::string token;
    bool inToken = false;
    std::string commandText;
    bool commandStarted = false;
    int commandLine = 0;
    int line = 1;
    bool lineStart = true;

    auto flushToken = [&]() {
        if (inToken) {
            stack.back()->Add(std::make_unique<SingleDataElement>(token));
            token.clear();
            inToken = false;
        }
    };
    // The first character taken fixes commandLine, so blank lines and comments ahead of a command
    // are not its start.
    auto take = [&](char c) {
        if (!commandStarted) {
            commandStarted = true;
            commandLine = line;
        }
        commandText += c;
        if (c == '\n') {
            ++line;
            lineStart = true;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            lineStart = false;
        }
    };

    // Runs the command read so far; false ends the load.
    auto endCommand = [&]() {
        flushToken();
        if (stack.size() > 1) {
            Abort("unterminated list on line " + std::to_string(commandLine));
            return false;
        }
        TrimEnd(commandText);
        return RunCommand(*command, commandText, commandLine) && !mOverAllowance;
    };

    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        char c = text[i];
        // Spaces and tabs leave lineStart set, so an indented '#' starts a comment too, even
        // between the lines of one command. The newline is left for the separator branch to count.
        if (lineStart && c == '#') {
            while (i < n && text[i] != '\n') ++i;
            continue;
        }
        // The pair goes into the word unread, so a\;b stays one word; Unquote drops the backslash
        // later.
        if (c == '\\') {
            take(c);
            token += c;
            inToken = true;
            if (i + 1 < n) {
                take(text[i + 1]);
                token += text[i + 1];
                ++i;
            }
            ++i;
            continue;
        }
        if (IsQuote(c)) {
            // A quoted run: everything up to the matching quote belongs to the value.
            char quote = c;
            // The quotes stay in the word, since IsLiteral needs them to tell quoted text from a
            // name.
            take(c);
            token += c;
            inToken = true;
            ++i;
            bool closed = false;
            while (i < n) {
                char q = text[i++];
                take(q);
                token += q;
                if (q == '\\' && i < n) {
                    take(text[i]);
                    token += text[i++];
                } else if (q == quote) {
                    closed = true;
                    break;
                }
            }
            if (!closed) {
                Abort("unterminated quote on line " + std::to_string(line));
                return false;
            }
            continue;
        }
        ++i;
        if (c == ';') {
            if (!endCommand()) return false;
            command = std::make_unique<ListDataElement>();
            // The old tree is gone, so the stack must point at the new command before anything is
            // added.
            stack.assign(1, command.get());
            commandText.clear();
            commandStarted = false;
            lineStart = false;
            continue;
        }
        if (IsSeparator(c)) {
            flushToken();
            if (commandStarted) {
                take(c);
            } else if (c == '\n') {
                ++line;
                lineStart = true;
            }
            continue;
        }
        take(c);
        if (c == '(') {
            flushToken();
            // The command takes one stack entry, so this allows exactly kMaxListDepth open lists.
            if (stack.size() > kMaxListDepth) {
                Abort("lists nested deeper than " + std::to_string(kMaxListDepth) + " levels on line " +
                      std::to_string(line));
                return false;
            }
            auto list = std::make_unique<ListDataElement>();
            ListDataElement* raw = list.get();
            stack.back()->Add(std::move(list));
            stack.push_back(raw);
        } else if (c == ')') {
            flushToken();
            if (stack.size() == 1) {
                Abort("unmatched ')' on line " + std::to_string(line));
                return false;
            }
            stack.pop_back();
        } else {
            token += c;
            inToken = true;
        }
    }
    // The last command may lack its ';'. If only spacing is left, the command is empty and
    // RunCommand accepts it.
    if (!endCommand()) return false;
    ClearCurrentCommand();
    return true;
}

bool DescParser::RunCommand(ListDataElement& command, const std::string& text, int line) {
    if (command.size() == 0) return true;
    // Set before HandleCommand runs, because errors met while it reads values report mCurrentLine.
    mCurrentCommand = text;
    mCurrentLine = line;
    mHasCurrentCommand = true;
    if (command[0]->mIsList) {
        Abort("a list in place of the command word on line " + std::to_string(line));
        return false;
    }
    return HandleCommand(command);
}

// Judges by the first character alone: 12 and -x are literals, while .5 and abc are names to look
// up.
bool DescParser::IsLiteral(const std::string& text) {
    if (text.empty()) return false;
    char c = text[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || IsQuote(c);
}

bool DescParser::ResolveList(const ListDataElement& src, ListDataElement& dest) {
    size_t count = 0;
    return ResolveInto(src, dest, 1, count);
}

// Copies src with names replaced by their defines. All levels share count, so the entry limit
// holds for the whole tree. dest is cleared first, so it must not be src, and may be partly filled
// after a false.
bool DescParser::ResolveInto(const ListDataElement& src, ListDataElement& dest, size_t depth, size_t& count) {
    auto tooLarge = [&]() {
        Abort("a list nested deeper than " + std::to_string(kMaxListDepth) + " levels or larger than " +
              std::to_string(kMaxListEntries) + " values on line " + std::to_string(mCurrentLine));
        return false;
    };
    dest.mElementVector.clear();
    if (depth > kMaxListDepth) return tooLarge();
    for (const auto& e : src.mElementVector) {
        if (++count > kMaxListEntries) return tooLarge();
        if (!Charge(1)) return false;
        if (e->mIsList) {
            auto sub = std::make_unique<ListDataElement>();
            if (!ResolveInto(static_cast<const ListDataElement&>(*e), *sub, depth + 1, count)) return false;
            dest.Add(std::move(sub));
            continue;
        }
        const std::string& word = static_cast<const SingleDataElement&>(*e).mString;
        if (IsLiteral(word)) {
            dest.Add(e->Clone());
        } else if (const DataElement* def = FindDefine(word)) {
            size_t defDepth = 0, defCount = 0;
            Measure(*def, defDepth, defCount);
            // The name was counted above, so only the rest is added: in (1 A) with A = (2 3),
            // count is 2 at A and becomes 2 + 3 - 1 = 4.
            count += defCount - 1;
            if (depth + defDepth > kMaxListDepth || count > kMaxListEntries) return tooLarge();
            if (!Charge(defCount - 1)) return false;
            dest.Add(def->Clone());
        } else {
            Abort("undefined name " + word + " in a list on line " + std::to_string(mCurrentLine));
            return false;
        }
    }
    return true;
}

// A name is looked up once, and an unknown one stands for itself. False leaves out untouched.
bool DescParser::GetStringValue(const DataElement* element, std::string& out) const {
    if (!element || element->mIsList) return false;
    const std::string* text = &static_cast<const SingleDataElement*>(element)->mString;
    if (!IsLiteral(*text)) {
        if (const DataElement* def = FindDefine(*text)) {
            if (def->mIsList) return false;
            text = &static_cast<const SingleDataElement*>(def)->mString;
        }
    }
    out = Unquote(*text);
    return true;
}

// False without an abort means the element is no list; an undefined name inside it or a passed
// limit aborts as well.
bool DescParser::GetList(const DataElement* element, ListDataElement& out) {
    if (!element) return false;
    if (element->mIsList) return ResolveList(static_cast<const ListDataElement&>(*element), out);
    const std::string& word = static_cast<const SingleDataElement*>(element)->mString;
    if (IsLiteral(word)) return false;
    const DataElement* def = FindDefine(word);
    if (!def || !def->mIsList) return false;
    size_t depth = 0, count = 0;
    Measure(*def, depth, count);
    if (!Charge(count)) return false;
    out = static_cast<const ListDataElement&>(*def);
    return true;
}

namespace {

// Shared body of the typed list readers.
template <typename T, typename Read>
bool ReadTypedList(DescParser& parser, const DataElement* element, std::vector<T>& out, std::vector<bool>* valid,
                   Read read) {
    out.clear();
    if (valid) valid->clear();
    ListDataElement list;
    if (!parser.GetList(element, list)) return false;
    bool all = true;
    for (size_t i = 0; i < list.size(); ++i) {
        // A bad entry keeps its place as T{}: (1 (2) 3) read as ints gives 1, 0, 3, valid holds
        // true, false, true, and the result is false.
        T value{};
        bool ok = !list[i]->mIsList && read(static_cast<const SingleDataElement*>(list[i]), value);
        out.push_back(ok ? value : T{});
        if (valid) valid->push_back(ok);
        all = all && ok;
    }
    return all;
}

} // namespace

bool DescParser::GetStringList(const DataElement* element, std::vector<std::string>& out, std::vector<bool>* valid) {
    return ReadTypedList(*this, element, out, valid,
                         [this](const SingleDataElement* e, std::string& v) { return GetStringValue(e, v); });
}

bool DescParser::GetIntList(const DataElement* element, std::vector<int>& out, std::vector<bool>* valid) {
    return ReadTypedList(*this, element, out, valid,
                         [](const SingleDataElement* e, int& v) { return StringToInt(e->mString, v); });
}

bool DescParser::GetDoubleList(const DataElement* element, std::vector<double>& out, std::vector<bool>* valid) {
    return ReadTypedList(*this, element, out, valid,
                         [](const SingleDataElement* e, double& v) { return StringToDouble(e->mString, v) && std::isfinite(v); });
}

// Quotes and escapes are kept and commas are separators, so the text of a value can be parsed
// again.
std::string DescParser::ElementToText(const DataElement* element) {
    if (!element) return {};
    if (!element->mIsList) return static_cast<const SingleDataElement*>(element)->mString;
    const auto& list = static_cast<const ListDataElement&>(*element);
    std::string out = "(";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        out += ElementToText(list[i]);
    }
    return out + ")";
}

} // namespace plat
