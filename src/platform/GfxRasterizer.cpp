#include "platform/GfxRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TESS_HAVE_AVX2_PATHS 1
#endif

namespace plat::raster {

namespace {

constexpr double kGuardBand = 1048576.0;  // vertices beyond this many pixels drop the triangle

std::vector<uint32_t>& RowBuffer(size_t n) {
    thread_local std::vector<uint32_t> buf;
    if (buf.size() < n) buf.resize(n);
    return buf;
}

bool Finite(const GfxVertex& v) {
    // The comparisons fail for NaN; inside the guard band is finite.
    return v.rhw > 0 && v.rhw < HUGE_VALF && std::fabs(v.x) < kGuardBand && std::fabs(v.y) < kGuardBand;
}



int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    if ((a % b) != 0 && (a < 0)) --q;
    return q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// A texel position in 1/256 texel, rounded half away from zero and held
// within +-2^30 (NaN gives the lower bound).
inline int32_t RoundTexel(double s) {
    if (!(s > -1073741824.0)) s = -1073741824.0;
    if (s > 1073741824.0) s = 1073741824.0;
    return int32_t(s >= 0 ? s + 0.5 : s - 0.5);
}

// std::lround inline, for values inside the range of I.
template <class I = int>
inline I RoundHalfAway(double v) {
    I t = I(v);
    double f = v - double(t);
    return t + I(f >= 0.5) - I(f <= -0.5);
}

// Vertex positions in 1/256 pixel (finite and inside the guard band).
inline int64_t Snap(float f) { return RoundHalfAway<int64_t>(double(f) * 256.0); }

inline int Clamp(int i, int hi) { return i < 0 ? 0 : (i > hi ? hi : i); }

inline uint32_t FetchPoint(const Texture& t, int32_t su, int32_t sv) {
    int x = Clamp(su >> 8, t.width - 1), y = Clamp(sv >> 8, t.height - 1);
    return t.pixels[size_t(y) * t.pitch + x];
}

inline uint32_t FetchLinear(const Texture& t, int32_t su, int32_t sv) {
    int32_t s = su - 128, r = sv - 128;
    int x0 = s >> 8, y0 = r >> 8;
    uint32_t wx = uint32_t(s & 255), wy = uint32_t(r & 255);
    int xa = Clamp(x0, t.width - 1), xb = Clamp(x0 + 1, t.width - 1);
    const uint32_t* r0 = t.pixels + size_t(Clamp(y0, t.height - 1)) * t.pitch;
    const uint32_t* r1 = t.pixels + size_t(Clamp(y0 + 1, t.height - 1)) * t.pitch;
#if defined(__SSE2__)
    // Both rows' horizontal lerps in one register, then the vertical one; the
    // same arithmetic as Lerp per channel.
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    __m128i left = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(r0[xa])), _mm_cvtsi32_si128(int(r1[xa])));
    __m128i right = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(r0[xb])), _mm_cvtsi32_si128(int(r1[xb])));
    __m128i vw = _mm_set1_epi16(short(wx)), viw = _mm_set1_epi16(short(256 - wx));
    __m128i h = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(left, zero), viw),
                                                           _mm_mullo_epi16(_mm_unpacklo_epi8(right, zero), vw)),
                                             half),
                               8);
    __m128i bottom = _mm_unpackhi_epi64(h, h);
    __m128i vy = _mm_set1_epi16(short(wy)), viy = _mm_set1_epi16(short(256 - wy));
    __m128i v = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(h, viy), _mm_mullo_epi16(bottom, vy)), half), 8);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
#else
    return Lerp(Lerp(r0[xa], r0[xb], wx), Lerp(r1[xa], r1[xb], wx), wy);
#endif
}

inline uint32_t Fetch(const Texture& t, int32_t su, int32_t sv) {
    return t.linear ? FetchLinear(t, su, sv) : FetchPoint(t, su, sv);
}

inline uint32_t BlendFactor(uint32_t f, uint32_t sa, uint32_t da) {
    switch (f) {
    case kBlendZero: return 0;
    case kBlendOne: return 255;
    case kBlendSrcAlpha: return sa;
    case kBlendInvSrcAlpha: return 255 - sa;
    case kBlendDestAlpha: return da;
    case kBlendInvDestAlpha: return 255 - da;
    default: return 255;
    }
}

inline uint32_t BlendChannel(uint32_t s, uint32_t d, uint32_t fs, uint32_t fd, uint32_t op) {
    int st = int(Mul8(s, fs)), dt = int(Mul8(d, fd));
    int r;
    switch (op) {
    case kBlendOpSubtract: r = st - dt; break;
    case kBlendOpRevSubtract: r = dt - st; break;
    case kBlendOpMin: r = std::min(int(s), int(d)); break;
    case kBlendOpMax: r = std::max(int(s), int(d)); break;
    default: r = st + dt; break;
    }
    return uint32_t(std::clamp(r, 0, 255));
}

inline uint32_t BlendGeneric(const Blend& b, uint32_t s, uint32_t d) {
    uint32_t sa = s >> 24, da = d >> 24;
    uint32_t fs = BlendFactor(b.src, sa, da), fd = BlendFactor(b.dst, sa, da);
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8)
        out |= BlendChannel((s >> sh) & 0xFF, (d >> sh) & 0xFF, fs, fd, b.op) << sh;
    uint32_t fsa = BlendFactor(b.srcA, sa, da), fda = BlendFactor(b.dstA, sa, da);
    return out | (BlendChannel(sa, da, fsa, fda, b.opA) << 24);
}

inline uint32_t SatSub(uint32_t d, uint32_t s) {
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        int r = int((d >> sh) & 0xFF) - int((s >> sh) & 0xFF);
        out |= uint32_t(r < 0 ? 0 : r) << sh;
    }
    return out;
}

inline uint32_t Straight(uint32_t s, uint32_t d) {
    uint32_t sa = s >> 24;
    uint32_t sc = (Mul8x4(s, sa) & 0x00FFFFFFu) | (s & 0xFF000000u);
    return SatAdd(sc, Mul8x4(d, 255 - sa));
}

// One quad axis: maps pixel index i to texel positions through su = a * i + b.
struct AxisMap {
    double a = 0, b = 0;
    int32_t At(int i) const { return RoundTexel(a * i + b); }
};

AxisMap MakeAxis(double p0, double p1, double t0, double t1, int size) {
    AxisMap m;
    if (p1 != p0) m.a = (t1 - t0) / (p1 - p0) * size * 256.0;
    m.b = t0 * size * 256.0 - m.a * p0;
    return m;
}

// Per-column (or per-row) sample indices of one texture stage along one axis.
struct AxisSamples {
    std::vector<int> i0, i1;
    std::vector<uint32_t> w;
    // Linear samples of consecutive texel pairs with one weight (a sub-pixel shift).
    bool shift = false;
    void Build(const AxisMap& m, int from, int to, int size, bool linear) {
        int n = to - from;
        i0.resize(n);
        if (linear) {
            i1.resize(n);
            w.resize(n);
        }
        shift = linear && n > 0;
        for (int k = 0; k < n; ++k) {
            int32_t s = m.At(from + k);
            if (linear) {
                s -= 128;
                i0[k] = Clamp(s >> 8, size - 1);
                i1[k] = Clamp((s >> 8) + 1, size - 1);
                w[k] = uint32_t(s & 255);
                shift = shift && i0[k] == i0[0] + k && i1[k] == i0[k] + 1 && w[k] == w[0];
            } else {
                i0[k] = Clamp(s >> 8, size - 1);
            }
        }
    }
};

// True when the axis maps pixels one to one onto whole texels that lie in
// the texture; first receives the texel of pixel `from`.
inline bool OneToOne(const AxisMap& m, int from, int to, int size, int* first) {
    if (std::fabs(m.a - 256.0) > 1e-3) return false;
    double s = m.a * from + m.b - 128.0;
    if (!(std::fabs(s) < 1e12)) return false;
    // Halfway cases fail the test below whichever way they round.
    double k = double(RoundHalfAway<int64_t>(s / 256.0));
    if (std::fabs(s - k * 256.0) > 0.25) return false;
    if (k < 0 || k + (to - from) > size) return false;
    *first = int(k);
    return true;
}



#if defined(__SSE2__)
// Four pixels at a time; every result equals the scalar rule's.
inline __m128i Unpack(__m128i v, int hi) {
    return hi ? _mm_unpackhi_epi8(v, _mm_setzero_si128()) : _mm_unpacklo_epi8(v, _mm_setzero_si128());
}
// (t + (t >> 8)) >> 8 equals t * 257 >> 16 for every 16-bit t.
inline __m128i Mul8v(__m128i a, __m128i b) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}
inline __m128i AlphaOf(__m128i lanes) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xFF), 0xFF); }
inline __m128i Lerpv(__m128i c0, __m128i c1, __m128i w) {
    __m128i iw = _mm_sub_epi16(_mm_set1_epi16(256), w);
    __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(c0, iw), _mm_mullo_epi16(c1, w)), _mm_set1_epi16(128));
    return _mm_srli_epi16(t, 8);
}
inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

inline __m128i OverV(__m128i s, __m128i d) {
    __m128i ff = _mm_set1_epi16(0xFF);
    __m128i lo = Mul8v(Unpack(d, 0), _mm_xor_si128(AlphaOf(Unpack(s, 0)), ff));
    __m128i hi = Mul8v(Unpack(d, 1), _mm_xor_si128(AlphaOf(Unpack(s, 1)), ff));
    return _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
}
inline __m128i StraightV(__m128i s, __m128i d) {
    __m128i ff = _mm_set1_epi16(0xFF), alphaLane = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    __m128i out[2];
    for (int h = 0; h < 2; ++h) {
        __m128i sl = Unpack(s, h), a = AlphaOf(sl);
        __m128i sc = Mul8v(sl, _mm_or_si128(a, alphaLane));
        __m128i dc = Mul8v(Unpack(d, h), _mm_xor_si128(a, ff));
        out[h] = _mm_adds_epu16(sc, dc);
    }
    return _mm_packus_epi16(out[0], out[1]);
}
// Byte mask (16 bits) of the lanes whose alpha is 255.
inline int OpaqueMask(__m128i v) {
    const __m128i a = _mm_set1_epi32(int(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, a), a));
}
inline bool IsClear(__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xFFFF; }
inline bool IsTransparent(__m128i v) {
    const __m128i a = _mm_set1_epi32(int(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, a), _mm_setzero_si128())) == 0xFFFF;
}
inline __m128i ModulateV(__m128i c, __m128i m) {
    return _mm_packus_epi16(Mul8v(Unpack(c, 0), Unpack(m, 0)), Mul8v(Unpack(c, 1), Unpack(m, 1)));
}
// Two pixels' weights, each spread over its four channel lanes.
inline __m128i Weights(uint32_t w0, uint32_t w1) {
    return _mm_set_epi16(short(w1), short(w1), short(w1), short(w1), short(w0), short(w0), short(w0), short(w0));
}
#endif

#if defined(TESS_HAVE_AVX2_PATHS)
// Eight pixels at a time on processors with AVX2, with the SSE2 loops'
// arithmetic; each returns how many pixels it did (a multiple of eight).
// Premultiplied source over destination, eight pixels.
__attribute__((target("avx2"))) inline __m256i OverV8(__m256i v, __m256i dv) {
    const __m256i zero = _mm256_setzero_si256(), ff = _mm256_set1_epi16(0xFF);
    const __m256i half = _mm256_set1_epi16(128), m257 = _mm256_set1_epi16(257);
    __m256i out[2];
    for (int h = 0; h < 2; ++h) {
        __m256i sl = h ? _mm256_unpackhi_epi8(v, zero) : _mm256_unpacklo_epi8(v, zero);
        __m256i dl = h ? _mm256_unpackhi_epi8(dv, zero) : _mm256_unpacklo_epi8(dv, zero);
        __m256i ia = _mm256_xor_si256(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sl, 0xFF), 0xFF), ff);
        out[h] = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(dl, ia), half), m257);
    }
    return _mm256_adds_epu8(v, _mm256_packus_epi16(out[0], out[1]));
}

__attribute__((target("avx2"))) inline __m256i Mul8v8(__m256i a, __m256i b) {
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}
__attribute__((target("avx2"))) inline __m256i Lerpv8(__m256i c0, __m256i c1, __m256i w) {
    __m256i iw = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    __m256i t = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(c0, iw), _mm256_mullo_epi16(c1, w)),
                                 _mm256_set1_epi16(128));
    return _mm256_srli_epi16(t, 8);
}
// A per-pixel weight in every 16-bit channel lane of pixels 0, 1, 4, 5 (lo) or 2, 3, 6, 7 (hi).
__attribute__((target("avx2"))) inline void Spread8(__m256i w, __m256i* lo, __m256i* hi) {
    w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    *lo = _mm256_unpacklo_epi32(w, w);
    *hi = _mm256_unpackhi_epi32(w, w);
}

// The horizontal bilinear pass (LerpColumns) eight pixels at a time. When
// the eight pixels' texels lie within eight texels of the row (scaled up),
// those are loaded once and picked by permutes instead of gathered.
__attribute__((target("avx2"))) int LerpColumnsAvx2(uint32_t* out, const uint32_t* r, const int* a, const int* b,
                                                   const uint32_t* w, int n, int rowTexels) {
    const __m256i zero = _mm256_setzero_si256();
    const int* texels = reinterpret_cast<const int*>(r);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i ia = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k));
        __m256i ib = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k));
        __m256i c0, c1;
        // Texel indices run monotonically along a row: the ends bound them.
        const int base = std::min(std::min(a[k], a[k + 7]), std::min(b[k], b[k + 7]));
        const int top = std::max(std::max(a[k], a[k + 7]), std::max(b[k], b[k + 7]));
        if (base >= 0 && base + 8 <= rowTexels && top - base < 8) {
            const __m256i row = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + base));
            const __m256i shift = _mm256_set1_epi32(base);
            c0 = _mm256_permutevar8x32_epi32(row, _mm256_sub_epi32(ia, shift));
            c1 = _mm256_permutevar8x32_epi32(row, _mm256_sub_epi32(ib, shift));
        } else {
            c0 = _mm256_i32gather_epi32(texels, ia, 4);
            c1 = _mm256_i32gather_epi32(texels, ib, 4);
        }
        __m256i wl, wh;
        Spread8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + k)), &wl, &wh);
        __m256i lo = Lerpv8(_mm256_unpacklo_epi8(c0, zero), _mm256_unpacklo_epi8(c1, zero), wl);
        __m256i hi = Lerpv8(_mm256_unpackhi_epi8(c0, zero), _mm256_unpackhi_epi8(c1, zero), wh);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_packus_epi16(lo, hi));
    }
    return k;
}

// The vertical bilinear pass (LerpRows) eight pixels at a time.
__attribute__((target("avx2"))) int LerpRowsAvx2(uint32_t* out, const uint32_t* h0, const uint32_t* h1, uint32_t wy, int n) {
    const __m256i zero = _mm256_setzero_si256(), w = _mm256_set1_epi16(short(wy));
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h0 + k));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h1 + k));
        __m256i lo = Lerpv8(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), w);
        __m256i hi = Lerpv8(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), w);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_packus_epi16(lo, hi));
    }
    return k;
}

__attribute__((target("avx2"))) int OverRowAvx2(uint32_t* d, const uint32_t* s, int n) {
    const __m256i zero = _mm256_setzero_si256(), alpha = _mm256_set1_epi32(int(0xFF000000u));
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k));
        int opaque = _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(v, alpha), alpha));
        if (opaque == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), v);
            continue;
        }
        if (opaque == 0 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(v, zero)) == -1) continue;
        __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), OverV8(v, dv));
    }
    return k;
}

// Straight-alpha source (colour times its alpha) over the destination; runs
// of opaque and fully transparent sources as BlendRuns takes them.
__attribute__((target("avx2"))) int StraightRowAvx2(uint32_t* d, const uint32_t* s, int n) {
    const __m256i zero = _mm256_setzero_si256(), alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i ff = _mm256_set1_epi16(0xFF), half = _mm256_set1_epi16(128), m257 = _mm256_set1_epi16(257);
    const __m256i alphaLane = _mm256_set1_epi64x(int64_t(0x00FF000000000000));
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k));
        __m256i va = _mm256_and_si256(v, alpha);
        int opaque = _mm256_movemask_epi8(_mm256_cmpeq_epi32(va, alpha));
        if (opaque == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), v);
            continue;
        }
        if (opaque == 0 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(va, zero)) == -1) continue;
        __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + k));
        __m256i out[2];
        for (int h = 0; h < 2; ++h) {
            __m256i sl = h ? _mm256_unpackhi_epi8(v, zero) : _mm256_unpacklo_epi8(v, zero);
            __m256i dl = h ? _mm256_unpackhi_epi8(dv, zero) : _mm256_unpacklo_epi8(dv, zero);
            __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sl, 0xFF), 0xFF);
            __m256i sc = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(sl, _mm256_or_si256(a, alphaLane)), half), m257);
            __m256i dc = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(dl, _mm256_xor_si256(a, ff)), half), m257);
            out[h] = _mm256_adds_epu16(sc, dc);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), _mm256_packus_epi16(out[0], out[1]));
    }
    return k;
}

__attribute__((target("avx2"))) int AddRowAvx2(uint32_t* d, const uint32_t* s, int n) {
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), _mm256_adds_epu8(a, b));
    }
    return k;
}

__attribute__((target("avx2"))) int OverConstRowAvx2(uint32_t* d, uint32_t s, uint32_t ia, int n) {
    const __m256i zero = _mm256_setzero_si256(), vs = _mm256_set1_epi32(int(s)), via = _mm256_set1_epi16(short(ia));
    const __m256i half = _mm256_set1_epi16(128), m257 = _mm256_set1_epi16(257);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + k));
        __m256i lo = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), via), half), m257);
        __m256i hi = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), via), half), m257);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), _mm256_adds_epu8(vs, _mm256_packus_epi16(lo, hi)));
    }
    return k;
}

// Sixteen words at a time: the first difference in [a, end), or where the
// steps stopped (fewer than sixteen words left) with *found false.
__attribute__((target("avx2"))) int FirstDifferenceAvx2(const uint32_t* p, const uint32_t* q, int a, int end,
                                                       bool* found) {
    for (; a + 16 <= end; a += 16) {
        __m256i e0 = _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + a)),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + a)));
        __m256i e1 = _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + a + 8)),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + a + 8)));
        if (_mm256_movemask_epi8(_mm256_and_si256(e0, e1)) == -1) continue;
        unsigned d = ~(unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(e0))) |
                       (unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(e1))) << 8)) & 0xFFFFu;
        *found = true;
        return a + __builtin_ctz(d);
    }
    *found = false;
    return a;
}

// The same downwards: the last difference in [begin, b), or where the steps stopped.
__attribute__((target("avx2"))) int LastDifferenceAvx2(const uint32_t* p, const uint32_t* q, int begin, int b,
                                                      bool* found) {
    for (; b - 16 >= begin; b -= 16) {
        __m256i e0 = _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + b - 16)),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + b - 16)));
        __m256i e1 = _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + b - 8)),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + b - 8)));
        if (_mm256_movemask_epi8(_mm256_and_si256(e0, e1)) == -1) continue;
        unsigned d = ~(unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(e0))) |
                       (unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(e1))) << 8)) & 0xFFFFu;
        *found = true;
        return b - 16 + (31 - __builtin_clz(d));
    }
    *found = false;
    return b;
}

bool DetectAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

bool& WideSimd() {
#if defined(TESS_HAVE_AVX2_PATHS)
    static bool on = DetectAvx2();
#else
    static bool on = false;
#endif
    return on;
}

#if defined(__SSE2__)
// Four pixels at a time from k on: opaque sources are copied, sources that
// `keeps` says leave the destination as it is are skipped (both common in
// sprites), the rest are mixed. Returns where it stopped.
template <class Keeps, class Mix>
int BlendRuns(uint32_t* d, const uint32_t* s, int n, int k, Keeps keeps, Mix mix) {
    for (; k + 4 <= n; k += 4) {
        __m128i v = Load(s + k);
        int opaque = OpaqueMask(v);
        if (opaque == 0xFFFF)
            Store(d + k, v);
        else if (opaque != 0 || !keeps(v))
            Store(d + k, mix(v, Load(d + k)));
    }
    return k;
}
#endif

// Texels times one colour, blended over the destination, in one pass, for
// `rows` rows of n pixels. Each row is done in whole vector steps: the last
// step overlaps the one before it and is worked out from the destination as
// it was before the row was stored, so the overlapped pixels get the values
// they already have. Rows under four pixels go through one register. Every
// step is stored, clear texels included (they give the destination back):
// testing each step costs more in mispredicted branches than it saves.
#if defined(__SSE2__)
// Modulate then over in 16-bit lanes: the colour and the destination's share
// are each at most 255, so packing saturates their sum as a byte add would.
inline __m128i ModulateOver4(__m128i v, __m128i dv, __m128i m) {
    const __m128i ff = _mm_set1_epi16(0xFF);
    __m128i out[2];
    for (int h = 0; h < 2; ++h) {
        __m128i c = Mul8v(Unpack(v, h), m);
        out[h] = _mm_add_epi16(c, Mul8v(Unpack(dv, h), _mm_xor_si128(AlphaOf(c), ff)));
    }
    return _mm_packus_epi16(out[0], out[1]);
}
inline __m128i LoadShort(const uint32_t* p, int n) {  // n in 1..3, the rest zero
    if (n == 1) return _mm_cvtsi32_si128(int(p[0]));
    __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return n == 2 ? lo : _mm_unpacklo_epi64(lo, _mm_cvtsi32_si128(int(p[2])));
}
inline void StoreShort(uint32_t* p, __m128i v, int n) {
    if (n >= 2) _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (n != 2) p[n - 1] = uint32_t(_mm_cvtsi128_si32(n == 3 ? _mm_srli_si128(v, 8) : v));
}
// One row through op(source, destination), four pixels a step.
template <class Op>
inline void Row4(uint32_t* d, const uint32_t* s, int n, const Op& op) {
    if (n < 4) {
        StoreShort(d, op(LoadShort(s, n), LoadShort(d, n)), n);
        return;
    }
    __m128i tail = op(Load(s + n - 4), Load(d + n - 4));
    for (int k = 0; k < n - 4; k += 4) Store(d + k, op(Load(s + k), Load(d + k)));
    Store(d + n - 4, tail);
}
#endif

#if defined(TESS_HAVE_AVX2_PATHS)
// Per channel value m, a k with (x * k + 2^14) >> 15 == Mul8(x, m) for every
// x in 0..255 (one exists for every m): the colour product in one rounding
// multiply.
const int16_t* RoundingMultipliers() {
    static const auto table = [] {
        std::array<int16_t, 256> k{};
        for (int m = 0; m < 256; ++m) {
            int lo = 0;  // the least k that rounds every product up far enough
            for (int x = 1; x < 256; ++x) {
                int need = int(Mul8(uint32_t(x), uint32_t(m))) * 32768 - 16384;
                if (need > 0) lo = std::max(lo, (need + x - 1) / x);
            }
            k[size_t(m)] = int16_t(lo);
        }
        return k;
    }();
    return table.data();
}

__attribute__((target("avx2"))) inline __m256i ModulateOver8(__m256i v, __m256i dv, __m256i k) {
    const __m256i zero = _mm256_setzero_si256(), ff = _mm256_set1_epi16(0xFF);
    // Each pixel's alpha word into its four lanes, in one shuffle.
    const __m256i alphas = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                                            6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    __m256i out[2];
    for (int h = 0; h < 2; ++h) {
        __m256i c = _mm256_mulhrs_epi16(h ? _mm256_unpackhi_epi8(v, zero) : _mm256_unpacklo_epi8(v, zero), k);
        __m256i ia = _mm256_xor_si256(_mm256_shuffle_epi8(c, alphas), ff);
        __m256i dl = h ? _mm256_unpackhi_epi8(dv, zero) : _mm256_unpacklo_epi8(dv, zero);
        out[h] = _mm256_add_epi16(c, Mul8v8(dl, ia));
    }
    return _mm256_packus_epi16(out[0], out[1]);
}
__attribute__((target("avx2"))) inline __m256i Load8(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"))) inline void Store8(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
// Up to four pixels of two rows side by side: a's in the low half, b's in the high.
__attribute__((target("avx2"))) inline __m256i LoadPair(const uint32_t* a, const uint32_t* b, int n) {
    __m128i lo = n == 4 ? Load(a) : LoadShort(a, n), hi = n == 4 ? Load(b) : LoadShort(b, n);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}
__attribute__((target("avx2"))) inline void StorePair(uint32_t* a, uint32_t* b, __m256i v, int n) {
    __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
    if (n == 4) {
        Store(a, lo);
        Store(b, hi);
    } else {
        StoreShort(a, lo, n);
        StoreShort(b, hi, n);
    }
}
// Rows of n pixels through op(source, destination): whole steps of eight;
// what is left of a row, when four or fewer, shares one step with the next
// row's (rows under eight pixels are all left over). Every overlapping step
// is worked out before the row is stored. An odd last row pairs with itself.
template <class Op>
__attribute__((target("avx2"))) void RowsAvx2(uint32_t* d, size_t dPitch, const uint32_t* s, size_t sPitch, int n,
                                             int rows, const Op& op) {
    const int left = n & 7, whole = n - left;
    if (n > 8 && left > 4) {
        for (int r = 0; r < rows; ++r, d += dPitch, s += sPitch) {
            __m256i tail = op(Load8(s + n - 8), Load8(d + n - 8));
            for (int i = 0; i < n - 8; i += 8) Store8(d + i, op(Load8(s + i), Load8(d + i)));
            Store8(d + n - 8, tail);
        }
        return;
    }
    if (left == 0) {
        for (int r = 0; r < rows; ++r, d += dPitch, s += sPitch)
            for (int i = 0; i < n; i += 8) Store8(d + i, op(Load8(s + i), Load8(d + i)));
        return;
    }
    // The last min(left, 4) pixels of each row (all of a row under eight when
    // n is under five), and for 5 to 7 the first four as well.
    const int part = std::min(n, 4);
    for (int r = 0; r < rows; r += 2) {
        uint32_t* da = d + size_t(r) * dPitch;
        const uint32_t* sa = s + size_t(r) * sPitch;
        uint32_t* db = r + 1 < rows ? da + dPitch : da;
        const uint32_t* sb = r + 1 < rows ? sa + sPitch : sa;
        __m256i tail = op(LoadPair(sa + n - part, sb + n - part, part), LoadPair(da + n - part, db + n - part, part));
        if (n < 8 && n > 4) {
            StorePair(da, db, op(LoadPair(sa, sb, 4), LoadPair(da, db, 4)), 4);
        } else {
            for (int i = 0; i < whole; i += 8) {
                Store8(da + i, op(Load8(sa + i), Load8(da + i)));
                if (db != da) Store8(db + i, op(Load8(sb + i), Load8(db + i)));
            }
        }
        StorePair(da + n - part, db + n - part, tail, part);
    }
}

__attribute__((target("avx2"))) void ModulateOverRowsAvx2(uint32_t* d, size_t dPitch, const uint32_t* s, size_t sPitch,
                                                         uint32_t color, int n, int rows) {
    const int16_t* table = RoundingMultipliers();
    const __m256i k = _mm256_set1_epi64x(int64_t(uint16_t(table[color & 0xFF])) |
                                         int64_t(uint16_t(table[(color >> 8) & 0xFF])) << 16 |
                                         int64_t(uint16_t(table[(color >> 16) & 0xFF])) << 32 |
                                         int64_t(uint64_t(uint16_t(table[color >> 24])) << 48));
    RowsAvx2(d, dPitch, s, sPitch, n, rows, [k](__m256i v, __m256i dv) __attribute__((target("avx2"))) {
        return ModulateOver8(v, dv, k);
    });
}

// Premultiplied source over destination, eight pixels, each pixel's
// inverse alpha taken straight from the packed source.
__attribute__((target("avx2"))) inline __m256i SourceOver8(__m256i s, __m256i dv) {
    const __m256i zero = _mm256_setzero_si256(), ff = _mm256_set1_epi16(0xFF);
    const __m256i lo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3, -1, 3,
                                        -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i hi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1, 11, -1,
                                        11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    __m256i a = Mul8v8(_mm256_unpacklo_epi8(dv, zero), _mm256_xor_si256(_mm256_shuffle_epi8(s, lo), ff));
    __m256i b = Mul8v8(_mm256_unpackhi_epi8(dv, zero), _mm256_xor_si256(_mm256_shuffle_epi8(s, hi), ff));
    return _mm256_adds_epu8(s, _mm256_packus_epi16(a, b));
}

__attribute__((target("avx2"))) void OverRowsAvx2(uint32_t* d, size_t dPitch, const uint32_t* s, size_t sPitch, int n,
                                                 int rows) {
    RowsAvx2(d, dPitch, s, sPitch, n, rows,
             [](__m256i v, __m256i dv) __attribute__((target("avx2"))) { return SourceOver8(v, dv); });
}
#endif

void ModulateOverRows(uint32_t* d, size_t dPitch, const uint32_t* s, size_t sPitch, uint32_t color, int n, int rows) {
#if defined(TESS_HAVE_AVX2_PATHS)
    if (WideSimd()) return ModulateOverRowsAvx2(d, dPitch, s, sPitch, color, n, rows);
#endif
#if defined(__SSE2__)
    const __m128i m = Unpack(_mm_set1_epi32(int(color)), 0);
    auto op = [m](__m128i v, __m128i dv) { return ModulateOver4(v, dv, m); };
    for (int r = 0; r < rows; ++r, d += dPitch, s += sPitch) Row4(d, s, n, op);
#else
    for (int r = 0; r < rows; ++r, d += dPitch, s += sPitch)
        for (int k = 0; k < n; ++k) {
            uint32_t c = Modulate(s[k], color);
            if (c != 0) d[k] = Over(c, d[k]);
        }
#endif
}

// Premultiplied source rows over the destination in one pass, with the
// row steps of ModulateOverRows.
void OverRows(uint32_t* d, size_t dPitch, const uint32_t* s, size_t sPitch, int n, int rows) {
#if defined(TESS_HAVE_AVX2_PATHS)
    if (WideSimd()) return OverRowsAvx2(d, dPitch, s, sPitch, n, rows);
#endif
#if defined(__SSE2__)
    for (int r = 0; r < rows; ++r, d += dPitch, s += sPitch) Row4(d, s, n, OverV);
#else
    for (int r = 0; r < rows; ++r, d += dPitch, s += sPitch)
        for (int k = 0; k < n; ++k) d[k] = Over(s[k], d[k]);
#endif
}

// In-place channel-wise product of a row with one colour.
void ModulateRowConst(uint32_t* row, int n, uint32_t color) {
    if (color == 0xFFFFFFFFu) return;
    int k = 0;
#if defined(__SSE2__)
    __m128i m = _mm_set1_epi32(int(color));
    for (; k + 4 <= n; k += 4) Store(row + k, ModulateV(Load(row + k), m));
#endif
    for (; k < n; ++k) row[k] = Modulate(row[k], color);
}

// In-place channel-wise product of a row with a row of mask texels.
void ModulateRows(uint32_t* row, const uint32_t* mask, int n) {
    int k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= n; k += 4) Store(row + k, ModulateV(Load(row + k), Load(mask + k)));
#endif
    for (; k < n; ++k) row[k] = Modulate(row[k], mask[k]);
}


// Horizontal bilinear pass over one texture row.
// rowTexels: the texels in the row r points at, the most that may be read.
void LerpColumns(uint32_t* out, const uint32_t* r, const int* a, const int* b, const uint32_t* w, int n, int rowTexels) {
    int k = 0;
#if defined(TESS_HAVE_AVX2_PATHS)
    if (WideSimd()) k = LerpColumnsAvx2(out, r, a, b, w, n, rowTexels);
#endif
#if defined(__SSE2__)
    for (; k + 2 <= n; k += 2) {
        __m128i c0 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(r[a[k]])), _mm_cvtsi32_si128(int(r[a[k + 1]])));
        __m128i c1 = _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(r[b[k]])), _mm_cvtsi32_si128(int(r[b[k + 1]])));
        __m128i v = Lerpv(Unpack(c0, 0), Unpack(c1, 0), Weights(w[k], w[k + 1]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(v, v));
    }
#endif
    for (; k < n; ++k) out[k] = Lerp(r[a[k]], r[b[k]], w[k]);
}

// Vertical bilinear pass: two horizontally filtered rows mixed by wy.
void LerpRows(uint32_t* out, const uint32_t* h0, const uint32_t* h1, uint32_t wy, int n) {
    if (wy == 0) {
        std::memcpy(out, h0, size_t(n) * 4);
        return;
    }
    int k = 0;
#if defined(TESS_HAVE_AVX2_PATHS)
    if (WideSimd()) k = LerpRowsAvx2(out, h0, h1, wy, n);
#endif
#if defined(__SSE2__)
    __m128i vy = _mm_set1_epi16(short(wy));
    for (; k + 4 <= n; k += 4) {
        __m128i a = Load(h0 + k), b = Load(h1 + k);
        Store(out + k, _mm_packus_epi16(Lerpv(Unpack(a, 0), Unpack(b, 0), vy), Lerpv(Unpack(a, 1), Unpack(b, 1), vy)));
    }
#endif
    for (; k < n; ++k) out[k] = Lerp(h0[k], h1[k], wy);
}

// The two horizontally filtered texture rows of the current output row,
// kept while consecutive output rows sample the same texture rows.
struct FilteredRows {
    std::vector<uint32_t> row[2];
    int y[2] = {-1, -1};
    const uint32_t* Get(const Texture& t, const AxisSamples& cols, int ty, int n) {
        for (int k = 0; k < 2; ++k)
            if (y[k] == ty) return row[k].data();
        int slot = (y[0] == ty - 1) ? 1 : 0;  // keep the row just above
        if (row[slot].size() < size_t(n)) row[slot].resize(size_t(n));
        const uint32_t* texels = t.pixels + size_t(ty) * t.pitch;
        if (cols.shift)
            LerpRows(row[slot].data(), texels + cols.i0[0], texels + cols.i0[0] + 1, cols.w[0], n);
        else
            LerpColumns(row[slot].data(), texels, cols.i0.data(), cols.i1.data(), cols.w.data(), n, t.width);
        y[slot] = ty;
        return row[slot].data();
    }
    void Reset() { y[0] = y[1] = -1; }
};

// One output row of bilinear samples through the row cache.
void BilinearRowCached(uint32_t* out, FilteredRows& cache, const Texture& t, const AxisSamples& cols, int32_t s, int n) {
    s -= 128;
    int ya = Clamp(s >> 8, t.height - 1), yb = Clamp((s >> 8) + 1, t.height - 1);
    uint32_t wy = uint32_t(s & 255);
    const uint32_t* h0 = cache.Get(t, cols, ya, n);
    if (wy == 0) {
        std::memcpy(out, h0, size_t(n) * 4);
        return;
    }
    const uint32_t* h1 = cache.Get(t, cols, yb, n);
    h0 = cache.Get(t, cols, ya, n);
    LerpRows(out, h0, h1, wy, n);
}
}  // namespace

int FirstDifference(const uint32_t* p, const uint32_t* q, int from, int to) {
    int a = from;
#if defined(TESS_HAVE_AVX2_PATHS)
    if (WideSimd()) {
        bool found = false;
        a = FirstDifferenceAvx2(p, q, a, to, &found);
        if (found) return a;
    }
#endif
#if defined(__SSE2__)
    for (; a + 4 <= to; a += 4) {
        __m128i e = _mm_cmpeq_epi32(Load(p + a), Load(q + a));
        int equal = _mm_movemask_ps(_mm_castsi128_ps(e));
        if (equal != 0xF) return a + __builtin_ctz(~unsigned(equal) & 0xFu);
    }
#endif
    while (a < to && p[a] == q[a]) ++a;
    return a;
}

int LastDifference(const uint32_t* p, const uint32_t* q, int from, int to) {
    int b = to;
#if defined(TESS_HAVE_AVX2_PATHS)
    if (WideSimd()) {
        bool found = false;
        b = LastDifferenceAvx2(p, q, from, b, &found);
        if (found) return b;
    }
#endif
#if defined(__SSE2__)
    for (; b - 4 >= from; b -= 4) {
        __m128i e = _mm_cmpeq_epi32(Load(p + b - 4), Load(q + b - 4));
        int equal = _mm_movemask_ps(_mm_castsi128_ps(e));
        if (equal != 0xF) return b - 4 + (31 - __builtin_clz(~unsigned(equal) & 0xFu));
    }
#endif
    while (b > from && p[b - 1] == q[b - 1]) --b;
    return b - 1;
}

bool WideSimdAvailable() {
#if defined(TESS_HAVE_AVX2_PATHS)
    return DetectAvx2();
#else
    return false;
#endif
}

void SetWideSimd(bool on) { WideSimd() = on && WideSimdAvailable(); }

Blend MakeBlend(const uint32_t* rs) {
    Blend b;
    if (!rs[kRsAlphaBlendEnable]) {
        b.kind = BlendKind::Copy;
        return b;
    }
    b.src = rs[kRsSrcBlend];
    b.dst = rs[kRsDestBlend];
    b.op = rs[kRsBlendOp];
    if (rs[kRsSeparateAlphaBlendEnable]) {
        b.srcA = rs[kRsSrcBlendAlpha];
        b.dstA = rs[kRsDestBlendAlpha];
        b.opA = rs[kRsBlendOpAlpha];
    } else {
        b.srcA = b.src;
        b.dstA = b.dst;
        b.opA = b.op;
    }
    auto is = [&](uint32_t s, uint32_t d, uint32_t o, uint32_t sa, uint32_t da, uint32_t oa) {
        return b.src == s && b.dst == d && b.op == o && b.srcA == sa && b.dstA == da && b.opA == oa;
    };
    if (is(kBlendOne, kBlendInvSrcAlpha, kBlendOpAdd, kBlendOne, kBlendInvSrcAlpha, kBlendOpAdd))
        b.kind = BlendKind::Over;
    else if (is(kBlendOne, kBlendOne, kBlendOpAdd, kBlendOne, kBlendOne, kBlendOpAdd))
        b.kind = BlendKind::Add;
    else if (is(kBlendOne, kBlendOne, kBlendOpRevSubtract, kBlendOne, kBlendOne, kBlendOpRevSubtract))
        b.kind = BlendKind::RevSub;
    else if (is(kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, kBlendOne, kBlendInvSrcAlpha, kBlendOpAdd))
        b.kind = BlendKind::Straight;
    else if (is(kBlendOne, kBlendZero, kBlendOpAdd, kBlendOne, kBlendZero, kBlendOpAdd))
        b.kind = BlendKind::Copy;
    else
        b.kind = BlendKind::Generic;
    return b;
}

void BlendRow(const Blend& blend, uint32_t* d, const uint32_t* s, int n) {
    switch (blend.kind) {
    case BlendKind::Copy: std::memcpy(d, s, size_t(n) * 4); break;
    case BlendKind::Over: {
        int k = 0;
#if defined(TESS_HAVE_AVX2_PATHS)
        if (WideSimd()) k = OverRowAvx2(d, s, n);
#endif
#if defined(__SSE2__)
        k = BlendRuns(d, s, n, k, IsClear, OverV);
#endif
        for (; k < n; ++k) {
            uint32_t c = s[k];
            uint32_t sa = c >> 24;
            if (sa == 255)
                d[k] = c;
            else if (c != 0)
                d[k] = SatAdd(c, Mul8x4(d[k], 255 - sa));
        }
        break;
    }
    case BlendKind::Add: {
        int k = 0;
#if defined(TESS_HAVE_AVX2_PATHS)
        if (WideSimd()) k = AddRowAvx2(d, s, n);
#endif
#if defined(__SSE2__)
        for (; k + 4 <= n; k += 4) Store(d + k, _mm_adds_epu8(Load(s + k), Load(d + k)));
#endif
        for (; k < n; ++k) d[k] = SatAdd(s[k], d[k]);
        break;
    }
    case BlendKind::RevSub: {
        int k = 0;
#if defined(__SSE2__)
        for (; k + 4 <= n; k += 4) Store(d + k, _mm_subs_epu8(Load(d + k), Load(s + k)));
#endif
        for (; k < n; ++k) d[k] = SatSub(d[k], s[k]);
        break;
    }
    case BlendKind::Straight: {
        int k = 0;
#if defined(TESS_HAVE_AVX2_PATHS)
        if (WideSimd()) k = StraightRowAvx2(d, s, n);
#endif
#if defined(__SSE2__)
        k = BlendRuns(d, s, n, k, IsTransparent, StraightV);
#endif
        for (; k < n; ++k) d[k] = Straight(s[k], d[k]);
        break;
    }
    case BlendKind::Generic:
        for (int k = 0; k < n; ++k) d[k] = BlendGeneric(blend, s[k], d[k]);
        break;
    }
}

namespace {
void Fill(uint32_t* d, uint32_t s, int n) {
    int k = 0;
#if defined(__SSE2__)
    __m128i v = _mm_set1_epi32(int(s));
    for (; k + 4 <= n; k += 4) Store(d + k, v);
#endif
    for (; k < n; ++k) d[k] = s;
}
}  // namespace

void BlendRowConst(const Blend& blend, uint32_t* d, uint32_t s, int n) {
    switch (blend.kind) {
    case BlendKind::Copy: Fill(d, s, n); break;
    case BlendKind::Over: {
        uint32_t ia = 255 - (s >> 24);
        if (ia == 0) {
            Fill(d, s, n);
        } else if (s != 0) {
            int k = 0;
#if defined(TESS_HAVE_AVX2_PATHS)
            if (WideSimd()) k = OverConstRowAvx2(d, s, ia, n);
#endif
#if defined(__SSE2__)
            __m128i vs = _mm_set1_epi32(int(s)), via = _mm_set1_epi16(short(ia));
            for (; k + 4 <= n; k += 4) {
                __m128i v = Load(d + k);
                Store(d + k, _mm_adds_epu8(vs, _mm_packus_epi16(Mul8v(Unpack(v, 0), via), Mul8v(Unpack(v, 1), via))));
            }
#endif
            for (; k < n; ++k) d[k] = SatAdd(s, Mul8x4(d[k], ia));
        }
        break;
    }
    case BlendKind::Add: {
        int k = 0;
#if defined(__SSE2__)
        __m128i vs = _mm_set1_epi32(int(s));
        for (; k + 4 <= n; k += 4) Store(d + k, _mm_adds_epu8(vs, Load(d + k)));
#endif
        for (; k < n; ++k) d[k] = SatAdd(s, d[k]);
        break;
    }
    default: {
        auto& row = RowBuffer(size_t(n));
        std::fill(row.begin(), row.begin() + n, s);
        BlendRow(blend, d, row.data(), n);
        break;
    }
    }
}

namespace {
// Pixels [i0, i1) x [j0, j1) from the source pixels s on (rows `pitch`
// apart), one to one, times color and blended; no second stage.
void TexelRows(const State& st, int i0, int i1, int j0, int j1, const uint32_t* s, int pitch, uint32_t color) {
    const Target& tg = st.target;
    const int n = i1 - i0;
    uint32_t* d = tg.pixels + size_t(j0) * tg.pitch + i0;
    if (color == 0xFFFFFFFFu) {
        if (st.blend.kind == BlendKind::Copy && n == tg.pitch && n == pitch) {
            // Whole rows on both sides: one block.
            std::memcpy(d, s, size_t(n) * size_t(j1 - j0) * 4);
            return;
        }
        for (int j = j0; j < j1; ++j, d += tg.pitch, s += pitch) BlendRow(st.blend, d, s, n);
        return;
    }
    // A coloured copy over the destination (text, tinted sprites): one pass.
    if (st.blend.kind == BlendKind::Over) {
        ModulateOverRows(d, size_t(tg.pitch), s, size_t(pitch), color, n, j1 - j0);
        return;
    }
    auto& row = RowBuffer(size_t(n));
    for (int j = j0; j < j1; ++j, d += tg.pitch, s += pitch) {
        std::memcpy(row.data(), s, size_t(n) * 4);
        ModulateRowConst(row.data(), n, color);
        BlendRow(st.blend, d, row.data(), n);
    }
}

// The part of a rectangle at (x, y) inside the clip; false when none is.
inline bool ClipRect(const State& st, int x, int y, int width, int height, int* i0, int* i1, int* j0, int* j1) {
    *i0 = std::max(x, st.clipLeft);
    *j0 = std::max(y, st.clipTop);
    *i1 = int(std::min<int64_t>(int64_t(x) + width, st.clipRight));
    *j1 = int(std::min<int64_t>(int64_t(y) + height, st.clipBottom));
    return *i0 < *i1 && *j0 < *j1;
}
}  // namespace

void DrawPixels(const State& st, int x, int y, int width, int height, const uint32_t* pixels, int pitch,
                uint32_t color) {
    int i0, i1, j0, j1;
    if (!ClipRect(st, x, y, width, height, &i0, &i1, &j0, &j1)) return;
    const uint32_t* s = pixels + size_t(j0 - y) * size_t(pitch) + (i0 - x);
    if (color == 0xFFFFFFFFu && st.blend.kind == BlendKind::Over) {
        // Short rows (glyphs) in whole vector steps.
        const Target& tg = st.target;
        OverRows(tg.pixels + size_t(j0) * tg.pitch + i0, size_t(tg.pitch), s, size_t(pitch), i1 - i0, j1 - j0);
        return;
    }
    TexelRows(st, i0, i1, j0, j1, s, pitch, color);
}

void DrawTexels(const State& st, int x, int y, int width, int height, int u, int v, uint32_t color) {
    int i0, i1, j0, j1;
    if (!ClipRect(st, x, y, width, height, &i0, &i1, &j0, &j1)) return;
    const Texture& t0 = st.tex[0];
    TexelRows(st, i0, i1, j0, j1, t0.pixels + size_t(v + (j0 - y)) * size_t(t0.pitch) + size_t(u + (i0 - x)), t0.pitch,
              color);
}

namespace {
inline bool AxisQuadShape(const State& st, const GfxVertex* v) {
    const GfxVertex &tl = v[0], &bl = v[1], &tr = v[2], &br = v[3];
    if (!(tl.x == bl.x && tr.x == br.x && tl.y == tr.y && bl.y == br.y)) return false;
    if (!(tl.u == bl.u && tr.u == br.u && tl.v == tr.v && bl.v == br.v)) return false;
    if (st.tex[1].pixels && !(tl.u2 == bl.u2 && tr.u2 == br.u2 && tl.v2 == tr.v2 && bl.v2 == br.v2)) return false;
    if (!(tl.rhw == bl.rhw && tl.rhw == tr.rhw && tl.rhw == br.rhw)) return false;
    return tl.color == bl.color && tl.color == tr.color && tl.color == br.color;
}
}  // namespace

bool IsAxisQuad(const State& st, const GfxVertex* v) { return AxisQuadShape(st, v); }

bool DrawAxisQuad(const State& st, const GfxVertex* v) {
    if (!AxisQuadShape(st, v)) return false;
    const GfxVertex &tl = v[0], &bl = v[1], &tr = v[2];
    for (int k = 0; k < 4; ++k)
        if (!Finite(v[k])) return true;  // dropped, as the triangle path would

    // Left/right and top/bottom sides, snapped like the triangle path.
    const int64_t sxa = Snap(tl.x), sxb = Snap(tr.x), sya = Snap(tl.y), syb = Snap(bl.y);
    if (sxa == sxb || sya == syb) return true;
    const double xa = double(sxa) / 256.0, xb = double(sxb) / 256.0;
    const double ya = double(sya) / 256.0, yb = double(syb) / 256.0;
    // The first pixel centre at or after each side: (s + 255) >> 8 is s / 256 rounded up.
    int i0 = int((std::min(sxa, sxb) + 255) >> 8), i1 = int((std::max(sxa, sxb) + 255) >> 8);
    int j0 = int((std::min(sya, syb) + 255) >> 8), j1 = int((std::max(sya, syb) + 255) >> 8);
    i0 = std::max(i0, st.clipLeft);
    i1 = std::min(i1, st.clipRight);
    j0 = std::max(j0, st.clipTop);
    j1 = std::min(j1, st.clipBottom);
    if (i0 >= i1 || j0 >= j1) return true;
    int n = i1 - i0;
    const uint32_t color = tl.color;
    const Texture& t0 = st.tex[0];
    const Texture& t1 = st.tex[1];
    Target tg = st.target;

    if (!t0.pixels && !t1.pixels) {  // solid fill
        if (st.blend.kind == BlendKind::Copy) {
            // One row filled, the others copied from it.
            uint32_t* first = tg.pixels + size_t(j0) * tg.pitch + i0;
            Fill(first, color, n);
            for (int j = j0 + 1; j < j1; ++j) std::memcpy(tg.pixels + size_t(j) * tg.pitch + i0, first, size_t(n) * 4);
            return true;
        }
        for (int j = j0; j < j1; ++j) BlendRowConst(st.blend, tg.pixels + size_t(j) * tg.pitch + i0, color, n);
        return true;
    }

    AxisMap ux0, vy0, ux1, vy1;
    if (t0.pixels) {
        ux0 = MakeAxis(xa, xb, tl.u, tr.u, t0.width);
        vy0 = MakeAxis(ya, yb, tl.v, bl.v, t0.height);
    }
    if (t1.pixels) {
        ux1 = MakeAxis(xa, xb, tl.u2, tr.u2, t1.width);
        vy1 = MakeAxis(ya, yb, tl.v2, bl.v2, t1.height);
    }

    // 1:1 copy of texels: both filters reproduce them exactly.
    int fx = 0, fy = 0;
    bool exact = t0.pixels && OneToOne(ux0, i0, i1, t0.width, &fx) && OneToOne(vy0, j0, j1, t0.height, &fy);
    if (exact && !t1.pixels) {
        TexelRows(st, i0, i1, j0, j1, t0.pixels + size_t(fy) * size_t(t0.pitch) + size_t(fx), t0.pitch, color);
        return true;
    }

    thread_local AxisSamples cols0, cols1;
    if (t0.pixels && !exact) cols0.Build(ux0, i0, i1, t0.width, t0.linear);
    int mx = 0, my = 0;
    bool exactMask = t1.pixels && OneToOne(ux1, i0, i1, t1.width, &mx) && OneToOne(vy1, j0, j1, t1.height, &my);
    if (t1.pixels && !exactMask) cols1.Build(ux1, i0, i1, t1.width, t1.linear);
    thread_local FilteredRows rows0, rows1;
    rows0.Reset();
    rows1.Reset();
    auto& row = RowBuffer(size_t(n));
    uint32_t* out = row.data();
    thread_local std::vector<uint32_t> maskRow;
    if (t1.pixels && maskRow.size() < size_t(n)) maskRow.resize(size_t(n));
    // Filtered texels that need no colour, mask or blend go straight to the target.
    const bool direct = st.blend.kind == BlendKind::Copy && t0.pixels && !exact && !t1.pixels && color == 0xFFFFFFFFu;
    // Point samples of a texture row stay in the row buffer while the rows
    // below sample the same row and nothing else changes the buffer.
    const bool keepsRow = !direct && !t1.pixels && color == 0xFFFFFFFFu;
    int pointRow = -1;
    for (int j = j0; j < j1; ++j) {
        if (direct) out = tg.pixels + size_t(j) * tg.pitch + i0;
        if (!t0.pixels) {
            std::fill(out, out + n, color);
        } else if (exact) {
            std::memcpy(out, t0.pixels + size_t(fy + (j - j0)) * t0.pitch + fx, size_t(n) * 4);
            ModulateRowConst(out, n, color);
        } else {
            int32_t s = vy0.At(j);
            if (t0.linear) {
                BilinearRowCached(out, rows0, t0, cols0, s, n);
            } else {
                int ty = Clamp(s >> 8, t0.height - 1);
                if (ty != pointRow || !keepsRow) {
                    const uint32_t* r0 = t0.pixels + size_t(ty) * t0.pitch;
                    const int* a = cols0.i0.data();
                    for (int k = 0; k < n; ++k) out[k] = r0[a[k]];
                    pointRow = ty;
                }
            }
            ModulateRowConst(out, n, color);
        }
        if (t1.pixels) {
            uint32_t* m = maskRow.data();
            int32_t s = vy1.At(j);
            if (exactMask) {
                m = const_cast<uint32_t*>(t1.pixels + size_t(my + (j - j0)) * t1.pitch + mx);
            } else if (t1.linear) {
                BilinearRowCached(m, rows1, t1, cols1, s, n);
            } else {
                const uint32_t* r0 = t1.pixels + size_t(Clamp(s >> 8, t1.height - 1)) * t1.pitch;
                for (int k = 0; k < n; ++k) m[k] = r0[cols1.i0[k]];
            }
            ModulateRows(out, m, n);
        }
        if (!direct) BlendRow(st.blend, tg.pixels + size_t(j) * tg.pitch + i0, out, n);
    }
    return true;
}

namespace {

struct Plane {
    double c = 0, dx = 0, dy = 0;
    double At(double x, double y) const { return c + dx * x + dy * y; }
    Plane Scaled(double f) const { return Plane{c * f, dx * f, dy * f}; }
};

struct PlaneSetup {
    double ax, ay, dx1, dy1, dx2, dy2, det;
    Plane Make(double fa, double fb, double fc) const {
        Plane p;
        p.dx = ((fb - fa) * dy2 - (fc - fa) * dy1) / det;
        p.dy = ((fc - fa) * dx1 - (fb - fa) * dx2) / det;
        p.c = fa - p.dx * ax - p.dy * ay;
        return p;
    }
};

}  // namespace

namespace {

// Spans are shaded four pixels at a time into a row buffer this much longer.
constexpr size_t kSpanPad = 8;

#if defined(__SSE2__)
// An affine attribute in 32.32 fixed point, biased by one half so that the
// integer part is the value rounded to nearest. Its value at pixel (x, y) is
// f + dx (x - x0) + dy (y - y0), in integers, so rows start exactly.
struct FixedPlane {
    int64_t f = 0, dx = 0, dy = 0;
    int x0 = 0, y0 = 0;
    // False when a value over the w x h pixels from (x, y) on, or the step
    // along x, could leave the range the spans hold.
    bool Set(const Plane& p, int x, int y, int w, int h) {
        constexpr double kLimit = 1073741824.0;
        double v = p.At(x, y);
        if (!(std::fabs(v) + std::fabs(p.dx) * w + std::fabs(p.dy) * h < kLimit && std::fabs(p.dx) < kLimit / 16 &&
              std::fabs(p.dy) < kLimit))
            return false;
        f = RoundHalfAway<int64_t>(v * 4294967296.0) + (int64_t(1) << 31);
        dx = RoundHalfAway<int64_t>(p.dx * 4294967296.0);
        dy = RoundHalfAway<int64_t>(p.dy * 4294967296.0);
        x0 = x;
        y0 = y;
        return true;
    }
    int64_t At(int x, int y) const { return f + dx * (x - x0) + dy * (y - y0); }
};

// One attribute along a span: the first pixel's value and the step.
struct Fixed {
    int64_t f = 0, df = 0;
    void Start(const FixedPlane& p, int x, int y) {
        f = p.At(x, y);
        df = p.dx;
    }
};

// Its rounded values as 32-bit lanes, four pixels a step.
struct Fixed4 {
    __m128i lo, hi, step;  // pixels 0, 1 and 2, 3
    explicit Fixed4(const Fixed& a)
        : lo(_mm_set_epi64x(a.f + a.df, a.f)),
          hi(_mm_set_epi64x(a.f + 3 * a.df, a.f + 2 * a.df)),
          step(_mm_set1_epi64x(4 * a.df)) {}
    __m128i Next() {
        __m128i r = _mm_castps_si128(
            _mm_shuffle_ps(_mm_castsi128_ps(lo), _mm_castsi128_ps(hi), _MM_SHUFFLE(3, 1, 3, 1)));
        lo = _mm_add_epi64(lo, step);
        hi = _mm_add_epi64(hi, step);
        return r;
    }
};

// Vertex colours along a span: a pixel's blue, green, red and alpha in four
// 32-bit lanes with kColourBits fraction bits, biased by one half. A span
// takes this form only when every value rounds inside 0..255, so no lane
// needs clamping and the integer parts pack straight to 16-bit channels.
constexpr int kColourBits = 22;

// Four pixels' colours a step: pixels 0, 1 (lo) and 2, 3 (hi).
struct Colours4 {
    __m128i c0, c1, c2, c3, step;
    Colours4(__m128i first, __m128i d)
        : c0(first), c1(_mm_add_epi32(c0, d)), c2(_mm_add_epi32(c1, d)), c3(_mm_add_epi32(c2, d)),
          step(_mm_slli_epi32(d, 2)) {}
    void Next(__m128i* lo, __m128i* hi) {
        *lo = _mm_packs_epi32(_mm_srai_epi32(c0, kColourBits), _mm_srai_epi32(c1, kColourBits));
        *hi = _mm_packs_epi32(_mm_srai_epi32(c2, kColourBits), _mm_srai_epi32(c3, kColourBits));
        c0 = _mm_add_epi32(c0, step);
        c1 = _mm_add_epi32(c1, step);
        c2 = _mm_add_epi32(c2, step);
        c3 = _mm_add_epi32(c3, step);
    }
};

bool FixedOk(const Texture& t) { return !t.pixels || (t.width < 32768 && t.height < 32768 && t.pitch < 32768); }

// Four fetches of one texture, the arithmetic of Fetch.
struct Sampler4 {
    const uint32_t* px = nullptr;
    __m128i hi, mul;  // last column x4 and row x4 (16-bit); (1, pitch) pairs
    __m128i hiPair, lastPair;  // the same with the last column pair's left column; that column x4 (32-bit)
    bool linear = false, pairs = false;
    void Init(const Texture& t) {
        px = t.pixels;
        linear = t.linear;
        pairs = t.width >= 2;
        hiPair = _mm_set_epi16(short(t.height - 1), short(t.height - 1), short(t.height - 1), short(t.height - 1),
                               short(t.width - 2), short(t.width - 2), short(t.width - 2), short(t.width - 2));
        lastPair = _mm_set1_epi32(t.width - 2);
        hi = _mm_set_epi16(short(t.height - 1), short(t.height - 1), short(t.height - 1), short(t.height - 1),
                           short(t.width - 1), short(t.width - 1), short(t.width - 1), short(t.width - 1));
        mul = _mm_set1_epi32(int(uint32_t(t.pitch) << 16 | 1u));
    }
    // Columns in lanes 0-3 and rows in lanes 4-7, clamped to 0..limit.
    static __m128i Clamp(__m128i x, __m128i y, __m128i limit) {
        return _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(x, y), _mm_setzero_si128()), limit);
    }
    // Texels at the columns of xs and rows of ys and one column right of them.
    void PairRow(__m128i xs, __m128i ys, __m128i* left, __m128i* right) const {
        alignas(16) int32_t i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), _mm_madd_epi16(_mm_unpacklo_epi16(xs, _mm_unpackhi_epi64(ys, ys)), mul));
        auto pair = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + i[k])); };
        __m128 p01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(0), pair(1)));
        __m128 p23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(2), pair(3)));
        *left = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
        *right = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    // Texels at the columns of xs and rows of ys.
    __m128i Gather(__m128i xs, __m128i ys) const {
        alignas(16) int32_t i[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), _mm_madd_epi16(_mm_unpacklo_epi16(xs, _mm_unpackhi_epi64(ys, ys)), mul));
        return _mm_set_epi32(int(px[i[3]]), int(px[i[2]]), int(px[i[1]]), int(px[i[0]]));
    }
    // Four samples at texel positions su, sv (1/256 texel), as 16-bit channels
    // of pixels 0, 1 (lo) and 2, 3 (hi).
    void Sample(__m128i su, __m128i sv, __m128i* lo, __m128i* hi4) const {
        if (!linear) {
            __m128i xy = Clamp(_mm_srai_epi32(su, 8), _mm_srai_epi32(sv, 8), hi);
            __m128i t = Gather(xy, xy);
            *lo = Unpack(t, 0);
            *hi4 = Unpack(t, 1);
            return;
        }
        const __m128i c128 = _mm_set1_epi32(128), c255 = _mm_set1_epi32(255), one = _mm_set1_epi32(1);
        __m128i s = _mm_sub_epi32(su, c128), r = _mm_sub_epi32(sv, c128);
        __m128i x0 = _mm_srai_epi32(s, 8), y0 = _mm_srai_epi32(r, 8);
        __m128i wx = _mm_and_si128(s, c255), wy = _mm_and_si128(r, c255);
        __m128i tl, tr, bl, br;
        if (pairs) {
            // Both texels of a row in one 64-bit load, as the eight-pixel loop does.
            __m128i a = Clamp(x0, y0, hiPair), b = Clamp(x0, _mm_add_epi32(y0, one), hiPair);
            wx = _mm_andnot_si128(_mm_cmpgt_epi32(_mm_setzero_si128(), x0), wx);
            __m128i right = _mm_cmpgt_epi32(x0, lastPair);
            wx = _mm_or_si128(_mm_andnot_si128(right, wx), _mm_and_si128(right, _mm_set1_epi32(256)));
            PairRow(a, a, &tl, &tr);
            PairRow(a, b, &bl, &br);
        } else {
            __m128i a = Clamp(x0, y0, hi), b = Clamp(_mm_add_epi32(x0, one), _mm_add_epi32(y0, one), hi);
            tl = Gather(a, a);
            tr = Gather(b, a);
            bl = Gather(a, b);
            br = Gather(b, b);
        }
        wx = _mm_or_si128(wx, _mm_slli_epi32(wx, 16));
        wy = _mm_or_si128(wy, _mm_slli_epi32(wy, 16));
        __m128i wxl = _mm_unpacklo_epi32(wx, wx), wxh = _mm_unpackhi_epi32(wx, wx);
        __m128i wyl = _mm_unpacklo_epi32(wy, wy), wyh = _mm_unpackhi_epi32(wy, wy);
        *lo = Lerpv(Lerpv(Unpack(tl, 0), Unpack(tr, 0), wxl), Lerpv(Unpack(bl, 0), Unpack(br, 0), wxl), wyl);
        *hi4 = Lerpv(Lerpv(Unpack(tl, 1), Unpack(tr, 1), wxh), Lerpv(Unpack(bl, 1), Unpack(br, 1), wxh), wyh);
    }
};

// Premultiplied over of source pixels in 16-bit lanes (each channel at most
// 255): packing saturates the sum of source and destination share as the
// byte add of OverV does.
inline __m128i OverLanes(__m128i lo, __m128i hi, __m128i dv) {
    const __m128i ff = _mm_set1_epi16(0xFF);
    lo = _mm_add_epi16(lo, Mul8v(Unpack(dv, 0), _mm_xor_si128(AlphaOf(lo), ff)));
    hi = _mm_add_epi16(hi, Mul8v(Unpack(dv, 1), _mm_xor_si128(AlphaOf(hi), ff)));
    return _mm_packus_epi16(lo, hi);
}

// Four shaded pixels k.. to the row buffer, or (over given) blended over the
// destination at once; only the first n - k of them when fewer are left.
inline void Emit4(__m128i lo, __m128i hi, uint32_t* out, uint32_t* over, int k, int n) {
    if (!over) {
        Store(out + k, _mm_packus_epi16(lo, hi));
    } else if (k + 4 <= n) {
        Store(over + k, OverLanes(lo, hi, Load(over + k)));
    } else {
        alignas(16) uint32_t d[4] = {};
        std::memcpy(d, over + k, size_t(n - k) * 4);
        Store(d, OverLanes(lo, hi, Load(d)));
        std::memcpy(over + k, d, size_t(n - k) * 4);
    }
}

// An affine triangle's spans shaded four pixels at a time: texture 0 x
// colour x texture 1.
struct Span4 {
    FixedPlane pu0, pv0, pu1, pv1, pch[4];  // colour planes: alpha, red, green, blue
    Fixed u0, v0, u1, v1;                   // at the span's first pixel
    Sampler4 s0, s1;
    bool tex0 = false, tex1 = false, white = true, shaded = false;
    __m128i flat;                // the colour when it is the same at every vertex (16-bit channels)
    __m128i colour, colourStep;  // the span's first pixel's colour and the step (see Colours4)
    int64_t cstep[4] = {};       // the steps per channel, alpha first
    bool steep = false;          // a step leaves 0..255 at once: only one-pixel spans take the lanes
    // Planes over the w x h pixels from (x, y); false when they do not fit
    // fixed point. `ch` null: the flat colour.
    bool Init(const Texture& t0, const Texture& t1, uint32_t color, const Plane* uv, const Plane* ch, int x, int y,
              int w, int h) {
        tex0 = t0.pixels != nullptr;
        tex1 = t1.pixels != nullptr;
        if (tex0 && !(pu0.Set(uv[0], x, y, w, h) && pv0.Set(uv[1], x, y, w, h))) return false;
        if (tex1 && !(pu1.Set(uv[2], x, y, w, h) && pv1.Set(uv[3], x, y, w, h))) return false;
        if (tex0) s0.Init(t0);
        if (tex1) s1.Init(t1);
        shaded = ch != nullptr;
        white = color == 0xFFFFFFFFu;
        flat = Unpack(_mm_set1_epi32(int(color)), 0);
        colour = colourStep = _mm_setzero_si128();
        if (shaded) {
            for (int m = 0; m < 4; ++m) {
                if (!pch[m].Set(ch[m], x, y, w, h)) return false;
                cstep[m] = (pch[m].dx + (1 << (31 - kColourBits))) >> (32 - kColourBits);
                steep = steep || std::abs(cstep[m]) >> (kColourBits + 8);
            }
            colourStep = _mm_set_epi32(int32_t(cstep[0]), int32_t(cstep[1]), int32_t(cstep[2]), int32_t(cstep[3]));
        }
        return true;
    }
    // Set-up of the n pixels from (x, y) on; false when the colours leave
    // 0..255 along them (slivers, where the planes are steep).
    bool Start(int x, int y, int n) {
        if (tex0) {
            u0.Start(pu0, x, y);
            v0.Start(pv0, x, y);
        }
        if (tex1) {
            u1.Start(pu1, x, y);
            v1.Start(pv1, x, y);
        }
        if (!shaded) return true;
        if (steep && n > 1) return false;
        int64_t ends = 0;
        auto first = [&](int m) {
            int64_t c = (pch[m].At(x, y) + (1 << (31 - kColourBits))) >> (32 - kColourBits);
            ends |= c | (c + cstep[m] * (n - 1));
            return int32_t(c);
        };
        const int32_t a = first(0), r = first(1), g = first(2), b = first(3);
        if (uint64_t(ends) >> (kColourBits + 8)) return false;
        colour = _mm_unpacklo_epi64(_mm_unpacklo_epi32(_mm_cvtsi32_si128(b), _mm_cvtsi32_si128(g)),
                                    _mm_unpacklo_epi32(_mm_cvtsi32_si128(r), _mm_cvtsi32_si128(a)));
        return true;
    }
    // The texels of a span that maps its pixels one to one onto whole texels
    // of one row inside the texture (both filters give the texels then); else null.
    const uint32_t* OneToOneRow(const Texture& t, int n) const {
        if (!tex0 || tex1 || u0.df != (int64_t(256) << 32) || v0.df != 0) return nullptr;
        int64_t su = u0.f >> 32, sv = v0.f >> 32;
        if (t.linear) {
            if ((su & 255) != 128 || (sv & 255) != 128) return nullptr;
            su -= 128;
            sv -= 128;
        }
        int64_t x = su >> 8, y = sv >> 8;
        if (x < 0 || x + n > t.width || y < 0 || y >= t.height) return nullptr;
        return t.pixels + size_t(y) * t.pitch + size_t(x);
    }
    // n texels of src times the colours; `over`: see Emit4.
    template <bool kShaded, bool kOver>
    void Row(uint32_t* out, uint32_t* over, const uint32_t* src, int n) const {
        Colours4 cs(colour, colourStep);
        auto step = [&](__m128i t, int k) {
            __m128i lo = flat, hi = flat;
            if (kShaded) cs.Next(&lo, &hi);
            Emit4(Mul8v(Unpack(t, 0), lo), Mul8v(Unpack(t, 1), hi), out, kOver ? over : nullptr, k, n);
        };
        int k = 0;
        for (; k + 4 <= n; k += 4) step(Load(src + k), k);
        if (k < n) {
            alignas(16) uint32_t tail[4] = {};
            std::memcpy(tail, src + k, size_t(n - k) * 4);
            step(Load(tail), k);
        }
    }
    void ShadeRow(uint32_t* out, uint32_t* over, const uint32_t* src, int n) const {
        if (over)
            shaded ? Row<true, true>(out, over, src, n) : Row<false, true>(out, over, src, n);
        else
            shaded ? Row<true, false>(out, over, src, n) : Row<false, false>(out, over, src, n);
    }
    // n sampled pixels; `over`: see Emit4.
    void Shade(uint32_t* out, uint32_t* over, int n) const {
        Colours4 cs(colour, colourStep);
        Fixed4 fu0(u0), fv0(v0), fu1(u1), fv1(v1);
        for (int k = 0; k < n; k += 4) {
            __m128i lo = flat, hi = flat;
            if (shaded) cs.Next(&lo, &hi);
            if (tex0) {
                __m128i tl, th;
                s0.Sample(fu0.Next(), fv0.Next(), &tl, &th);
                if (shaded || !white) {
                    lo = Mul8v(tl, lo);
                    hi = Mul8v(th, hi);
                } else {
                    lo = tl;
                    hi = th;
                }
            }
            if (tex1) {
                __m128i ml, mh;
                s1.Sample(fu1.Next(), fv1.Next(), &ml, &mh);
                lo = Mul8v(lo, ml);
                hi = Mul8v(hi, mh);
            }
            Emit4(lo, hi, out, over, k, n);
        }
    }
};

#if defined(TESS_HAVE_AVX2_PATHS)
// The same spans eight pixels at a time with AVX2 and its gathers.
struct Fixed8 {
    __m256i lo, hi, step;  // pixels 0, 1, 4, 5 and 2, 3, 6, 7
    __attribute__((target("avx2"))) explicit Fixed8(const Fixed& a) {
        int64_t f = a.f, d = a.df;
        lo = _mm256_set_epi64x(f + 5 * d, f + 4 * d, f + d, f);
        hi = _mm256_set_epi64x(f + 7 * d, f + 6 * d, f + 3 * d, f + 2 * d);
        step = _mm256_set1_epi64x(8 * d);
    }
    __attribute__((target("avx2"))) __m256i Next() {
        __m256i r = _mm256_castps_si256(
            _mm256_shuffle_ps(_mm256_castsi256_ps(lo), _mm256_castsi256_ps(hi), _MM_SHUFFLE(3, 1, 3, 1)));
        lo = _mm256_add_epi64(lo, step);
        hi = _mm256_add_epi64(hi, step);
        return r;
    }
};

// Colours4 eight pixels a step: pixels 0, 1, 4, 5 (lo) and 2, 3, 6, 7 (hi).
struct Colours8 {
    __m256i c0, c1, c2, c3, step;  // pixels 0, 4; 1, 5; 2, 6; 3, 7
    __attribute__((target("avx2"))) Colours8(__m128i first, __m128i d) {
        __m256i d8 = _mm256_broadcastsi128_si256(d);
        c0 = _mm256_inserti128_si256(_mm256_castsi128_si256(first), _mm_add_epi32(first, _mm_slli_epi32(d, 2)), 1);
        c1 = _mm256_add_epi32(c0, d8);
        c2 = _mm256_add_epi32(c1, d8);
        c3 = _mm256_add_epi32(c2, d8);
        step = _mm256_slli_epi32(d8, 3);
    }
    __attribute__((target("avx2"))) void Next(__m256i* lo, __m256i* hi) {
        *lo = _mm256_packs_epi32(_mm256_srai_epi32(c0, kColourBits), _mm256_srai_epi32(c1, kColourBits));
        *hi = _mm256_packs_epi32(_mm256_srai_epi32(c2, kColourBits), _mm256_srai_epi32(c3, kColourBits));
        c0 = _mm256_add_epi32(c0, step);
        c1 = _mm256_add_epi32(c1, step);
        c2 = _mm256_add_epi32(c2, step);
        c3 = _mm256_add_epi32(c3, step);
    }
};

struct Sampler8 {
    const uint32_t* px = nullptr;
    __m256i maxX, maxY, pitch, lastPair;
    bool linear = false, pairs = false;
    __attribute__((target("avx2"))) void Init(const Texture& t) {
        px = t.pixels;
        linear = t.linear;
        pairs = t.width >= 2;
        lastPair = _mm256_set1_epi32(t.width - 2);
        maxX = _mm256_set1_epi32(t.width - 1);
        maxY = _mm256_set1_epi32(t.height - 1);
        pitch = _mm256_set1_epi32(t.pitch);
    }
    __attribute__((target("avx2"))) __m256i Gather(__m256i x, __m256i y) const {
        __m256i i = _mm256_add_epi32(_mm256_mullo_epi32(y, pitch), x);
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(px), i, 4);
    }
    // Texels at offsets i (left) and i + 1 (right) of eight pixels.
    __attribute__((target("avx2"))) void PairRow(__m256i i, __m256i* left, __m256i* right) const {
        const long long* p = reinterpret_cast<const long long*>(px);
        __m256i q = _mm256_permute4x64_epi64(i, _MM_SHUFFLE(3, 1, 2, 0));  // pixels 0, 1, 4, 5 | 2, 3, 6, 7
        __m256i g0 = _mm256_i32gather_epi64(p, _mm256_castsi256_si128(q), 4);
        __m256i g1 = _mm256_i32gather_epi64(p, _mm256_extracti128_si256(q, 1), 4);
        *left = _mm256_castps_si256(
            _mm256_shuffle_ps(_mm256_castsi256_ps(g0), _mm256_castsi256_ps(g1), _MM_SHUFFLE(2, 0, 2, 0)));
        *right = _mm256_castps_si256(
            _mm256_shuffle_ps(_mm256_castsi256_ps(g0), _mm256_castsi256_ps(g1), _MM_SHUFFLE(3, 1, 3, 1)));
    }
    __attribute__((target("avx2"))) __m256i ClampX(__m256i x) const {
        return _mm256_min_epi32(_mm256_max_epi32(x, _mm256_setzero_si256()), maxX);
    }
    __attribute__((target("avx2"))) __m256i ClampY(__m256i y) const {
        return _mm256_min_epi32(_mm256_max_epi32(y, _mm256_setzero_si256()), maxY);
    }
    __attribute__((target("avx2"))) void Sample(__m256i su, __m256i sv, __m256i* lo, __m256i* hi) const {
        const __m256i zero = _mm256_setzero_si256();
        if (!linear) {
            __m256i t = Gather(ClampX(_mm256_srai_epi32(su, 8)), ClampY(_mm256_srai_epi32(sv, 8)));
            *lo = _mm256_unpacklo_epi8(t, zero);
            *hi = _mm256_unpackhi_epi8(t, zero);
            return;
        }
        const __m256i c128 = _mm256_set1_epi32(128), c255 = _mm256_set1_epi32(255), one = _mm256_set1_epi32(1);
        __m256i s = _mm256_sub_epi32(su, c128), r = _mm256_sub_epi32(sv, c128);
        __m256i x0 = _mm256_srai_epi32(s, 8), y0 = _mm256_srai_epi32(r, 8);
        __m256i ya = ClampY(y0), yb = ClampY(_mm256_add_epi32(y0, one));
        __m256i wx = _mm256_and_si256(s, c255);
        __m256i tl, tr, bl, br;
        if (pairs) {
            // Both texels of a row in one 64-bit fetch: the pair at the clamped
            // column, its weight 0 left of the texture and 256 right of it
            // (which picks the one edge texel, as the clamp would).
            __m256i xa = _mm256_min_epi32(_mm256_max_epi32(x0, _mm256_setzero_si256()), lastPair);
            wx = _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), x0), wx);
            __m256i right = _mm256_cmpgt_epi32(x0, lastPair);
            wx = _mm256_or_si256(_mm256_andnot_si256(right, wx), _mm256_and_si256(right, _mm256_set1_epi32(256)));
            PairRow(_mm256_add_epi32(_mm256_mullo_epi32(ya, pitch), xa), &tl, &tr);
            PairRow(_mm256_add_epi32(_mm256_mullo_epi32(yb, pitch), xa), &bl, &br);
        } else {
            __m256i xa = ClampX(x0), xb = ClampX(_mm256_add_epi32(x0, one));
            tl = Gather(xa, ya);
            tr = Gather(xb, ya);
            bl = Gather(xa, yb);
            br = Gather(xb, yb);
        }
        __m256i wxl, wxh, wyl, wyh;
        Spread8(wx, &wxl, &wxh);
        Spread8(_mm256_and_si256(r, c255), &wyl, &wyh);
        *lo = Lerpv8(Lerpv8(_mm256_unpacklo_epi8(tl, zero), _mm256_unpacklo_epi8(tr, zero), wxl),
                     Lerpv8(_mm256_unpacklo_epi8(bl, zero), _mm256_unpacklo_epi8(br, zero), wxl), wyl);
        *hi = Lerpv8(Lerpv8(_mm256_unpackhi_epi8(tl, zero), _mm256_unpackhi_epi8(tr, zero), wxh),
                     Lerpv8(_mm256_unpackhi_epi8(bl, zero), _mm256_unpackhi_epi8(br, zero), wxh), wyh);
    }
};

// OverLanes eight pixels at a time.
__attribute__((target("avx2"))) inline __m256i OverLanes8(__m256i lo, __m256i hi, __m256i dv) {
    const __m256i zero = _mm256_setzero_si256(), ff = _mm256_set1_epi16(0xFF);
    // Each pixel's alpha word into its four lanes.
    const __m256i alphas = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                                            6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    lo = _mm256_add_epi16(lo, Mul8v8(_mm256_unpacklo_epi8(dv, zero), _mm256_xor_si256(_mm256_shuffle_epi8(lo, alphas), ff)));
    hi = _mm256_add_epi16(hi, Mul8v8(_mm256_unpackhi_epi8(dv, zero), _mm256_xor_si256(_mm256_shuffle_epi8(hi, alphas), ff)));
    return _mm256_packus_epi16(lo, hi);
}

// Lanes 0..n-1 of eight (n < 8).
__attribute__((target("avx2"))) inline __m256i FirstLanes(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Eight shaded pixels k.. to the row buffer, or (over given) blended over the
// destination at once; only the first n - k of them when fewer are left.
__attribute__((target("avx2"))) inline void Emit8(__m256i lo, __m256i hi, uint32_t* out, uint32_t* over, int k,
                                                   int n) {
    if (!over) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_packus_epi16(lo, hi));
    } else if (k + 8 <= n) {
        __m256i* d = reinterpret_cast<__m256i*>(over + k);
        _mm256_storeu_si256(d, OverLanes8(lo, hi, _mm256_loadu_si256(d)));
    } else {
        int* d = reinterpret_cast<int*>(over + k);
        __m256i m = FirstLanes(n - k);
        _mm256_maskstore_epi32(d, m, OverLanes8(lo, hi, _mm256_maskload_epi32(d, m)));
    }
}

struct Span8 {
    Sampler8 s0, s1;
    __attribute__((target("avx2"))) void Init(const Texture& t0, const Texture& t1) {
        if (t0.pixels) s0.Init(t0);
        if (t1.pixels) s1.Init(t1);
    }
    // Span4::ShadeRow eight pixels at a time.
    template <bool kShaded, bool kOver>
    __attribute__((target("avx2"))) static void Row(uint32_t* out, uint32_t* over, const uint32_t* src, int n,
                                                   const Span4& sp) {
        Colours8 cs(sp.colour, sp.colourStep);
        const __m256i flat = _mm256_broadcastsi128_si256(sp.flat), zero = _mm256_setzero_si256();
        auto step = [&](__m256i t, int k) __attribute__((target("avx2"))) {
            __m256i lo = flat, hi = flat;
            if (kShaded) cs.Next(&lo, &hi);
            lo = Mul8v8(_mm256_unpacklo_epi8(t, zero), lo);
            hi = Mul8v8(_mm256_unpackhi_epi8(t, zero), hi);
            Emit8(lo, hi, out, kOver ? over : nullptr, k, n);
        };
        int k = 0;
        for (; k + 8 <= n; k += 8) step(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k)), k);
        if (k < n) step(_mm256_maskload_epi32(reinterpret_cast<const int*>(src + k), FirstLanes(n - k)), k);
    }
    __attribute__((target("avx2"))) void ShadeRow(uint32_t* out, uint32_t* over, const uint32_t* src, int n,
                                                  const Span4& sp) const {
        if (over)
            sp.shaded ? Row<true, true>(out, over, src, n, sp) : Row<false, true>(out, over, src, n, sp);
        else
            sp.shaded ? Row<true, false>(out, over, src, n, sp) : Row<false, false>(out, over, src, n, sp);
    }
    // Span4::Shade eight pixels at a time.
    __attribute__((target("avx2"))) void Shade(uint32_t* out, uint32_t* over, int n, const Span4& sp) const {
        Colours8 cs(sp.colour, sp.colourStep);
        Fixed8 u0(sp.u0), v0(sp.v0), u1(sp.u1), v1(sp.v1);
        const __m256i flat = _mm256_broadcastsi128_si256(sp.flat);
        for (int k = 0; k < n; k += 8) {
            __m256i lo = flat, hi = flat;
            if (sp.shaded) cs.Next(&lo, &hi);
            if (sp.tex0) {
                __m256i tl, th;
                s0.Sample(u0.Next(), v0.Next(), &tl, &th);
                if (sp.shaded || !sp.white) {
                    lo = Mul8v8(tl, lo);
                    hi = Mul8v8(th, hi);
                } else {
                    lo = tl;
                    hi = th;
                }
            }
            if (sp.tex1) {
                __m256i ml, mh;
                s1.Sample(u1.Next(), v1.Next(), &ml, &mh);
                lo = Mul8v8(lo, ml);
                hi = Mul8v8(hi, mh);
            }
            Emit8(lo, hi, out, over, k, n);
        }
    }
};
#endif
#endif

// The span bound one triangle edge sets on each row, stepped row by row in
// integers: floor(K / den) for a right edge (dY > 0), -floor(K / den) for a
// left one, where K is the edge function at the row; a horizontal edge
// (dY = 0) drops the rows with K < 0.
struct EdgeWalk {
    int64_t K = 0, dK = 0;          // at the row; per row
    int64_t q = 0, r = 0, den = 1;  // K = q den + r, 0 <= r < den
    int64_t sq = 0, sr = 0;         // dK likewise
    int side = 0;                   // 1 right, -1 left, 0 horizontal
    EdgeWalk(int64_t px, int64_t py, int64_t qx, int64_t qy, int row) {
        int64_t dX = qx - px, dY = qy - py;
        bool topLeft = dY < 0 || (dY == 0 && dX > 0);
        K = dX * (int64_t(row) * 256 - py) + dY * px - (topLeft ? 0 : 1);
        dK = 256 * dX;
        side = dY > 0 ? 1 : (dY < 0 ? -1 : 0);
        if (side == 0) return;
        den = 256 * (dY > 0 ? dY : -dY);
        q = FloorDiv(K, den);
        r = K - q * den;
        sq = FloorDiv(dK, den);
        sr = dK - sq * den;
    }
    void Bound(int64_t* lo, int64_t* hi) const {
        if (side > 0)
            *hi = std::min(*hi, q);
        else if (side < 0)
            *lo = std::max(*lo, -q);
        else if (K < 0)
            *lo = *hi + 1;
    }
    void Next() {
        K += dK;
        q += sq;
        r += sr;
        if (r >= den) {
            r -= den;
            ++q;
        }
    }
};

}  // namespace

void DrawTriangle(const State& st, const GfxVertex& a0, const GfxVertex& b0, const GfxVertex& c0) {
    if (!Finite(a0) || !Finite(b0) || !Finite(c0)) return;
    const GfxVertex* A = &a0;
    const GfxVertex* B = &b0;
    const GfxVertex* C = &c0;
    int64_t ax = Snap(A->x), ay = Snap(A->y), bx = Snap(B->x), by = Snap(B->y), cx = Snap(C->x), cy = Snap(C->y);
    int64_t area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (area == 0) return;
    if (area < 0) {
        std::swap(B, C);
        std::swap(bx, cx);
        std::swap(by, cy);
    }

    int xmin = int(CeilDiv(std::min({ax, bx, cx}), 256)), xmax = int(FloorDiv(std::max({ax, bx, cx}), 256));
    int ymin = int(CeilDiv(std::min({ay, by, cy}), 256)), ymax = int(FloorDiv(std::max({ay, by, cy}), 256));
    xmin = std::max(xmin, st.clipLeft);
    xmax = std::min(xmax, st.clipRight - 1);
    ymin = std::max(ymin, st.clipTop);
    ymax = std::min(ymax, st.clipBottom - 1);
    if (xmin > xmax || ymin > ymax) return;
    EdgeWalk edges[3] = {EdgeWalk(ax, ay, bx, by, ymin), EdgeWalk(bx, by, cx, cy, ymin), EdgeWalk(cx, cy, ax, ay, ymin)};

    PlaneSetup ps;
    ps.ax = ax / 256.0;
    ps.ay = ay / 256.0;
    ps.dx1 = (bx - ax) / 256.0;
    ps.dy1 = (by - ay) / 256.0;
    ps.dx2 = (cx - ax) / 256.0;
    ps.dy2 = (cy - ay) / 256.0;
    ps.det = ps.dx1 * ps.dy2 - ps.dx2 * ps.dy1;

    const bool persp = !(A->rhw == B->rhw && A->rhw == C->rhw);
    const Texture& t0 = st.tex[0];
    const Texture& t1 = st.tex[1];
    Plane q, u0, v0, u1, v1;
    if (persp) {
        q = ps.Make(A->rhw, B->rhw, C->rhw);
        u0 = ps.Make(A->u * A->rhw, B->u * B->rhw, C->u * C->rhw);
        v0 = ps.Make(A->v * A->rhw, B->v * B->rhw, C->v * C->rhw);
        u1 = ps.Make(A->u2 * A->rhw, B->u2 * B->rhw, C->u2 * C->rhw);
        v1 = ps.Make(A->v2 * A->rhw, B->v2 * B->rhw, C->v2 * C->rhw);
    } else {
        u0 = ps.Make(A->u, B->u, C->u);
        v0 = ps.Make(A->v, B->v, C->v);
        u1 = ps.Make(A->u2, B->u2, C->u2);
        v1 = ps.Make(A->v2, B->v2, C->v2);
    }
    const bool flat = A->color == B->color && A->color == C->color;
    Plane ch[4];
    if (!flat) {
        for (int k = 0; k < 4; ++k) {
            int sh = 24 - 8 * k;
            ch[k] = ps.Make((A->color >> sh) & 0xFF, (B->color >> sh) & 0xFF, (C->color >> sh) & 0xFF);
        }
    }

    // Texture coordinates as texel positions in 1/256 texel.
    const Plane su0 = u0.Scaled(t0.width * 256.0), sv0 = v0.Scaled(t0.height * 256.0);
    const Plane su1 = u1.Scaled(t1.width * 256.0), sv1 = v1.Scaled(t1.height * 256.0);
#if defined(__SSE2__)
    Span4 span;
    const Plane uv[4] = {su0, sv0, su1, sv1};
    const bool fixedSpans = !persp && st.fastPaths && FixedOk(t0) && FixedOk(t1) &&
                            span.Init(t0, t1, flat ? A->color : 0xFFFFFFFFu, uv, flat ? nullptr : ch, xmin, ymin,
                                      xmax - xmin, ymax - ymin);
#endif
#if defined(TESS_HAVE_AVX2_PATHS)
    const bool wide = fixedSpans && WideSimd();
    Span8 span8;
    if (wide) span8.Init(t0, t1);
#endif
    auto& rowBuf = RowBuffer(size_t(xmax - xmin + 1) + kSpanPad);
    for (int j = ymin; j <= ymax; ++j) {
        int64_t lo = xmin, hi = xmax;
        for (EdgeWalk& e : edges) {
            e.Bound(&lo, &hi);
            e.Next();
        }
        if (lo > hi) continue;
        int n = int(hi - lo + 1);
        uint32_t* out = rowBuf.data();
        uint32_t* dst = st.target.pixels + size_t(j) * st.target.pitch + lo;
#if defined(__SSE2__)
        if (fixedSpans && span.Start(int(lo), j, n)) {
            const uint32_t* texels = span.OneToOneRow(t0, n);
            // Premultiplied over is blended as the span is shaded.
            uint32_t* over = st.blend.kind == BlendKind::Over ? dst : nullptr;
#if defined(TESS_HAVE_AVX2_PATHS)
            if (wide) {
                if (texels)
                    span8.ShadeRow(out, over, texels, n, span);
                else
                    span8.Shade(out, over, n, span);
            } else
#endif
            {
                if (texels)
                    span.ShadeRow(out, over, texels, n);
                else
                    span.Shade(out, over, n);
            }
            if (!over) BlendRow(st.blend, dst, out, n);
            continue;
        }
#endif
        // Attributes at the span's first pixel, then stepped along x.
        const double x0 = double(lo), y = double(j);
        double qa = q.At(x0, y), ua = su0.At(x0, y), va = sv0.At(x0, y), ua1 = su1.At(x0, y), va1 = sv1.At(x0, y);
        for (int k = 0; k < n; ++k) {
            double w = persp ? 1.0 / qa : 1.0;
            uint32_t c;
            if (flat) {
                c = A->color;
            } else {
                c = 0;
                double x = x0 + k;
                for (int m = 0; m < 4; ++m) {
                    long val = std::lround(ch[m].At(x, y));
                    c |= uint32_t(std::clamp(val, 0L, 255L)) << (24 - 8 * m);
                }
            }
            uint32_t px = c;
            if (t0.pixels) {
                uint32_t tx = Fetch(t0, RoundTexel(ua * w), RoundTexel(va * w));
                px = c == 0xFFFFFFFFu ? tx : Modulate(tx, c);
            }
            if (t1.pixels) px = Modulate(px, Fetch(t1, RoundTexel(ua1 * w), RoundTexel(va1 * w)));
            out[k] = px;
            qa += q.dx;
            ua += su0.dx;
            va += sv0.dx;
            ua1 += su1.dx;
            va1 += sv1.dx;
        }
        BlendRow(st.blend, dst, out, n);
    }
}

namespace {

// Calls put(pixel) for every step of the line that lies in the clip area.
// A block of steps is located (and its pixels fetched ahead) before any is
// blended: most steps of a steep line are on another cache line.
template <class Put>
void LineSteps(const State& st, const GfxVertex& a, double dx, double dy, int steps, Put put) {
    const double ax = a.x, ay = a.y;
    constexpr int kBlock = 32;
    uint32_t* at[kBlock];
    for (int k0 = 0; k0 < steps; k0 += kBlock) {
        int m = 0;
        for (int k = k0; k < std::min(steps, k0 + kBlock); ++k) {
            int x = RoundHalfAway(ax + dx * k / steps), y = RoundHalfAway(ay + dy * k / steps);
            if (x < st.clipLeft || x >= st.clipRight || y < st.clipTop || y >= st.clipBottom) continue;
            at[m] = st.target.pixels + size_t(y) * st.target.pitch + x;
            __builtin_prefetch(at[m], 1);
            ++m;
        }
        for (int i = 0; i < m; ++i) put(at[i]);
    }
}

}  // namespace

void DrawLine(const State& st, const GfxVertex& a, const GfxVertex& b) {
    if (!Finite(a) || !Finite(b)) return;
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    int steps = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    uint32_t px = a.color;
    if (st.tex[0].pixels)
        px = Modulate(Fetch(st.tex[0], RoundTexel(a.u * st.tex[0].width * 256.0), RoundTexel(a.v * st.tex[0].height * 256.0)), px);
    const uint32_t ia = 255 - (px >> 24);
    switch (st.blend.kind) {
    case BlendKind::Copy: LineSteps(st, a, dx, dy, steps, [&](uint32_t* d) { *d = px; }); break;
    case BlendKind::Over:
        if (ia == 0)
            LineSteps(st, a, dx, dy, steps, [&](uint32_t* d) { *d = px; });
        else if (px != 0)
            LineSteps(st, a, dx, dy, steps, [&](uint32_t* d) { *d = SatAdd(px, Mul8x4(*d, ia)); });
        break;
    case BlendKind::Add: LineSteps(st, a, dx, dy, steps, [&](uint32_t* d) { *d = SatAdd(px, *d); }); break;
    default: LineSteps(st, a, dx, dy, steps, [&](uint32_t* d) { BlendRow(st.blend, d, &px, 1); }); break;
    }
}

}  // namespace plat::raster
