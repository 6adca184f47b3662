// The function symbols of an ELF file (its full symbol table, else the
// dynamic one), found by logical address: the index of a loadable segment,
// from 1, and the offset in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ElfSymbols {
public:
    static constexpr uint64_t kMaxTableSize = 64 * 1024 * 1024;

    // False when the file is not a readable 64-bit ELF file.
    bool Load(const std::string& path);
    // The function holding the address, or null; displacement is the
    // address's distance from the function's start.
    const std::string* Find(uint32_t segment, uint64_t offset, uint64_t& displacement) const;

private:
    struct Symbol {
        uint64_t start;
        uint64_t size;
        std::string name;
    };
    std::vector<uint64_t> mSegments;  // each loadable segment's address
    std::vector<Symbol> mSymbols;     // by start
};
