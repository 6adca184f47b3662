#pragma once
// Rewrites a PNG held in memory with every row stored unfiltered and the
// image data deflated at the default level into one chunk; the header,
// palette and transparency stay. Flat and transparent areas, as rendered vector pictures
// have them, deflate as well without filters, and reading such a file skips
// undoing the filters row by row.
#include <cstdint>
#include <string>
#include <vector>

namespace pngrewrite {

bool RewriteUnfiltered(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::string& error);

}  // namespace pngrewrite
