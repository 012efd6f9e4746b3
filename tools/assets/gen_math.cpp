// Square roots, angles and tileable gradient noise in integer arithmetic.
#include "tools/assets/gen_math.h"

namespace gen {
namespace {

// tan of 0..1/8 turn in 16.16 fixed point, for iatan2's search.
constexpr std::array<std::int64_t, TURN / 8 + 1> make_tan_table() {
    std::array<std::int64_t, TURN / 8 + 1> t{};
    for (int a = 0; a <= TURN / 8; ++a)
        t[static_cast<std::size_t>(a)] = (std::int64_t{isin(a)} << 16) / icos(a);
    // Within 0..TURN/8 the cosine stays above 0.7, so the division is never by zero. At TURN/8
    // sine and cosine read the same table entry, which makes the last tangent exactly 65536, the
    // largest ratio iatan2 can look up.
    return t;
}
constexpr auto TAN = make_tan_table();

// 6t^5 - 15t^4 + 10t^3 for t in 16.16 (0..65536).
std::int64_t fade(std::int64_t t) {
    const std::int64_t t3 = (((t * t) >> 16) * t) >> 16;
    // The polynomial is factored as t^3 * (t(6t - 15) + 10), with a shift after each product to
    // stay in 16.16. Halfway, t = 32768 gives t3 = 8192 and inner = 262144, so the result is 32768
    // again.
    const std::int64_t inner = ((t * (6 * t - 15 * 65536)) >> 16) + 10 * 65536;
    return (t3 * inner) >> 16;
}

// Dot product of the lattice gradient at (ix, iy) with the offset (dx, dy)
// in 16.16; result 16.16.
std::int64_t grad_dot(std::int32_t ix, std::int32_t iy, std::int32_t cells, std::uint32_t seed, std::int64_t dx,
                      std::int64_t dy) {
    // Wrapping the lattice coordinates gives column `cells` the same gradient as column 0, which
    // is what makes the noise tile.
    const std::uint32_t h = hash3(wrap(ix, cells), wrap(iy, cells), seed);
    const std::int32_t angle = static_cast<std::int32_t>(h & (TURN - 1));
    return (icos(angle) * dx + isin(angle) * dy) >> 15;
}

}  // namespace

std::uint32_t isqrt(std::uint64_t v) {
    std::uint64_t r = 0;
    std::uint64_t bit = std::uint64_t{1} << 62;
    while (bit > v) bit >>= 2;
    // Finds one binary digit of the root per pass, with bit a power of four. For v = 10, bit
    // starts at 4, r becomes 4 and v 6; then bit = 1 leaves r = 3. For v = 0, bit is already 0 and
    // the loop is skipped.
    while (bit) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<std::uint32_t>(r);
}

std::int32_t iatan2(std::int32_t y, std::int32_t x) {
    if (x == 0 && y == 0) return 0;
    // Widened before negating, since the most negative 32-bit value has no positive counterpart.
    const std::int64_t ax = x < 0 ? -std::int64_t{x} : x;
    const std::int64_t ay = y < 0 ? -std::int64_t{y} : y;
    const bool steep = ay > ax;
    // Dividing the smaller side by the larger keeps the ratio within the table and the divisor
    // nonzero.
    const std::int64_t ratio = steep ? (ax << 16) / ay : (ay << 16) / ax;  // 0..1 in 16.16
    int lo = 0;
    int hi = TURN / 8;
    while (lo < hi) {  // the first angle whose tangent reaches the ratio
        const int mid = (lo + hi) / 2;
        if (TAN[static_cast<std::size_t>(mid)] < ratio) lo = mid + 1; else hi = mid;
    }
    // Unfolds the eighth-turn result by symmetry. For x = -1, y = 1, lo is 512 and the second step
    // gives 2048 - 512 = 1536, three eighths of a turn.
    std::int32_t a = steep ? TURN / 4 - lo : lo;  // first quadrant
    if (x < 0) a = TURN / 2 - a;
    if (y < 0) a = TURN - a;
    // A tiny negative y with a large positive x has ratio 0 and reaches 4096 here, which must come
    // out as 0.
    return wrap(a, TURN);
}

std::int32_t noise(std::int32_t x8, std::int32_t y8, std::int32_t size, std::int32_t cells, std::uint32_t seed) {
    // Position in lattice cells, 16.16.
    const std::int64_t px = (std::int64_t{x8} * cells * 256) / size;
    const std::int64_t py = (std::int64_t{y8} * cells * 256) / size;
    const std::int32_t ix = static_cast<std::int32_t>(px >> 16);  // arithmetic shift: floor
    const std::int32_t iy = static_cast<std::int32_t>(py >> 16);
    // The low 16 bits are the position inside the cell: with size 128 and cells 4, pixel 40 lies
    // at 1.25 cells, so ix = 1 and fx = 16384.
    const std::int64_t fx = px & 0xffff;
    const std::int64_t fy = py & 0xffff;
    const std::int64_t n00 = grad_dot(ix, iy, cells, seed, fx, fy);
    const std::int64_t n10 = grad_dot(ix + 1, iy, cells, seed, fx - 65536, fy);
    const std::int64_t n01 = grad_dot(ix, iy + 1, cells, seed, fx, fy - 65536);
    const std::int64_t n11 = grad_dot(ix + 1, iy + 1, cells, seed, fx - 65536, fy - 65536);
    const std::int64_t u = fade(fx);
    const std::int64_t v = fade(fy);
    const std::int64_t a = n00 + (((n10 - n00) * u) >> 16);
    const std::int64_t b = n01 + (((n11 - n01) * u) >> 16);
    const std::int64_t n = a + (((b - a) * v) >> 16);
    // The extremes of 2D gradient noise are about +-0.71.
    return clamp(static_cast<std::int32_t>((n * 46341) >> 16), -32768, 32767);
}

std::int32_t fbm(std::int32_t x8, std::int32_t y8, std::int32_t size, std::int32_t cells, int octaves,
                 std::int32_t gain, std::uint32_t seed, bool turbulent) {
    if (octaves <= 0) return 0;  // no layer: flat
    std::int64_t sum = 0;
    std::int64_t total = 0;
    std::int64_t amp = 256;
    for (int o = 0; o < octaves; ++o) {
        // Doubling keeps a whole number of cells across the picture, so the sum still tiles; the
        // seed step gives each layer different gradients.
        std::int32_t n = noise(x8, y8, size, cells << o, seed + static_cast<std::uint32_t>(o) * 101u);
        if (turbulent && n < 0) n = -n;
        sum += n * amp;
        total += amp;
        // With gain 150 the amplitudes run 256, 150, 87, 50; once one rounds down to 0, later
        // layers could add nothing.
        amp = (amp * gain) >> 8;
        if (amp == 0) break;
    }
    // Dividing by the summed amplitudes keeps the range independent of octaves and gain; total is
    // at least 256 here.
    return static_cast<std::int32_t>(sum / total);
}

}  // namespace gen
