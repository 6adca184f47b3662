/*
 * Holds an ordered list of owned elements and copies it deeply: copying clones each entry, and an
 * entry that is itself a list clones its own entries in turn.
 */
#pragma once
#include <memory>
#include <vector>

#include "platform/DataElement.h"

namespace plat {

// A parenthesised list; entries may be lists themselves.
class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}
    ListDataElement(const ListDataElement& other) : DataElement(true) { CopyFrom(other); }
    ListDataElement& operator=(const ListDataElement& other) {
        // Without this test, CopyFrom would clear the very entries it is about to clone.
        if (this != &other) CopyFrom(other);
        return *this;
    }
    std::unique_ptr<DataElement> Clone() const override { return std::make_unique<ListDataElement>(*this); }

    size_t size() const { return mElementVector.size(); }
    // The index is not checked, and the list keeps ownership of the element returned.
    const DataElement* operator[](size_t i) const { return mElementVector[i].get(); }
    // Takes ownership; the entry must not be null, because CopyFrom calls Clone on each one.
    void Add(std::unique_ptr<DataElement> e) { mElementVector.push_back(std::move(e)); }

    std::vector<std::unique_ptr<DataElement>> mElementVector;

private:
    void CopyFrom(const ListDataElement& other) {
        mElementVector.clear();
        mElementVector.reserve(other.mElementVector.size());
        for (const auto& e : other.mElementVector) mElementVector.push_back(e->Clone());
    }
};

} // namespace plat
