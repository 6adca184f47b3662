#pragma once
#include <string>
#include <vector>

namespace synth {

// Encodes interleaved float samples (-1..1) as Ogg Vorbis (VBR at quality)
// into path, written to a temporary file beside it and renamed into place.
bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                    double quality, std::string& error);

} // namespace synth
