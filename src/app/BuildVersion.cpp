#include "app/BuildVersion.h"

// The build passes the project's version in.
#ifndef TESS_VERSION
#error "TESS_VERSION is set by the build"
#endif

const char* BuildVersion() { return TESS_VERSION; }
