// The fire texture and rain: random bytes, eight sparks stamped at 255 and a
// smoothing pass that leans the picture upward. The order of the generator
// calls is part of the animation and must not change.
#include "effects/particles3d/fire.h"

#include <cstring>

#include "bitmap/bitmap.h"
#include "bitmap/word_kernels.h"
#include "runtime/dispatch.h"
#include "runtime/fatal.h"
#include "runtime/lfsr.h"

std::array<Spark, SPARK_COUNT> sparks{};

namespace {

// Stepped only here: the fire's pair by fire_update, the rain's by
// rain_render. Each holds a 16-bit value and only moves forward.
NoiseGenerators noise;

// Spark positions only matter in their low 16 bits; wrapping sums keep the
// long-running counters defined.
std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t step_of(std::int32_t r) { return (r & 15) - 8; }  // -8..7

// Counts the spark's life down and, when it reaches exactly 0, draws new
// steps (three generator calls). A life that starts at 0 goes negative and
// never renews.
void age_spark(Spark& s, std::int32_t rowLength) {
    s.life = wrap_add(s.life, -1);
    if (s.life != 0) return;
    s.life = (lfsr_random() & 31) + 7;
    s.colStep = step_of(lfsr_random());
    s.rowStep = step_of(lfsr_random()) * rowLength;
}

void move_spark(Spark& s) {
    s.col = wrap_add(s.col, s.colStep);
    s.rowBase = wrap_add(s.rowBase, s.rowStep);
}

// A fire spark's nine bytes around p: its row and the row below to the right,
// the row above to the left (modulo 2^16).
constexpr std::uint32_t SPARK_STAMP[9] = {0, 1, 2, 256, 257, 258, 0u - 256, 0u - 257, 0u - 258};

std::uint32_t spark_index(const Spark& s) {
    return static_cast<std::uint32_t>(wrap_add(s.col, s.rowBase)) & 0xFFFF;
}

// smooth8's inner row: with p[x] = a[x] + b[x] and p[-1] = 0,
// out[x] = (p[x - 1] + p[x]) >> 2 for x = 0..n-1; returns p[n - 1] (0 when n
// is 0). out may be a.
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
typedef std::uint16_t Sums16 __attribute__((vector_size(32)));

WIDE_KERNEL std::uint32_t box_row8(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::int32_t n) {
    std::uint32_t left = 0;  // the pair of the column left of x
    std::int32_t x = 0;
#if HAVE_VECTOR_UNITS
    // Sixteen columns at a time on 16-bit lanes (four bytes sum to at most
    // 1020): their pairs, and the same pairs moved one lane up with the pair
    // left of them in lane 0. A group's bytes are loaded before its output is
    // stored, so out may be a.
    Sums16 leftPairs = {};  // lane 15: the pair left of the group
    for (; x + 16 <= n; x += 16) {
        Bytes16 va, vb;
        std::memcpy(&va, a + x, sizeof va);
        std::memcpy(&vb, b + x, sizeof vb);
        const Sums16 pairs = __builtin_convertvector(va, Sums16) + __builtin_convertvector(vb, Sums16);
        const Sums16 before = __builtin_shufflevector(leftPairs, pairs, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                                      26, 27, 28, 29, 30);
        const Bytes16 o = __builtin_convertvector((before + pairs) >> 2, Bytes16);
        std::memcpy(out + x, &o, sizeof o);
        leftPairs = pairs;
    }
    left = leftPairs[15];
#endif
    for (; x < n; ++x) {
        const std::uint32_t pair = a[x] + b[x];
        out[x] = static_cast<std::uint8_t>((left + pair) >> 2);
        left = pair;
    }
    return left;
}
}  // namespace

void fire_init_sparks() {
    for (Spark& s : sparks) {
        s.life = lfsr_random() & 0xBF;  // 0..63 or 128..191
        s.col = lfsr_random() & 0xFF;
        s.rowBase = lfsr_random() & 0xFF00;
        s.colStep = step_of(lfsr_random());
        s.rowStep = step_of(lfsr_random()) * 256;
    }
}

void fire_update(Bitmap* texture) {
    std::uint8_t* px = texture->indices();

    std::int32_t a = noise.lfsrPlaneA, b = noise.lfsrPlaneB;
    const std::int32_t n = 200 + (a & 0xFF);
    for (std::int32_t i = 0; i < n; ++i) {
        a = lfsr16_next(a);
        b = lfsr16_next(b);
        px[a] = static_cast<std::uint8_t>(b & 0xFF);
    }
    noise.lfsrPlaneA = a;
    noise.lfsrPlaneB = b;

    // On a 65536-byte picture the 16-bit index wrap is the bounds check: a
    // spark leaving a side comes back on the neighbouring row.
    for (Spark& s : sparks) {
        const std::uint32_t p = spark_index(s);
        age_spark(s, 256);
        for (std::uint32_t o : SPARK_STAMP) px[(p + o) & 0xFFFF] = 255;
        move_spark(s);
    }

    smooth8(px, px, 256, 256);
}

void smooth8(const std::uint8_t* src, std::uint8_t* dst, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return;
    const std::size_t w = static_cast<std::size_t>(width);
    std::memset(dst, 0, w);
    // Each row reads only itself and the row below, and the previous column's
    // pair is carried in s, so the pass also works in place.
    for (std::int32_t y = 1; y < height - 1; ++y) {
        const std::uint8_t* a = src + static_cast<std::size_t>(y) * w;
        const std::uint8_t* b = a + w + 1;  // one row down, one column right
        std::uint8_t* out = dst + static_cast<std::size_t>(y) * w;
        const std::uint32_t s = wide_kernel<box_row8>(a, b, out, width - 1);
        // The last column's lower term is the first byte of row y + 2, which
        // the bottom row's last pixel does not have: it counts as 0.
        const std::uint32_t last = y + 2 < height ? b[w - 1] : 0;
        out[w - 1] = static_cast<std::uint8_t>((s + a[w - 1] + last) >> 2);
    }
    std::memset(dst + static_cast<std::size_t>(height - 1) * w, 0, w);
}

void smooth18(const std::uint32_t* src, std::uint32_t* dst, std::int32_t width,
              std::int32_t height) {
    if (width <= 0 || height <= 0) return;
    const std::size_t w = static_cast<std::size_t>(width);
    std::memset(dst, 0, w * 4);
    // Four 6-bit fields sum to at most 252: no field spills into the next.
    for (std::int32_t y = 1; y < height - 1; ++y) {
        const std::uint32_t* a = src + static_cast<std::size_t>(y) * w;
        words_box_row(a, a + w, dst + static_cast<std::size_t>(y) * w, width);
    }
    std::memset(dst + static_cast<std::size_t>(height - 1) * w, 0, w * 4);
}

EffectState rain_init(const void*, Bitmap* src1, Bitmap*, std::int32_t) {
    // The palette is halved below; a truecolour picture has none.
    if (src1->depth != DEPTH_CLUT) fatal_error("rain source1 must be 8bit!!");
    for (int i = 0; i < 256; ++i) src1->palette[i] = (src1->palette[i] >> 1) & CHANNEL_MASK;
    const std::int32_t w = src1->width;
    for (Spark& s : sparks) {
        s.life = lfsr_random() & 0xBF;
        s.col = lfsr_random() & 0xFF;
        s.rowBase = w * (lfsr_random() & 0x7F);
        s.colStep = step_of(lfsr_random());
        s.rowStep = w * step_of(lfsr_random());
    }
    return STATE_READY;
}

void rain_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    if (src1->width != dst->width || src1->height != dst->height)
        fatal_error("rain all pics must have same size!!");
    if (dst->depth != DEPTH_TRUE) fatal_error("rain dest pic1 must be 18bit!!");
    if (src1->depth != DEPTH_CLUT) fatal_error("rain source1 must be 8bit!!");

    const std::int32_t w = src1->width;
    std::uint8_t* px = src1->indices();
    // Only the first height - 4 rows receive new bytes.
    const std::int32_t limit = (src1->height - 4) * w;

    std::int32_t a = noise.lfsrRainA, b = noise.lfsrRainB;
    for (int i = 0; i < 100; ++i) {
        a = lfsr16_next(a);
        b = lfsr16_next(b);
        if (a < limit) px[a] = static_cast<std::uint8_t>(b & 0xFF);
    }
    noise.lfsrRainA = a;
    noise.lfsrRainB = b;

    for (Spark& s : sparks) {
        const std::int32_t p = static_cast<std::int32_t>(spark_index(s));
        age_spark(s, w);
        // A 4x4 drop, written until the first byte that falls past the limit.
        for (std::int32_t j = 0; j < 4; ++j) {
            std::int32_t k = 0;
            for (; k < 4; ++k) {
                const std::int32_t index = p + j * w + k;
                if (index >= limit) break;
                px[index] = 255;
            }
            if (k < 4) break;
        }
        move_spark(s);
    }

    smooth8(px, px, w, src1->height);
    std::uint32_t* pal = src1->palette;
    pal[0] = pal[1];

    LookupPalette lookup;
    lookup_palette(pal, &lookup);
    words_add_lookup(dst->words(), px, lookup, w * src1->height);
}

NoiseGenerators fire_generators() { return noise; }

void fire_reset_generators(const NoiseGenerators& start) { noise = start; }
