#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes an 8-bit coverage sheet as a PNG of white pixels whose alpha is
// the coverage, through a temporary file renamed into place.
bool WriteCoverageSheet(const std::string& path, int width, int height, const std::vector<uint8_t>& coverage,
                        std::string& error);
