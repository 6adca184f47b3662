#pragma once
// Told of Enter in an edit field and asked about its keys, characters and text.
#include <string>

class EditListener {
public:
    virtual ~EditListener() = default;
    virtual void EditWidgetText(int /*id*/, const std::string& /*text*/) {}
    virtual bool AllowKey(int /*id*/, int /*key*/) { return true; }
    virtual bool AllowChar(int /*id*/, char /*ch*/) { return true; }
    virtual bool AllowText(int /*id*/, const std::string& /*text*/) { return true; }
};
