/*
 * Builds a zip archive in memory. Add computes the checksum and packs the data at once, while
 * Bytes only lays the entries out: local headers each followed by name and data, then the central
 * directory, then the end record. Bytes changes no state, so it can be called repeatedly and
 * between calls of Add. Duplicate names are written as they come.
 */
#pragma once
// A minimal zip archive writer for tests: stored and deflated entries.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testzip {

class ZipBuilder {
public:
    void Add(const std::string& name, const std::string& data, bool deflate) {
        Entry e;
        e.name = name;
        // The CRC covers the unpacked data, whichever method stores it.
        e.crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
        e.size = uint32_t(data.size());
        // In the zip format 8 means deflate and 0 means stored.
        e.method = deflate ? 8 : 0;
        e.packed = deflate ? Deflate(data) : std::vector<uint8_t>(data.begin(), data.end());
        mEntries.push_back(std::move(e));
    }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out;
        std::vector<uint32_t> offsets;
        for (const Entry& e : mEntries) {
            // Taken before the local header is written, because the central directory must point
            // at the header's first byte.
            offsets.push_back(uint32_t(out.size()));
            Put32(out, 0x04034b50);
            PutEntryFields(out, e);
            out.insert(out.end(), e.name.begin(), e.name.end());
            out.insert(out.end(), e.packed.begin(), e.packed.end());
        }
        uint32_t dirStart = uint32_t(out.size());
        for (size_t i = 0; i < mEntries.size(); ++i) {
            const Entry& e = mEntries[i];
            Put32(out, 0x02014b50);
            Put16(out, 20); // made by
            PutEntryFields(out, e);
            Put16(out, 0); // comment length
            // Disk number, then internal and external attributes, all zero.
            Put16(out, 0);
            Put16(out, 0);
            Put32(out, 0);
            Put32(out, offsets[i]);
            out.insert(out.end(), e.name.begin(), e.name.end());
        }
        // Measured before the end record is appended, which must not count towards the directory's
        // size.
        uint32_t dirSize = uint32_t(out.size()) - dirStart;
        Put32(out, 0x06054b50);
        Put16(out, 0);
        Put16(out, 0);
        // The count goes in twice, for this disk and for the whole archive. Each field has 16
        // bits, so an archive can hold at most 65535 entries.
        Put16(out, uint16_t(mEntries.size()));
        Put16(out, uint16_t(mEntries.size()));
        Put32(out, dirSize);
        Put32(out, dirStart);
        Put16(out, 0);
        return out;
    }

private:
    struct Entry {
        std::string name;
        uint32_t crc = 0;
        uint32_t size = 0;
        uint16_t method = 0;
        std::vector<uint8_t> packed;
    };

    static std::vector<uint8_t> Deflate(const std::string& data) {
        z_stream z{};
        // Negative window bits give raw deflate data. A zip entry must not carry the zlib header
        // and trailer that a positive value would add.
        deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        // deflateBound gives the largest possible packed size, so a single deflate call with
        // Z_FINISH can complete the stream.
        std::vector<uint8_t> out(deflateBound(&z, uLong(data.size())));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = uInt(data.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FINISH);
        // Cuts the buffer from the upper bound to the bytes really written, since this size goes
        // into the headers.
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }
    // The fields the local and the central headers share: version needed,
    // flags, method, time, date, CRC, sizes, name length, extra length.
    static void PutEntryFields(std::vector<uint8_t>& out, const Entry& e) {
        Put16(out, 20);
        Put16(out, 0);
        Put16(out, e.method);
        Put16(out, 0);
        // A DOS date keeps the day in the low 5 bits and the month above them, so 0x21 is day 1 of
        // month 1. Zero would be no valid date.
        Put16(out, 0x21);
        Put32(out, e.crc);
        Put32(out, uint32_t(e.packed.size()));
        Put32(out, e.size);
        Put16(out, uint16_t(e.name.size()));
        Put16(out, 0);
    }
    static void Put16(std::vector<uint8_t>& out, uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
    static void Put32(std::vector<uint8_t>& out, uint32_t v) {
        Put16(out, uint16_t(v));
        Put16(out, uint16_t(v >> 16));
    }

    std::vector<Entry> mEntries;
};

} // namespace testzip
