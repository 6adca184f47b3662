#pragma once
// A value of a descriptor command: a single word or a list of values.
#include <memory>

namespace plat {

class DataElement {
public:
    explicit DataElement(bool isList) : mIsList(isList) {}
    virtual ~DataElement() = default;
    virtual std::unique_ptr<DataElement> Clone() const = 0;

    const bool mIsList;
};

} // namespace plat
