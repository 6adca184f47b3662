/*
 * Keeps one process-wide ProfileHost pointer, null until set and never deleted here.
 */
#include "data/ProfileHost.h"

#include <atomic>

namespace {
std::atomic<ProfileHost*> gProfileHost{nullptr};
}

void SetProfileHost(ProfileHost* host) { gProfileHost = host; }
ProfileHost* GetProfileHost() { return gProfileHost; }
