#pragma once
// Reader of the descriptor language used by bitmap-font files.
//
// A file is a sequence of commands, each ended by ';' (the last one may
// also end with the file). A line whose first non-blank character is '#' is
// a comment. Values are separated by blanks, tabs, line ends or commas;
// parentheses make (nested) lists; single and double quotes and a backslash
// before any character keep separators inside a value. A value keeps its
// text as written; GetStringValue removes the quotes and escapes.
//
// Each command is handed to HandleCommand as a list whose first entry is the
// command word. Define names are kept upper case in a table of their own.
// Lists nest at most kMaxListDepth deep and a resolved list holds at most
// kMaxListEntries values; all defines and resolved lists of one load hold
// at most kMaxListEntries + 16 values per byte of its text, so defines
// built from defines cannot grow out of proportion to the file.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/DataElement.h"
#include "platform/ListDataElement.h"
#include "platform/SingleDataElement.h"

namespace plat {

class DescParser {
public:
    static constexpr size_t kMaxListDepth = 64;
    static constexpr size_t kMaxListEntries = 1 << 16;

    DescParser() = default;
    DescParser(const DescParser&) = delete;
    DescParser& operator=(const DescParser&) = delete;

    // Forgets every define and the current command.
    virtual void Reset();
    virtual ~DescParser() = default;
    // The value defined under the upper-cased name, or null.
    virtual const DataElement* FindDefine(const std::string& name) const;
    // One command: params[0] is the command word. False ends the load.
    virtual bool HandleCommand(const ListDataElement& params) = 0;

    // Reads a game-relative file through the file layer and runs its
    // commands. False when the file cannot be read, a command cannot be read
    // or a command handler gives false; true at the end of the file.
    bool LoadDescriptorFile(const std::string& path);
    // The same for text held in memory.
    bool LoadDescriptorText(const std::string& text);

    // The command being handled: its text and the line it starts on.
    bool HasCurrentCommand() const { return mHasCurrentCommand; }
    const std::string& GetCurrentCommandText() const { return mCurrentCommand; }
    int GetCurrentLineNum() const { return mCurrentLine; }
    void ClearCurrentCommand();
    // Set when the text could not be read or a list named an unknown define;
    // the load ends without a report of its own.
    bool IsAborted() const { return mAborted; }
    // A short description of why the load was aborted.
    const std::string& GetAbortReason() const { return mAbortReason; }

    // A value that cannot be a define name: starts with a digit, '-', '+'
    // or a quote.
    static bool IsLiteral(const std::string& text);
    // Copies src into dest with every define name replaced by its value.
    // A word that is neither a literal nor a define aborts the load.
    bool ResolveList(const ListDataElement& src, ListDataElement& dest);
    // A single value as text: a define name gives the define's text; quotes
    // and escapes are removed. False for a list (or a define of one).
    bool GetStringValue(const DataElement* element, std::string& out) const;
    // A list, or a define name whose value is a list, resolved.
    bool GetList(const DataElement* element, ListDataElement& out);
    // Typed lists: out gets one entry per list entry (empty or 0 for an
    // entry of the wrong kind, which clears its flag in valid when given).
    // False when the value is not a list or any entry is of the wrong kind.
    bool GetStringList(const DataElement* element, std::vector<std::string>& out,
                       std::vector<bool>* valid = nullptr);
    bool GetIntList(const DataElement* element, std::vector<int>& out, std::vector<bool>* valid = nullptr);
    bool GetDoubleList(const DataElement* element, std::vector<double>& out,
                       std::vector<bool>* valid = nullptr);
    // A single value's text; a list as "(" + its items joined by ", " + ")".
    static std::string ElementToText(const DataElement* element);

protected:
    // Replaces the define of the upper-cased name.
    void SetDefine(const std::string& name, std::unique_ptr<DataElement> value);
    void Abort(const std::string& reason);

    std::map<std::string, std::unique_ptr<DataElement>> mDefineMap;

private:
    bool RunCommand(ListDataElement& command, const std::string& text, int line);
    // ResolveList at a nesting depth, counting the values placed so far.
    bool ResolveInto(const ListDataElement& src, ListDataElement& dest, size_t depth, size_t& count);
    // Takes n values from the load's allowance; past it the load ends.
    bool Charge(size_t n);

    size_t mAllowance = kMaxListEntries;
    bool mOverAllowance = false;

    std::string mCurrentCommand;
    int mCurrentLine = 0;
    bool mHasCurrentCommand = false;
    bool mAborted = false;
    std::string mAbortReason;
};

} // namespace plat
