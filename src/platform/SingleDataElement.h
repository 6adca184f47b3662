#pragma once
#include <string>

#include "platform/DataElement.h"

namespace plat {

// One value, its text exactly as written (quotes and backslashes kept).
class SingleDataElement : public DataElement {
public:
    SingleDataElement() : DataElement(false) {}
    explicit SingleDataElement(std::string text) : DataElement(false), mString(std::move(text)) {}
    std::unique_ptr<DataElement> Clone() const override { return std::make_unique<SingleDataElement>(mString); }

    std::string mString;
};

} // namespace plat
