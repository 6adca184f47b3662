#pragma once
// Replaces a file in one step: the bytes go to a new temporary file in the
// same folder, which is flushed to disk and renamed over the file. On any
// failure the old file stays as it was and the temporary file is removed.
#include <cstddef>
#include <string>
#include <sys/types.h>

class AtomicFileWriter {
public:
    static bool Write(const std::string& path, const std::string& bytes, std::string* error = nullptr);

    // The prefix of the temporary files made for path (in its folder).
    static std::string TemporaryPrefix(const std::string& path);

    // Stands in for write(2), so that tests can make writes fail; null
    // restores the real one.
    using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
    static void SetWriteFunctionForTesting(WriteFunction function);
};
