#pragma once
// The version this build of the program carries ("v" and the project's
// version from the build files), as the program file's own version.
const char* BuildVersion();
