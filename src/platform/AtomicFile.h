#pragma once
// Writing a whole file so that readers only ever see the old or the new
// contents: a temporary file in the same folder, flushed to disk, then
// renamed over the target.
#include <string>
#include <sys/types.h>

namespace plat {

// False when any step fails; the temporary file is then removed and the
// target left as it was. `mode` is the new file's permission bits.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t mode = 0644);

} // namespace plat
