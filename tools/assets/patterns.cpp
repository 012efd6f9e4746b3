// The tiling pattern families. Every family works on a torus: lattices wrap,
// distances are taken the short way round, and sines have whole numbers of
// periods across the picture, so the right edge meets the left and the bottom
// the top.
#include "tools/assets/patterns.h"

#include <algorithm>
#include <array>

#include "tools/assets/gen_math.h"
#include "tools/assets/palettes.h"

namespace gen {
namespace {

// Turns a recipe into a square palette picture, using integer arithmetic throughout. make_pattern
// creates the picture, seeds the random generator and hands both to one maker, which fills the
// pixels and sets the palette. Makers that build a height field pass it through shade or levels
// and take a dark-to-bright ramp; those with wrapping values fold them to a byte and take a cycle.
// Pictures with coloured regions pair shade_regions with multi_ramp, and the two must be given the
// same number of parts.
constexpr std::int32_t SUB = 16;  // sub-pixel units per pixel for geometry

// Pixel centre in SUB units.
constexpr std::int32_t centre(std::int32_t p) { return p * SUB + SUB / 2; }

// Squared distance and distance between two points on the torus of side n
// (all in SUB units).
std::int64_t torus_dist2(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t n) {
    // Widened to 64 bits before squaring, so that neither the squares nor their sum can overflow
    // 32 bits.
    const std::int64_t dx = wrap_delta(ax, bx, n);
    const std::int64_t dy = wrap_delta(ay, by, n);
    return dx * dx + dy * dy;
}
std::int32_t torus_dist(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t n) {
    return static_cast<std::int32_t>(isqrt(static_cast<std::uint64_t>(torus_dist2(ax, ay, bx, by, n))));
}

// Angle of k whole periods across a picture of n pixels at position p.
constexpr std::int32_t per(std::int32_t p, std::int32_t k, std::int32_t n) { return p * k * TURN / n; }

// A lattice cell distance map: for each pixel the distances to the nearest
// and second nearest feature point and the nearest point's id.
struct CellSample {
    std::int32_t d1, d2;  // SUB units
    std::int32_t id;
};

// cells x cells points, one jittered point per lattice cell (jitter in
// 1/256 of a cell, 0 = on a regular lattice), odd rows shifted by `shift`
// 1/256 of a cell.
class CellMap {
public:
    // Points are stored row by row, and that index later serves as the cell's id. With 8 cells
    // over 128 pixels a cell is 256 units wide; jitter 200 then moves a point by -100..99 units,
    // less than half a cell. A non-zero shift needs an even number of rows, otherwise two
    // unshifted rows would meet at the seam.
    CellMap(std::int32_t size, std::int32_t cells, std::int32_t jitter, std::int32_t shift, std::uint32_t seed)
        : size_(size), cells_(cells), points_(static_cast<std::size_t>(cells * cells)) {
        const std::int32_t cell = size * SUB / cells;
        for (std::int32_t j = 0; j < cells; ++j)
            for (std::int32_t i = 0; i < cells; ++i) {
                // One hash supplies both offsets from separate bytes, so a point depends only on
                // its lattice position and the seed, not on the order of the loops.
                const std::uint32_t h = hash3(i, j, seed);
                const std::int32_t jx = static_cast<std::int32_t>(h & 0xff) - 128;
                const std::int32_t jy = static_cast<std::int32_t>((h >> 8) & 0xff) - 128;
                const std::int32_t off = (j & 1) ? shift : 0;
                points_[static_cast<std::size_t>(j * cells + i)] = {
                    wrap(i * cell + cell / 2 + (jx * jitter / 256 + off) * cell / 256, size * SUB),
                    wrap(j * cell + cell / 2 + (jy * jitter / 256) * cell / 256, size * SUB)};
            }
    }

    // Takes a position in SUB units within 0..size * SUB - 1 and searches the 5 x 5 cells around
    // it, since jitter and shift can put the second nearest point beyond the adjacent cells. With
    // five or more cells per side the 25 visited cells all differ, so d1 and d2 belong to
    // different points.
    CellSample sample(std::int32_t px, std::int32_t py) const {
        const std::int32_t n = size_ * SUB;
        const std::int32_t ci = px * cells_ / n;
        const std::int32_t cj = py * cells_ / n;
        // Larger than any squared distance on the torus, so the first point visited always
        // replaces it.
        std::int64_t d1 = std::int64_t{1} << 60, d2 = d1;
        std::int32_t id = 0;
        for (std::int32_t dj = -2; dj <= 2; ++dj)
            for (std::int32_t di = -2; di <= 2; ++di) {
                const std::int32_t i = wrap(ci + di, cells_);
                const std::int32_t j = wrap(cj + dj, cells_);
                const auto& p = points_[static_cast<std::size_t>(j * cells_ + i)];
                const std::int64_t d = torus_dist2(px, py, p[0], p[1], n);
                if (d < d1) {
                    // The former nearest point becomes the second nearest. This must happen before
                    // d1 is overwritten.
                    d2 = d1;
                    d1 = d;
                    id = j * cells_ + i;
                } else if (d < d2) {
                    d2 = d;
                }
            }
        // Squares are enough for the comparisons, so only the two winners need a root.
        return {static_cast<std::int32_t>(isqrt(static_cast<std::uint64_t>(d1))),
                static_cast<std::int32_t>(isqrt(static_cast<std::uint64_t>(d2))), id};
    }

private:
    std::int32_t size_;
    std::int32_t cells_;
    std::vector<std::array<std::int32_t, 2>> points_;
};

// Shading of a height field: the height itself plus light from the upper
// left, stretched to lo..hi of the picture.
void shade(const Field& height, std::int32_t lightGain, Picture& p, std::int32_t lo = 0, std::int32_t hi = 255) {
    // Since levels stretches the sum afterwards, lightGain sets how strongly the slopes count
    // against the height itself, not the overall brightness.
    Field lit = relief(height, lightGain);
    for (std::size_t i = 0; i < lit.v.size(); ++i) lit.v[i] += height.v[i];
    levels(lit, p, lo, hi);
}

// The same shading, but each pixel kept to the ramp of its region: the
// palette holds `parts` ramps and region.v says which one.
void shade_regions(const Field& height, std::int32_t lightGain, const Field& region, int parts, Picture& p) {
    Field lit = relief(height, lightGain);
    for (std::size_t i = 0; i < lit.v.size(); ++i) lit.v[i] += height.v[i];
    // Brings the light to 0..255 before it is packed into a ramp. With 4 parts, region 2 and light
    // 128 the pixel is 2 * 64 + 128 * 63 / 255 = 159; full light gives 191, the last entry of that
    // ramp. region.v must stay within 0..parts - 1, or the byte would run into another ramp.
    normalize(lit, 255);
    const std::int32_t span = 256 / parts;
    for (std::size_t i = 0; i < lit.v.size(); ++i)
        p.pixels[i] = static_cast<std::uint8_t>(region.v[i] * span + lit.v[i] * (span - 1) / 255);
}

// A value on a colour cycle: `cycles` turns of the palette over the range
// -range..range.
std::uint8_t on_cycle(std::int64_t v, std::int64_t range, std::int32_t cycles, std::int32_t offset) {
    // With 2 cycles and no offset, -range gives 0, half of range gives 384 and so 128, and range
    // gives 512 and so 0 again. The mask does the wrapping, so an offset may push the value past
    // 255.
    return static_cast<std::uint8_t>(((v + range) * 256 * cycles / (2 * range) + offset) & 255);
}

// Channels are 6-bit like those of the palettes. Stained glass uses all four colours of a row,
// weave and scales only the first two. The makers wrap their colour index by 5, which must match
// the number of rows.
constexpr Rgb COLOUR_SETS[][4] = {
    {{63, 20, 10}, {10, 30, 63}, {63, 50, 0}, {20, 56, 20}},
    {{50, 10, 63}, {0, 50, 56}, {63, 30, 40}, {40, 40, 63}},
    {{63, 40, 0}, {56, 10, 0}, {63, 60, 20}, {30, 16, 4}},
    {{0, 40, 63}, {0, 63, 40}, {20, 20, 63}, {40, 63, 63}},
    {{63, 0, 30}, {63, 40, 50}, {30, 0, 40}, {63, 63, 40}},
};

// Sums three sine waves and one set of circular waves around a random centre. The draws from r
// happen in a fixed sequence, so adding or reordering one changes the pictures that existing seeds
// give.
Field plasma(std::int32_t n, Rng& r) {
    Field f = make_field(n, n);
    // The | 1 makes b1 odd: -2 and -1 become -1, 0 becomes 1 and 2 becomes 3. The first wave
    // therefore never loses its slope in y and still has whole periods.
    const std::int32_t a1 = r.range(1, 2), b1 = r.range(-2, 2) | 1;
    const std::int32_t a2 = r.range(1, 3), b2 = r.range(1, 2), c2 = r.range(1, 3);
    const std::int32_t a3 = r.range(1, 3), b3 = r.range(1, 3);
    const std::int32_t p1 = r.range(0, TURN), p2 = r.range(0, TURN), p3 = r.range(0, TURN);
    const std::int32_t cx = r.range(0, n - 1) * SUB, cy = r.range(0, n - 1) * SUB, rk = r.range(2, 4);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int32_t warp = isin(per(y, c2, n) + p3) / 64;  // up to 1/8 turn
            std::int64_t s = isin(per(x, a1, n) + per(y, b1, n) + p1);
            s += isin(per(x, a2, n) - per(y, b2, n) + p2 + warp);
            // The product of two Q15 values carries a factor of Q15 too many, which the shift
            // takes out. The 64-bit operand keeps the product from overflowing.
            s += (std::int64_t{isin(per(x, a3, n))} * icos(per(y, b3, n))) >> 15;
            const std::int32_t d = torus_dist(centre(x), centre(y), cx, cy, n * SUB);
            s += isin(d * rk * TURN / (n * SUB));
            f.at(x, y) = static_cast<std::int32_t>(s);
        }
    return f;
}

void make_plasma(Picture& p, Rng& r, int colour) {
    const Field f = plasma(p.width, r);
    // Four waves of amplitude Q15 add up to at most 4 * Q15 either way, hence the range. The
    // palette is run through twice over it.
    for (std::size_t i = 0; i < f.v.size(); ++i) p.pixels[i] = on_cycle(f.v[i], 4 * Q15, 2, 0);
    p.palette = cycle(colour);
}

void make_clouds(Picture& p, std::uint32_t seed, int colour) {
    const std::int32_t n = p.width;
    Field h = make_field(n, n);
    // Noise coordinates are in 1/256 pixel, hence the shifts by 8. The factor 3 * n / 128 follows
    // the picture size: 3 at 128 pixels, 6 at 256.
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) h.at(x, y) = fbm(x << 8, y << 8, n, 3 * n / 128, 6, 150, seed);
    shade(h, 2048, p);
    p.palette = ramp(colour);
}

// Dark veins lie where a diagonal sine, its phase bent by noise, crosses zero.
void make_marble(Picture& p, std::uint32_t seed, int colour, Rng& r) {
    const std::int32_t n = p.width;
    const std::int32_t kx = r.range(1, 2), ky = r.range(1, 2);
    Field f = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int32_t t = fbm(x << 8, y << 8, n, 2 * n / 128, 4, 110, seed, true);
            const std::int32_t v = isin(per(x, kx, n) + per(y, ky, n) + t / 4);
            std::int64_t vein = Q15 - (v < 0 ? -v : v);  // peaks where the sine crosses 0
            // Squaring leaves the peak alone and pulls down its flanks: half of Q15 becomes a
            // quarter.
            vein = vein * vein >> 15;                     // narrower
            const std::int32_t cloud = fbm(x << 8, y << 8, n, 4 * n / 128, 4, 128, seed + 7) / 3;
            f.at(x, y) = static_cast<std::int32_t>(Q15 - vein * 3 / 4 + cloud);
        }
    // Goes straight to levels without relief, so the veins read as colour in a flat surface and
    // not as grooves.
    levels(f, p);
    p.palette = ramp(colour);
}

void make_grain(Picture& p, std::uint32_t seed, int colour, Rng& r) {
    const std::int32_t n = p.width;
    const std::int32_t bands = r.range(3, 5) * n / 128;
    Field h = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            // Bends the phase of the bands, so that they waver like growth rings and still meet at
            // the edges.
            const std::int32_t bend = fbm(x << 8, y << 8, n, 2 * n / 128, 4, 128, seed);
            const std::int32_t ring = isin(per(y, bands, n) + bend / 12);
            std::int64_t v = (ring + Q15) / 2;
            v = v * v >> 15;  // narrow dark late-wood lines
            // Fine fibres along the bands: noise stretched four times along
            // x, on a tile a quarter of the size so that it still wraps.
            const std::int32_t fibre = noise(x << 6, y << 10, n / 4, 4, seed + 3);
            // On a 128 pixel picture the fibre lookup crosses its 32 pixel tile once in x and 16
            // times in y, both whole numbers, so the seams close. The division keeps the fibres
            // weaker than the bands.
            h.at(x, y) = static_cast<std::int32_t>(v + fibre / 6);
        }
    shade(h, 512, p);
    p.palette = ramp(colour);
}

void make_cells(Picture& p, std::uint32_t seed, int colour, Family fam, Rng& r) {
    const std::int32_t n = p.width;
    const std::int32_t cells = r.range(6, 9) * n / 128;
    const bool hex = fam == Family::Honeycomb;
    // A honeycomb comes from a regular lattice with odd rows moved by half a cell; the other
    // families use random cell counts and strong jitter for irregular shapes.
    const CellMap map(n, hex ? 8 * n / 128 : cells, hex ? 0 : 200, hex ? 128 : 0, seed);
    Field h = make_field(n, n);
    Field region = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const CellSample s = map.sample(centre(x), centre(y));
            const std::int32_t edge = s.d2 - s.d1;  // twice the distance to the border, SUB units
            // Hashed from the cell's id, so that all pixels of a cell share one tone.
            const std::uint32_t tone = hash32(static_cast<std::uint32_t>(s.id) + seed);
            switch (fam) {
                case Family::Cobbles: {
                    const std::int32_t e = std::min(edge, 6 * SUB);
                    // The root gives a rounded shoulder: at edge 24 the height is 48 * 64 = 3072,
                    // already half of the 6144 reached at the cap of 96. The tone then sets each
                    // stone a little higher or lower.
                    h.at(x, y) = isqrt(static_cast<std::uint64_t>(e) * 6 * SUB) * 64 + static_cast<std::int32_t>(tone & 1023);
                    break;
                }
                case Family::Crackle: {
                    // Largest on the border and zero from 3 * SUB onwards. Squared below, it makes
                    // a thin bright line, up to 48 * 48 * 6 = 13824 above the background.
                    const std::int32_t glow = std::max(0, 3 * SUB - edge);
                    const std::int32_t back = fbm(x << 8, y << 8, n, 4 * n / 128, 4, 128, seed) + Q15;
                    h.at(x, y) = glow * glow * 6 + back / 3;
                    break;
                }
                case Family::Stained: {
                    const std::int32_t e = std::min(edge, 10 * SUB);
                    // Pixels near a border drop to 0 and form the dark leading. Panes start at 32
                    // * 256 = 8192, which keeps them clearly above it.
                    h.at(x, y) = edge < 2 * SUB ? 0 : e * 256 + static_cast<std::int32_t>(tone & 511);
                    // Uses bits 12 and 13, apart from the low 9 bits that set the pane's height,
                    // so colour and brightness do not go together. The two bits give 0..3,
                    // matching the 4 parts below.
                    region.at(x, y) = static_cast<std::int32_t>((tone >> 12) & 3);
                    break;
                }
                default: {  // honeycomb: flat cells with bevelled rims
                    const std::int32_t e = std::min(edge, 4 * SUB);
                    h.at(x, y) = e * 512 + static_cast<std::int32_t>(tone & 255) * 16;
                    break;
                }
            }
        }
    // Stained glass leaves early because its pixels are packed into four ramps; the single ramp
    // set at the end would colour them wrongly.
    if (fam == Family::Stained) {
        shade_regions(h, 512, region, 4, p);
        p.palette = multi_ramp(COLOUR_SETS[wrap(colour, 5)], 4);
        return;
    }
    // Without relief the cracks stay evenly bright lines instead of being lit from one side.
    if (fam == Family::Crackle) {
        levels(h, p);
    } else {
        shade(h, fam == Family::Cobbles ? 1024 : 768, p);
    }
    p.palette = ramp(colour);
}

// Adds up circular waves from three random centres; where they overlap they interfere. Distances
// are taken on the torus, so rings leaving one edge continue at the opposite one.
void make_rings(Picture& p, Rng& r, int colour) {
    const std::int32_t n = p.width;
    std::array<std::array<std::int32_t, 3>, 3> c{};
    // Each centre holds x, y and the number of waves per picture width. The elements of a braced
    // list are evaluated left to right, which fixes the order of the draws.
    for (auto& k : c) k = {r.range(0, n - 1) * SUB, r.range(0, n - 1) * SUB, r.range(3, 6)};
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            std::int64_t s = 0;
            for (const auto& k : c) {
                const std::int32_t d = torus_dist(centre(x), centre(y), k[0], k[1], n * SUB);
                s += isin(d * k[2] * TURN / (n * SUB));
            }
            p.at(x, y) = on_cycle(s, 3 * Q15, 2, 40);
        }
    p.palette = cycle(colour);
}

// Each 16 pixel tile carries two quarter arcs around opposite corners, and a hash picks which
// pair. With a radius of half a tile the arcs always end at the middle of the tile's sides, so
// neighbours join whatever their orientation. The picture size must be a multiple of 16.
void make_tubes(Picture& p, std::uint32_t seed, int colour) {
    const std::int32_t n = p.width;
    const std::int32_t tile = 16;
    const std::int32_t radius = tile * SUB / 2;
    const std::int32_t width = tile * SUB / 4;
    Field h = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int32_t tx = x / tile, ty = y / tile;
            const std::int32_t lx = centre(x % tile), ly = centre(y % tile);
            const bool flip = hash3(tx, ty, seed) & 1;
            const std::int32_t t = tile * SUB;
            const std::int32_t ax = flip ? t : 0, bx = flip ? 0 : t;
            auto ring_dist = [&](std::int32_t cx, std::int32_t cy) {
                const std::int64_t dx = lx - cx, dy = ly - cy;
                const std::int32_t d = static_cast<std::int32_t>(isqrt(static_cast<std::uint64_t>(dx * dx + dy * dy)));
                return d > radius ? d - radius : radius - d;
            };
            // The nearer arc wins. Within width of its centre line the height follows a half
            // circle, which shades as a round tube; elsewhere it stays 0.
            const std::int32_t d = std::min(ring_dist(ax, 0), ring_dist(bx, t));
            std::int32_t v = 0;
            if (d < width) v = static_cast<std::int32_t>(isqrt(static_cast<std::uint64_t>(width * width - d * d))) * 256;
            h.at(x, y) = v;
        }
    shade(h, 300, p);
    p.palette = ramp(colour);
}

// Sizes must be a multiple of the tile width, and for bricks the number of rows must be even so
// that the shift alternates across the seam.
void make_tiles(Picture& p, std::uint32_t seed, int colour, bool bricks) {
    const std::int32_t n = p.width;
    const std::int32_t th = 16;
    const std::int32_t tw = bricks ? 32 : 16;
    Field h = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int32_t row = y / th;
            const std::int32_t sx = bricks && (row & 1) ? x + tw / 2 : x;
            // Wrapping before the division lets a shifted brick cross the edge as one piece. At n
            // = 128 in an odd row, x = 120 becomes 136, then 8, and x = 0 becomes 16: both lie in
            // column 0 and share its tone.
            const std::int32_t col = wrap(sx, n) / tw;
            const std::int32_t lx = wrap(sx, n) % tw, ly = y % th;
            const std::int32_t e = std::min({lx, ly, tw - 1 - lx, th - 1 - ly});
            const std::uint32_t tone = hash3(col, row, seed);
            const std::int32_t grit = noise(x << 8, y << 8, n, 32 * n / 128, seed + 1) / 16;
            std::int32_t v;
            // The outermost pixel of each tile is mortar, so two neighbours form a joint 2 pixels
            // wide. Inside, the height climbs by 6000 per pixel for three pixels and then stays
            // flat, which gives the bevel.
            if (e < 1) {
                v = grit / 2;  // mortar
            } else {
                v = std::min(e, 3) * 6000 + static_cast<std::int32_t>(tone & 4095) * (bricks ? 2 : 1) + grit;
            }
            h.at(x, y) = v;
        }
    shade(h, 400, p);
    p.palette = ramp(colour);
}

// Takes no seed, so only the colour set varies. Cells alternate like a chessboard between a
// horizontal and a vertical thread on top; the size must be a multiple of 32 for the alternation
// to carry on across the seams.
void make_weave(Picture& p, int colour) {
    const std::int32_t n = p.width;
    const std::int32_t t = 16;
    Field h = make_field(n, n);
    Field region = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int32_t i = x / t, j = y / t;
            const std::int32_t u = x % t, v = y % t;
            const bool horizontal = ((i + j) & 1) == 0;
            const std::int32_t across = horizontal ? v : u;  // position across the thread on top
            const std::int32_t along = horizontal ? u : v;
            // Rounded cross-section, and the thread dipping where it goes under.
            const std::int32_t bulge = isin((across * 2 + 1) * TURN / (4 * t));
            // Half a sine wave along the cell, from 1/64 to 31/64 of a turn: the thread is highest
            // in the middle and sinks towards the cells where it passes under.
            const std::int32_t dip = isin((along * 2 + 1) * TURN / (4 * t));
            h.at(x, y) = bulge + dip / 2;
            region.at(x, y) = horizontal ? 0 : 1;
        }
    shade_regions(h, 256, region, 2, p);
    const Rgb* set = COLOUR_SETS[wrap(colour, 5)];
    p.palette = multi_ramp(set, 2);
}

void make_nebula(Picture& p, std::uint32_t seed, int colour, Rng& r) {
    const std::int32_t n = p.width;
    Field f = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            // The added 12000 sets how much of the sky is filled. What remains negative becomes 0,
            // and squaring darkens the thin parts, leaving bright clouds on empty space.
            std::int64_t g = fbm(x << 8, y << 8, n, 3 * n / 128, 6, 160, seed) + 12000;
            g = g < 0 ? 0 : g * g >> 15;
            f.at(x, y) = static_cast<std::int32_t>(g);
        }
    // Scales with the area, so the density stays the same: 60 stars at 128 pixels, 240 at 256.
    const std::int32_t stars = 60 * n / 128 * n / 128;
    for (std::int32_t s = 0; s < stars; ++s) {
        const std::int32_t sx = r.range(0, n * SUB - 1), sy = r.range(0, n * SUB - 1);
        const std::int32_t bright = r.range(4000, 40000);
        for (std::int32_t dy = -3; dy <= 3; ++dy)
            for (std::int32_t dx = -3; dx <= 3; ++dx) {
                // Wrapped pixels and torus distances let a star near an edge spill over to the
                // other side.
                const std::int32_t x = wrap(sx / SUB + dx, n), y = wrap(sy / SUB + dy, n);
                const std::int64_t d = torus_dist(centre(x), centre(y), sx, sy, n * SUB);
                // Full brightness at the star's centre and a third of it one pixel away: 256 /
                // (256 + 2 * 256).
                f.at(x, y) += static_cast<std::int32_t>(bright * SUB * SUB / (SUB * SUB + d * d * 2));
            }
    }
    // Must come before levels: a few very bright stars would otherwise stretch the range and push
    // the clouds into the darkest colours.
    for (auto& v : f.v) v = std::min(v, 40000);
    levels(f, p);
    p.palette = ramp(colour);
}

void make_kaleido(Picture& p, std::uint32_t seed, int colour) {
    const std::int32_t n = p.width;
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            // Fold onto one eighth of the tile: a triangle wave in each axis,
            // then the diagonal.
            std::int32_t fx = x * 256 + 128, fy = y * 256 + 128;
            // Mirrors the far half onto the near one. At n = 128 the last pixel, 32640, becomes
            // 128, the same as the first, so opposite edges are equal and the tile closes.
            if (fx > n * 128) fx = n * 256 - fx;
            if (fy > n * 128) fy = n * 256 - fy;
            if (fx < fy) std::swap(fx, fy);
            const std::int32_t v = fbm(fx, fy, n, 3 * n / 128, 5, 150, seed, true);
            p.at(x, y) = on_cycle(v, Q15, 3, 0);
        }
    p.palette = cycle(colour);
}

// A chessboard of 16 pixel squares whose lines are bent by sine waves. Every pixel averages 4 x 4
// samples to smooth the slanted edges.
void make_checker(Picture& p, Rng& r, int colour) {
    const std::int32_t n = p.width;
    const std::int32_t cs = 16;
    const std::int32_t ka = r.range(1, 2), kb = r.range(1, 3);
    Field f = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            std::int32_t cover = 0;
            std::int32_t sheen = 0;
            for (std::int32_t sy = 0; sy < 4; ++sy)
                for (std::int32_t sx = 0; sx < 4; ++sx) {
                    const std::int32_t px = x * 4 + sx, py = y * 4 + sy;  // quarter pixels
                    // Moves the sample by up to 32 quarter pixels, which is half a square. The
                    // wave has whole periods over the picture, so the bent lines still meet at the
                    // seams.
                    const std::int32_t u = px + isin(py * ka * TURN / (4 * n)) * cs * 2 / Q15;
                    const std::int32_t v = py + isin(px * kb * TURN / (4 * n)) * cs * 2 / Q15;
                    // A square is 4 * cs = 64 quarter pixels wide. cover counts the samples on odd
                    // squares, 0..16, and so becomes the blend between the two tones.
                    cover += ((wrap(u, 4 * n) / (4 * cs)) + (wrap(v, 4 * n) / (4 * cs))) & 1;
                    sheen += isin(u * TURN / (4 * cs * 2)) / 16;
                }
            f.at(x, y) = cover * 4000 + sheen;
        }
    levels(f, p, 20, 235);
    p.palette = ramp(colour);
}

// For every pixel, searches the overlapping round scales and keeps the one on top. The size must
// be a multiple of 32, so that scales fit the width and shifted rows alternate across the seam.
void make_scales(Picture& p, std::uint32_t seed, int colour) {
    const std::int32_t n = p.width;
    const std::int32_t r = 16;         // scale radius, pixels
    const std::int32_t rows = n / r;   // rows r apart, every other one shifted by r
    Field h = make_field(n, n);
    Field region = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int32_t py = centre(y), px = centre(x);
            std::int32_t best = -(1 << 30), bestH = 0, bestId = 0;
            for (std::int32_t row = 0; row < rows; ++row) {
                const std::int32_t dy = wrap_delta(row * r * SUB, py, n * SUB);
                // Skips rows too far away to reach this pixel and rows that lie beneath a scale
                // already found.
                if (dy > r * SUB || dy < -r * SUB || dy <= best) continue;
                for (std::int32_t i = 0; i < n / (2 * r); ++i) {
                    const std::int32_t cx = (i * 2 * r + ((row & 1) ? r : 0)) * SUB;
                    const std::int64_t dx = wrap_delta(cx, px, n * SUB);
                    const std::int64_t d2 = dx * dx + std::int64_t{dy} * dy;
                    // Besides leaving out pixels beyond the scale, this keeps the unsigned
                    // subtraction below from wrapping round.
                    if (d2 >= std::int64_t{r * SUB} * (r * SUB)) continue;
                    // The lower scale lies on top.
                    best = dy;
                    const std::int32_t d = static_cast<std::int32_t>(isqrt(static_cast<std::uint64_t>(d2)));
                    // A dome that also slopes down from its centre: 256 * 64 = 16384 in the
                    // middle, falling to about -2048 at the rim, so the rims show as dark
                    // outlines.
                    bestH = static_cast<std::int32_t>(isqrt(static_cast<std::uint64_t>(r * SUB) * (r * SUB) -
                                                            static_cast<std::uint64_t>(d2))) * 64 - d * 8;
                    // About one scale in three gets the second colour, chosen by its lattice
                    // position so that the whole scale agrees.
                    bestId = static_cast<std::int32_t>(hash3(i, row, seed) % 3 == 0);
                }
            }
            h.at(x, y) = bestH;
            region.at(x, y) = bestId;
        }
    shade_regions(h, 300, region, 2, p);
    p.palette = multi_ramp(COLOUR_SETS[wrap(colour, 5)], 2);
}

// Twists a grid of sine waves around the middle of the picture. The waves have whole periods
// across the tile, so the untwisted border still joins up.
void make_swirl(Picture& p, Rng& r, int colour) {
    const std::int32_t n = p.width;
    const std::int32_t kx = r.range(2, 4), ky = r.range(1, 3);
    const std::int32_t twist = r.range(TURN / 2, TURN);
    // At 128 pixels this is 56 pixels, which leaves a border 8 pixels wide at the nearest points.
    const std::int32_t rad = n * 7 / 16 * SUB;
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int32_t dx = centre(x) - n * SUB / 2, dy = centre(y) - n * SUB / 2;
            const std::int64_t d = isqrt(static_cast<std::uint64_t>(std::int64_t{dx} * dx + std::int64_t{dy} * dy));
            std::int64_t u = dx, v = dy;
            if (d < rad) {
                // Rotation falls to 0 at the rim, so the tile's border is untouched.
                const std::int64_t fall = (rad - d) * (rad - d) / rad;
                // The angle falls with the square of the distance to the rim: the full twist at
                // the centre, a quarter of it halfway out, none at the rim.
                const std::int32_t a = static_cast<std::int32_t>(fall * twist / rad);
                const std::int64_t c = icos(a), s = isin(a);
                u = (dx * c - dy * s) >> 15;
                v = (dx * s + dy * c) >> 15;
            }
            // The rotation worked relative to the centre; this moves the result back to tile
            // coordinates before the waves are evaluated.
            const std::int32_t ux = static_cast<std::int32_t>(u) + n * SUB / 2;
            const std::int32_t vy = static_cast<std::int32_t>(v) + n * SUB / 2;
            const std::int64_t s = isin(ux * kx * TURN / (n * SUB)) + isin(vy * ky * TURN / (n * SUB));
            p.at(x, y) = on_cycle(s, 2 * Q15, 2, 0);
        }
    p.palette = cycle(colour);
}

void make_diamonds(Picture& p, Rng& r, int colour) {
    const std::int32_t n = p.width;
    const std::int32_t k = r.range(2, 3);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            // Triangle waves with k periods across the tile, summed: nested diamonds.
            auto tri = [&](std::int32_t c) {
                const std::int32_t ph = wrap(c * k * 2, n * SUB * 2) - n * SUB;  // -n*SUB..n*SUB
                return ph < 0 ? -ph : ph;
            };
            // Each triangle wave lies in 0..n * SUB, so the sum reaches 2 * n * SUB and the
            // scaling below gives up to 768, three turns of the palette.
            const std::int32_t d = tri(centre(x)) + tri(centre(y));
            const std::int32_t wobble = isin(per(x, 2, n) + per(y, 1, n)) / 128;
            // wobble may be negative; the mask wraps it onto the cycle like any other value.
            p.at(x, y) = static_cast<std::uint8_t>((d * 256 * 3 / (n * SUB * 2) + wobble) & 255);
        }
    p.palette = cycle(colour);
}

// Looks up noise at positions displaced by two other noise fields, which draws the clouds out into
// streams. All of them repeat with the tile, so the displaced lookup does too. The differing seeds
// keep the two offsets and the final noise from following one another.
void make_flow(Picture& p, std::uint32_t seed, int colour) {
    const std::int32_t n = p.width;
    Field h = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int32_t qx = fbm(x << 8, y << 8, n, 2 * n / 128, 4, 128, seed);
            const std::int32_t qy = fbm(x << 8, y << 8, n, 2 * n / 128, 4, 128, seed + 11);
            // Offsets of up to a quarter of the tile, in 1/256 pixel.
            const std::int32_t wx = (x << 8) + qx * n / 128;
            const std::int32_t wy = (y << 8) + qy * n / 128;
            h.at(x, y) = fbm(wx, wy, n, 3 * n / 128, 5, 140, seed + 23);
        }
    shade(h, 1024, p);
    p.palette = ramp(colour);
}

}  // namespace

// Only the width is read by the makers, so the picture has to be square. Sizes that are multiples
// of 128 suit all families: the tiled ones need whole tiles, and several counts are scaled by n /
// 128 in integer division.
Picture make_pattern(const PatternRecipe& recipe, std::int32_t size) {
    Picture p = make_picture(size, size);
    // The multiplication is done in 64 bits, and the + 1 makes seed 0 start the generator from 1
    // instead of 0.
    Rng r{recipe.seed * 0x9e3779b97f4a7c15ull + 1};
    // There is no default, so a family added to the enum needs a case here; without one the
    // picture is returned as make_picture left it.
    switch (recipe.family) {
        case Family::Plasma: make_plasma(p, r, recipe.colour); break;
        case Family::Clouds: make_clouds(p, recipe.seed, recipe.colour); break;
        case Family::Marble: make_marble(p, recipe.seed, recipe.colour, r); break;
        case Family::Grain: make_grain(p, recipe.seed, recipe.colour, r); break;
        case Family::Cobbles:
        case Family::Crackle:
        case Family::Stained:
        case Family::Honeycomb: make_cells(p, recipe.seed, recipe.colour, recipe.family, r); break;
        case Family::Rings: make_rings(p, r, recipe.colour); break;
        case Family::Tubes: make_tubes(p, recipe.seed, recipe.colour); break;
        case Family::Tiles: make_tiles(p, recipe.seed, recipe.colour, false); break;
        case Family::Bricks: make_tiles(p, recipe.seed, recipe.colour, true); break;
        case Family::Weave: make_weave(p, recipe.colour); break;
        case Family::Nebula: make_nebula(p, recipe.seed, recipe.colour, r); break;
        case Family::Kaleido: make_kaleido(p, recipe.seed, recipe.colour); break;
        case Family::Checker: make_checker(p, r, recipe.colour); break;
        case Family::Scales: make_scales(p, recipe.seed, recipe.colour); break;
        case Family::Swirl: make_swirl(p, r, recipe.colour); break;
        case Family::Diamonds: make_diamonds(p, r, recipe.colour); break;
        case Family::Flow: make_flow(p, recipe.seed, recipe.colour); break;
    }
    return p;
}

}  // namespace gen
