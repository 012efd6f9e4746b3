// Shaded spheres (ball pictures, LED matrices) with 4 x 4 supersampling,
// and the few pictures drawn from simple geometry.
#include "tools/assets/objects.h"

#include <algorithm>
#include <array>
#include <vector>

#include "tools/assets/font.h"
#include "tools/assets/gen_math.h"
#include "tools/assets/palettes.h"

namespace gen {
namespace {

constexpr std::int32_t SUB = 16;  // sub-pixel units per pixel

struct Sphere {
    std::int32_t x, y, r;  // SUB units
    std::int32_t bright;   // 256 = fully lit
    std::int32_t region;   // which ramp of the palette
    bool glows;            // lights its surroundings instead of shading them
};

// Unit vectors in Q15: the light from the upper left and front, and the
// half-way vector between it and the viewer.
constexpr std::int64_t LX = -15620, LY = -18743, LZ = 21862;
constexpr std::int64_t HX = -8560, HY = -10265, HZ = 29910;

struct Lit {
    Field value;   // Q15 intensity, may exceed 1.0 in highlights
    Field region;  // ramp of the sphere under the pixel centre
};

std::int64_t delta(std::int32_t a, std::int32_t b, std::int32_t n, bool wrapEdges) {
    return wrapEdges ? wrap_delta(a, b, n) : a - b;
}

// Intensity of one sample point: the front sphere's shading, or the
// background with shadows and glows.
std::int32_t sample(std::int32_t sx, std::int32_t sy, const std::vector<Sphere>& spheres, std::int32_t w, std::int32_t h,
                    bool wrapEdges, std::int32_t background, std::int32_t* region) {
    const Sphere* front = nullptr;
    std::int64_t frontZ = -1, fdx = 0, fdy = 0, fdz = 0;
    for (const Sphere& s : spheres) {
        const std::int64_t dx = delta(sx, s.x, w * SUB, wrapEdges);
        const std::int64_t dy = delta(sy, s.y, h * SUB, wrapEdges);
        const std::int64_t r2 = std::int64_t{s.r} * s.r;
        const std::int64_t d2 = dx * dx + dy * dy;
        if (d2 >= r2) continue;
        const std::int64_t dz = isqrt(static_cast<std::uint64_t>(r2 - d2));
        if (dz + s.r > frontZ) {  // spheres rest on one floor: top at z = 2r
            frontZ = dz + s.r;
            front = &s;
            fdx = dx;
            fdy = dy;
            fdz = dz;
        }
    }
    if (front) {
        if (region) *region = front->region;
        const std::int64_t r = front->r;
        const std::int64_t nx = fdx * Q15 / r, ny = fdy * Q15 / r, nz = fdz * Q15 / r;
        const std::int64_t diffuse = std::max<std::int64_t>(0, (nx * LX + ny * LY + nz * LZ) >> 15);
        std::int64_t specular = std::max<std::int64_t>(0, (nx * HX + ny * HY + nz * HZ) >> 15);
        for (int i = 0; i < 5; ++i) specular = specular * specular >> 15;  // power 32
        const std::int64_t v = Q15 / 10 + diffuse * 3 / 4 + specular;
        return static_cast<std::int32_t>(v * front->bright >> 8);
    }
    // Soft shadows cast down and right; glowing spheres light a halo.
    std::int64_t v = background;
    std::int64_t shadow = 0, glow = 0;
    for (const Sphere& s : spheres) {
        const std::int64_t dx = delta(sx, s.x, w * SUB, wrapEdges);
        const std::int64_t dy = delta(sy, s.y, h * SUB, wrapEdges);
        const std::int64_t reach = s.glows ? s.r * 3 : s.r * 2;
        if (dx > reach || dx < -reach || dy > reach || dy < -reach) continue;
        if (s.glows) {
            const std::int64_t d = isqrt(static_cast<std::uint64_t>(dx * dx + dy * dy));
            const std::int64_t halo = s.r * 2;
            if (d < s.r + halo) glow += (s.r + halo - d) * (s.r + halo - d) * (Q15 / 3) / (halo * halo) * s.bright >> 8;
        } else {
            const std::int64_t ox = dx - s.r * 2 / 5, oy = dy - s.r / 2;
            const std::int64_t d = isqrt(static_cast<std::uint64_t>(ox * ox + oy * oy));
            const std::int64_t edge = s.r * 6 / 5;
            if (d < edge) shadow = std::max(shadow, std::min<std::int64_t>(256, (edge - d) * 256 / (s.r / 2)));
        }
    }
    if (region) *region = -1;
    v = v * (256 - shadow * 3 / 4) >> 8;
    return static_cast<std::int32_t>(v + glow);
}

Lit render(std::int32_t w, std::int32_t h, const std::vector<Sphere>& spheres, bool wrapEdges, const Field& background) {
    Lit lit{make_field(w, h), make_field(w, h)};
    std::vector<Sphere> near;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            // Only spheres whose shading, shadow or glow can reach this pixel.
            near.clear();
            for (const Sphere& s : spheres) {
                const std::int64_t reach = s.r * 3 + SUB;
                const std::int64_t dx = delta(x * SUB + SUB / 2, s.x, w * SUB, wrapEdges);
                const std::int64_t dy = delta(y * SUB + SUB / 2, s.y, h * SUB, wrapEdges);
                if (dx <= reach && dx >= -reach && dy <= reach && dy >= -reach) near.push_back(s);
            }
            std::int64_t sum = 0;
            std::int32_t centreRegion = -1;
            for (std::int32_t j = 0; j < 4; ++j)
                for (std::int32_t i = 0; i < 4; ++i) {
                    std::int32_t reg = -1;
                    sum += sample(x * SUB + 2 + 4 * i, y * SUB + 2 + 4 * j, near, w, h, wrapEdges, background.at(x, y), &reg);
                    if (reg >= 0 && (centreRegion < 0 || (i == 2 && j == 2))) centreRegion = reg;
                }
            lit.value.at(x, y) = static_cast<std::int32_t>(sum / 16);
            lit.region.at(x, y) = std::max(0, centreRegion);
        }
    return lit;
}

// Intensity (Q15, 1.0 = fully lit colour) onto indices lo..hi, saturating
// highlights at hi.
void to_ramp(const Field& value, Picture& p, const Field* region, std::int32_t parts) {
    const std::int32_t span = 256 / parts;
    for (std::size_t i = 0; i < value.v.size(); ++i) {
        const std::int32_t idx = clamp(static_cast<std::int32_t>(std::int64_t{value.v[i]} * (span - 1) * 4 / (Q15 * 5)),
                                       0, span - 1);
        const std::int32_t base = region ? region->v[i] * span : 0;
        p.pixels[i] = static_cast<std::uint8_t>(base + idx);
    }
}

Field faint_grid(std::int32_t n, std::int32_t spacing, std::uint32_t seed) {
    Field bg = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const bool line = (x % spacing) == 0 || (y % spacing) == 0;
            const std::int32_t cloud = fbm(x << 8, y << 8, n, 4, 4, 128, seed) + Q15;
            bg.at(x, y) = cloud / 14 + (line ? Q15 / 14 : 0);
        }
    return bg;
}

}  // namespace

Picture make_balls(int variant) {
    constexpr std::int32_t n = 128;
    std::vector<Sphere> s;
    Rng rng{0xba115u + static_cast<std::uint64_t>(variant) * 977};
    int ramp_index = RAMP_ELECTRIC;
    switch (variant) {
        case 0:  // a few pearls of different sizes and tints, pale on black (see below)
            for (const auto& [x, y, r, tint] :
                 {std::array{24, 24, 12, 0}, std::array{88, 36, 10, 1}, std::array{56, 84, 9, 2}, std::array{112, 96, 8, 3},
                  std::array{16, 104, 7, 1}, std::array{72, 8, 6, 2}, std::array{40, 56, 5, 3}})
                s.push_back({x * SUB, y * SUB, r * SUB, 256, tint, false});
            break;
        case 1:  // a dense lattice of two sizes
            for (std::int32_t j = 0; j < 8; ++j)
                for (std::int32_t i = 0; i < 8; ++i)
                    s.push_back({(i * 16 + 8) * SUB, (j * 16 + 8) * SUB, ((i + j) & 1 ? 4 : 7) * SUB, 256, 0, false});
            ramp_index = RAMP_GOLD;
            break;
        case 2:  // a scattered heap, small ones first so large ones sit in front
            for (int k = 0; k < 26; ++k)
                s.push_back({rng.range(0, n * SUB - 1), rng.range(0, n * SUB - 1), rng.range(5 * SUB, 17 * SUB), 256, 0,
                             false});
            std::stable_sort(s.begin(), s.end(), [](const Sphere& a, const Sphere& b) { return a.r < b.r; });
            ramp_index = RAMP_ROSE;
            break;
        default:  // two diagonal chains that swell and shrink
            for (int k = 0; k < 16; ++k) {
                const std::int32_t t = k * 8 * SUB;
                const std::int32_t r = (7 * SUB) + isin(k * TURN / 8) * 3 * SUB / Q15;
                s.push_back({t, t, r, 256, 0, false});
                s.push_back({t, wrap(t + 64 * SUB, n * SUB), (9 * SUB) - isin(k * TURN / 8) * 3 * SUB / Q15, 256, 0,
                             false});
            }
            ramp_index = RAMP_TOXIC;
            break;
    }
    if (variant == 0) {
        // balls01 is the picture that 2:00-2:15 spins and subtracts from the
        // backdrop with wrapping, at 0.8 of its palette, where the backdrop
        // is at most 37 in every channel. Spheres no darker than 50 in any
        // channel come out at 39 and more, so every channel under a sphere
        // wraps the same way: the sphere reads as its own negative added to
        // the backdrop (64 - 39..50 per channel, so a pink pearl turns
        // into a cyan glow), never as a field of clipped primaries. Outside
        // the spheres it is black and takes nothing away; the spheres are
        // few, so that as a backdrop under the end scroller (0:50-1:10) the
        // picture stays dark around the letters.
        const Lit lit = render(n, n, s, true, make_field(n, n));
        Picture p = make_picture(n, n);
        to_ramp(lit.value, p, &lit.region, 4);
        constexpr Rgb tints[4][2] = {{{63, 52, 50}, {63, 61, 59}},    // pink
                                     {{50, 63, 54}, {59, 63, 61}},    // mint
                                     {{54, 50, 63}, {61, 59, 63}},    // lavender
                                     {{63, 60, 50}, {63, 63, 59}}};  // cream
        for (int k = 0; k < 4; ++k) {
            const Rgb dark = tints[k][0], light = tints[k][1];
            gradient_into(p.palette, k * 64, k * 64 + 63,
                          {{0, dark.r, dark.g, dark.b}, {255, light.r, light.g, light.b}});
        }
        p.palette[0] = {0, 0, 0};
        return p;
    }
    const Lit lit = render(n, n, s, true, faint_grid(n, 16, 40u + static_cast<std::uint32_t>(variant)));
    Picture p = make_picture(n, n);
    to_ramp(lit.value, p, nullptr, 1);
    p.palette = ramp(ramp_index);
    // balls03 is spun and added over the backdrop under the end scroller
    // (0:50-1:10), then blurred: at half its brightness the sum stays well
    // below the letters' white.
    if (variant == 2) p.palette = scale(p.palette, 128);
    return p;
}

Picture make_led_digit(char digit) {
    constexpr std::int32_t n = 128;
    constexpr std::int32_t pitch = 16;
    std::vector<Sphere> s;
    for (std::int32_t row = 0; row < 8; ++row)
        for (std::int32_t col = 0; col < 8; ++col) {
            const std::int32_t gx = col - 1;
            const bool on = gx >= 0 && gx < GLYPH_W && (glyph_row(digit, row) & (1 << (GLYPH_W - 1 - gx)));
            s.push_back({(col * pitch + pitch / 2) * SUB, (row * pitch + pitch / 2) * SUB, 13 * SUB / 2,
                         on ? 256 : 56, 0, on});
        }
    Field bg = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int32_t dx = wrap_delta(x * 2 + 1, n, n * 2), dy = wrap_delta(y * 2 + 1, n, n * 2);
            const std::int32_t d = static_cast<std::int32_t>(isqrt(static_cast<std::uint64_t>(dx * dx + dy * dy)));
            bg.at(x, y) = (isin(d * TURN * 6 / (n * 2)) + Q15) / 24;
        }
    const Lit lit = render(n, n, s, true, bg);
    Picture p = make_picture(n, n);
    to_ramp(lit.value, p, nullptr, 1);
    p.palette = ramp(digit == '3' ? RAMP_FIRE : digit == '2' ? RAMP_ELECTRIC : RAMP_TOXIC);
    return p;
}

Picture make_led_title() {
    constexpr std::int32_t n = 128;
    constexpr std::int32_t pitch = 8;
    const char* lines[2] = {"SIX", "BIT"};
    std::vector<Sphere> s;
    for (std::int32_t row = 0; row < 16; ++row)
        for (std::int32_t col = 0; col < 16; ++col) {
            const std::int32_t line = row / 8, gy = row % 8;
            // Letters set without gaps: each glyph's own blank columns space them.
            const std::int32_t letter = col / GLYPH_W, gx = col % GLYPH_W;
            const bool on = gy < GLYPH_H && letter < 3 &&
                            (glyph_row(lines[line][letter], gy) & (1 << (GLYPH_W - 1 - gx)));
            s.push_back({(col * pitch + pitch / 2) * SUB, (row * pitch + pitch / 2) * SUB, 7 * SUB / 2, on ? 256 : 60,
                         line, on});
        }
    Field bg = make_field(n, n);
    for (auto& v : bg.v) v = Q15 / 40;
    const Lit lit = render(n, n, s, true, bg);
    Picture p = make_picture(n, n);
    to_ramp(lit.value, p, &lit.region, 2);
    const Rgb colours[2] = {{63, 44, 8}, {10, 44, 63}};
    p.palette = multi_ramp(colours, 2);
    return p;
}

Picture make_flare() {
    constexpr std::int32_t n = 128;
    Field f = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int64_t dx = x * SUB + SUB / 2 - 56 * SUB, dy = y * SUB + SUB / 2 - 56 * SUB;
            const std::int64_t d = isqrt(static_cast<std::uint64_t>(dx * dx + dy * dy));
            const std::int32_t a = iatan2(static_cast<std::int32_t>(dy), static_cast<std::int32_t>(dx));
            const std::int64_t r0 = 7 * SUB;
            std::int64_t v = Q15 * r0 * r0 / (r0 * r0 + d * d);
            std::int64_t ray = icos(a * 6);
            ray = ray < 0 ? -ray : ray;
            for (int i = 0; i < 3; ++i) ray = ray * ray >> 15;
            v += ray * (40 * SUB) / (40 * SUB + d * 2);
            const std::int64_t ring = 36 * SUB - d;
            const std::int64_t ringW = 3 * SUB;
            if (ring > -ringW && ring < ringW) v += (ringW - (ring < 0 ? -ring : ring)) * (Q15 / 5) / ringW;
            // Ghost discs along the line through the centre.
            for (int g = 1; g <= 3; ++g) {
                const std::int64_t gx = dx - g * 18 * SUB, gy = dy - g * 18 * SUB;
                const std::int64_t gd = isqrt(static_cast<std::uint64_t>(gx * gx + gy * gy));
                const std::int64_t gr = (4 + 3 * g) * SUB;
                if (gd < gr) v += (Q15 / 8) * (gr - gd / 2) / gr;
            }
            f.at(x, y) = static_cast<std::int32_t>(v);
        }
    Picture p = make_picture(n, n);
    for (std::size_t i = 0; i < f.v.size(); ++i)
        p.pixels[i] = static_cast<std::uint8_t>(clamp(static_cast<std::int32_t>(std::int64_t{f.v[i]} * 255 / Q15), 0, 255));
    p.palette = ramp(RAMP_AMBER);
    return p;
}

Picture make_snow() {
    constexpr std::int32_t n = 128;
    Field f = make_field(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) f.at(x, y) = (fbm(x << 8, y << 8, n, 3, 5, 140, 77) + Q15) / 6;
    Rng rng{0x5c4e};
    for (int k = 0; k < 34; ++k) {
        const std::int32_t cx = rng.range(0, n * SUB - 1), cy = rng.range(0, n * SUB - 1);
        const std::int32_t radius = rng.range(3, 10);
        const std::int32_t spin = rng.range(0, TURN);
        for (std::int32_t oy = -radius; oy <= radius; ++oy)
            for (std::int32_t ox = -radius; ox <= radius; ++ox) {
                const std::int32_t x = wrap(cx / SUB + ox, n), y = wrap(cy / SUB + oy, n);
                const std::int64_t dx = wrap_delta(x * SUB + SUB / 2, cx, n * SUB);
                const std::int64_t dy = wrap_delta(y * SUB + SUB / 2, cy, n * SUB);
                const std::int64_t d = isqrt(static_cast<std::uint64_t>(dx * dx + dy * dy));
                const std::int64_t rr = radius * SUB;
                if (d >= rr) continue;
                // Six arms, with side branches half way out.
                std::int64_t arm = icos((iatan2(static_cast<std::int32_t>(dy), static_cast<std::int32_t>(dx)) + spin) * 6);
                arm = arm < 0 ? 0 : arm;
                for (int i = 0; i < 3; ++i) arm = arm * arm >> 15;
                const std::int64_t branch = (d > rr / 3 && d < rr * 2 / 3) ? arm / 2 + Q15 / 8 : 0;
                const std::int64_t core = d < SUB * 3 / 2 ? Q15 : 0;
                const std::int64_t v = std::max({arm * (rr - d) / rr * 2, branch, core});
                f.at(x, y) = static_cast<std::int32_t>(std::max<std::int64_t>(f.at(x, y), v));
            }
    }
    Picture p = make_picture(n, n);
    for (std::size_t i = 0; i < f.v.size(); ++i)
        p.pixels[i] = static_cast<std::uint8_t>(clamp(static_cast<std::int32_t>(std::int64_t{f.v[i]} * 255 / Q15), 0, 255));
    p.palette = ramp(RAMP_ICE);
    return p;
}

Picture make_palette_spiral(int palette, std::int32_t bright) {
    constexpr std::int32_t n = 128;
    Picture p = make_picture(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int32_t dx = x * 2 + 1 - n, dy = y * 2 + 1 - n;
            const std::int32_t d = static_cast<std::int32_t>(isqrt(static_cast<std::uint64_t>(dx * dx + dy * dy)));
            p.at(x, y) = static_cast<std::uint8_t>((d * 2 + iatan2(dy, dx) / 16) & 255);
        }
    p.palette = brighten(cycle(palette), bright);
    return p;
}

Picture make_sunset(std::int32_t bright) {
    constexpr std::int32_t n = 128;
    constexpr std::int32_t horizon = 76;
    Picture p = make_picture(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            std::int32_t idx;
            if (y < horizon) {
                const std::int32_t dx = x * 2 + 1 - n, dy = (y - 50) * 2 + 1;
                const std::int32_t d = static_cast<std::int32_t>(isqrt(static_cast<std::uint64_t>(dx * dx + dy * dy)));
                const bool slot = y > 56 && ((y - 56) % 6) < (y - 56) / 6 + 1;  // cuts widening downwards
                if (d < 60 && !slot) {
                    idx = 64 + clamp((y - 20) * 63 / 56, 0, 63);
                } else {
                    idx = clamp(y * 63 / horizon, 0, 63);
                    if ((hash3(x, y, 9) & 255) == 0 && y < 50) idx = 63;  // stars
                }
            } else {
                // Ground grid seen in perspective: depth from the row, lines
                // at whole units of depth and of sideways distance.
                const std::int32_t row = y - horizon + 1;
                const std::int32_t depth = 2048 / row;            // 1/16 units
                const std::int32_t side = (x * 2 + 1 - n) * depth / 32;
                const std::int32_t fz = wrap(depth, 64), fx = wrap(side, 64);
                const std::int32_t lz = std::min(fz, 64 - fz) * row / 8;
                const std::int32_t lx = std::min(fx, 64 - fx) * row / 16;
                const std::int32_t line = std::max(0, 63 - std::min(lz, lx) * 16);
                idx = 128 + std::max(line, clamp(row / 3, 0, 20));
            }
            p.at(x, y) = static_cast<std::uint8_t>(idx);
        }
    Palette pal{};
    gradient_into(pal, 0, 63, {{0, 2, 0, 8}, {140, 24, 2, 30}, {220, 56, 14, 30}, {255, 63, 40, 20}});
    gradient_into(pal, 64, 127, {{0, 63, 63, 20}, {120, 63, 40, 10}, {255, 63, 8, 40}});
    gradient_into(pal, 128, 191, {{0, 2, 0, 6}, {40, 10, 0, 20}, {160, 50, 10, 63}, {255, 20, 63, 63}});
    gradient_into(pal, 192, 255, {{0, 0, 0, 0}, {255, 63, 63, 63}});
    p.palette = brighten(pal, bright);
    return p;
}

Picture make_flat(std::int32_t width, std::int32_t height, Rgb colour) {
    Picture p = make_picture(width, height);
    p.palette.fill(colour);
    return p;
}

}  // namespace gen
