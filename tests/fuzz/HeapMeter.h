#pragma once
// Counts the bytes this test program holds through operator new, and the
// peak since the last Reset, so a test can show what a reader costs.
#include <cstddef>

namespace heapmeter {

void Reset();
// Bytes held at the peak since Reset, above what was held at Reset.
size_t PeakSinceReset();

} // namespace heapmeter
