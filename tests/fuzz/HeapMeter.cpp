/*
 * Replaces the global operator new and delete so that held bytes can be counted: Take stores each
 * size ahead of its block and Give reads it back. Reset makes the current total both base and
 * peak. Memory taken straight from malloc is not counted.
 */
#include "fuzz/HeapMeter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> gHeld{0};
std::atomic<size_t> gPeak{0};
std::atomic<size_t> gBase{0};

// Each block carries its size in front.
constexpr size_t kHeader = alignof(std::max_align_t);

void* Take(size_t size) {
    void* raw = std::malloc(size + kHeader);
    if (!raw) throw std::bad_alloc();
    *static_cast<size_t*>(raw) = size;
    size_t held = gHeld.fetch_add(size) + size;
    size_t peak = gPeak.load();
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has stored a higher one.
    while (held > peak && !gPeak.compare_exchange_weak(peak, held)) {
    }
    return static_cast<char*>(raw) + kHeader;
}

void Give(void* p) {
    if (!p) return;
    void* raw = static_cast<char*>(p) - kHeader;
    gHeld.fetch_sub(*static_cast<size_t*>(raw));
    std::free(raw);
}

} // namespace

void* operator new(size_t size) { return Take(size); }
void* operator new[](size_t size) { return Take(size); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, size_t) noexcept { Give(p); }
void operator delete[](void* p, size_t) noexcept { Give(p); }

namespace heapmeter {

void Reset() {
    gBase = gHeld.load();
    gPeak = gBase.load();
}

size_t PeakSinceReset() { return gPeak.load() - gBase.load(); }

} // namespace heapmeter
