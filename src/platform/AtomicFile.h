#pragma once
// Writing a whole file so that readers only ever see the old or the new
// contents: a temporary file in the same folder (created exclusively, never
// through a planted link), flushed to disk, then renamed over the target.
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace plat {

// False when any step fails; the temporary file is then removed, the target
// left as it was and, when error is given, the failed step described there.
// `mode` is the new file's permission bits.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode = 0644,
                         std::string* error = nullptr);

// The prefix of the temporary files made for path (in its folder).
std::string AtomicTemporaryPrefix(const std::string& path);

// Stands in for write(2), so that tests can make writes fail part-way; null
// restores the real one.
using AtomicWriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
void SetAtomicWriteFunctionForTesting(AtomicWriteFunction function);

} // namespace plat
