/*
 * Reads an ELF file's loadable segment addresses and function symbols into memory, then answers
 * lookups from those lists alone. Load must come first; it closes the file before returning, and a
 * failed Load leaves both lists empty. Find turns segment and offset into an address and searches
 * the symbols, which Load has sorted by start.
 */
#include "app/ElfSymbols.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// pread may give fewer bytes than asked, so it is repeated; the end of the file before size bytes
// counts as failure.
bool ReadAt(int fd, uint64_t offset, void* out, size_t size) {
    auto* bytes = static_cast<char*>(out);
    while (size > 0) {
        ssize_t n = pread(fd, bytes, size, static_cast<off_t>(offset));
        if (n <= 0) return false;
        bytes += n;
        offset += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool ElfSymbols::Load(const std::string& path) {
    mSegments.clear();
    mSymbols.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    Elf64_Ehdr header;
    // The entry sizes must match the structs, since both header tables are read as plain arrays of
    // them.
    bool ok = ReadAt(fd, 0, &header, sizeof(header)) && memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
              header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_phentsize == sizeof(Elf64_Phdr) &&
              header.e_shentsize == sizeof(Elf64_Shdr);
    std::vector<Elf64_Phdr> programs(ok ? header.e_phnum : 0);
    std::vector<Elf64_Shdr> sections(ok ? header.e_shnum : 0);
    ok = ok && ReadAt(fd, header.e_phoff, programs.data(), programs.size() * sizeof(Elf64_Phdr)) &&
         ReadAt(fd, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr));
    if (!ok) {
        close(fd);
        return false;
    }
    for (const Elf64_Phdr& p : programs)
        if (p.p_type == PT_LOAD) mSegments.push_back(p.p_vaddr);

    const Elf64_Shdr* table = nullptr;
    // The dynamic table is looked at only when no full symbol table was found.
    for (uint32_t type : {SHT_SYMTAB, SHT_DYNSYM}) {
        for (const Elf64_Shdr& s : sections)
            if (s.sh_type == type && s.sh_link < sections.size()) table = &s;
        if (table) break;
    }
    // Both sizes come from the file and are checked before memory of that size is taken.
    if (table && table->sh_size <= kMaxTableSize && sections[table->sh_link].sh_size <= kMaxTableSize) {
        const Elf64_Shdr& names = sections[table->sh_link];
        std::vector<Elf64_Sym> symbols(table->sh_size / sizeof(Elf64_Sym));
        std::string text(names.sh_size, '\0');
        if (ReadAt(fd, table->sh_offset, symbols.data(), symbols.size() * sizeof(Elf64_Sym)) &&
            ReadAt(fd, names.sh_offset, text.data(), text.size())) {
            for (const Elf64_Sym& s : symbols) {
                // Leaves out symbols that aren't functions or are defined elsewhere, and names
                // that start beyond the string table.
                if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_shndx == SHN_UNDEF || s.st_value == 0 ||
                    s.st_name >= text.size())
                    continue;
                mSymbols.push_back({s.st_value, s.st_size, std::string(text.c_str() + s.st_name)});
            }
        }
    }
    close(fd);
    std::sort(mSymbols.begin(), mSymbols.end(),
              [](const Symbol& a, const Symbol& b) { return a.start < b.start; });
    return true;
}

const std::string* ElfSymbols::Find(uint32_t segment, uint64_t offset, uint64_t& displacement) const {
    if (segment == 0 || segment > mSegments.size()) return nullptr;
    uint64_t address = mSegments[segment - 1] + offset;
    auto after = std::upper_bound(mSymbols.begin(), mSymbols.end(), address,
                                  [](uint64_t a, const Symbol& s) { return a < s.start; });
    if (after == mSymbols.begin()) return nullptr;
    const Symbol& symbol = *(after - 1);
    // A function at 0x1000 of size 0x20 holds 0x101F, with displacement 0x1F, but not 0x1020. A
    // size of 0 counts as 1, so only its exact start matches.
    if (address >= symbol.start + std::max<uint64_t>(symbol.size, 1)) return nullptr;
    displacement = address - symbol.start;
    return &symbol.name;
}
