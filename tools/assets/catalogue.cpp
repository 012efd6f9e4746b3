// The picture catalogue: every file name of the demo and the generator that
// draws it. Sizes follow how the timeline uses each picture: 128 x 128
// backdrops and credits, 256 x 256 textures, 160 x 128 screen overlays and
// the tall scrollers.
#include "tools/assets/catalogue.h"

#include <algorithm>
#include <array>
#include <string>

#include "tools/assets/gen_math.h"
#include "tools/assets/objects.h"
#include "tools/assets/palettes.h"
#include "tools/assets/patterns.h"
#include "tools/assets/text_pictures.h"

namespace gen {
namespace {

using F = Family;

constexpr Rgb BLACK = {0, 0, 0};

// The order in which consecutive numbers walk through the families, so that
// neighbours in the backdrop chain differ.
constexpr std::array<Family, 20> BACKDROP_ORDER = {
    F::Plasma, F::Cobbles, F::Marble,   F::Tubes,  F::Nebula, F::Stained, F::Rings,   F::Clouds,  F::Honeycomb, F::Kaleido,
    F::Grain,  F::Crackle, F::Diamonds, F::Scales, F::Flow,   F::Tiles,   F::Swirl,   F::Weave,   F::Checker,   F::Bricks,
};

// Families that read their colour from the cycles, or from the colour sets,
// rather than from the ramps.
bool cyclic(Family f) {
    return f == F::Plasma || f == F::Rings || f == F::Kaleido || f == F::Swirl || f == F::Diamonds;
}

// A channel through a square-law curve: 63 stays 63, 32 becomes 16.
std::uint8_t deepen(std::uint8_t v) { return static_cast<std::uint8_t>((v * v + 31) / 63); }

// The backdrops of the flight over fire (2:15-2:35), in the order the chain
// shows them, at 0.45 of their brightness (see dim_backdrop).
struct FlightBackdrop {
    int number;
};
constexpr std::array<FlightBackdrop, 12> FLIGHT_BACKDROPS = {{
    {23}, {33}, {43}, {40}, {41}, {42}, {2}, {3}, {4}, {5}, {35}, {45},
}};

// The backdrops of the dim stretch (2:15-2:35): each entry zooms its second
// picture from 17 tiles across the screen to 6 and runs its first one through
// a single texel (zoom 1) and back, so what reads there is the lowest
// frequencies of a picture: a sum of four waves of one or two cycles a tile,
// tiling, under a palette of two hues of near the same brightness, so that
// the shapes move slowly and smoothly and a picture seen through one texel
// has the brightness of the picture as a whole.
Picture dim_backdrop(int number, int k) {
    constexpr std::int32_t n = 128;
    struct Wave {
        std::int32_t fx, fy, phase;
    };
    Rng rng{static_cast<std::uint64_t>(number) * 977 + 13};
    Wave waves[4];
    for (Wave& w : waves) {
        do {
            w.fx = rng.range(-2, 2);
            w.fy = rng.range(-2, 2);
        } while (w.fx == 0 && w.fy == 0);
        w.phase = rng.range(0, TURN - 1);
    }
    Picture p = make_picture(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            std::int64_t v = 0;
            for (const Wave& w : waves) v += icos(w.phase + (w.fx * x + w.fy * y) * TURN / n);
            p.at(x, y) = static_cast<std::uint8_t>(clamp(static_cast<std::int32_t>((v + 4 * Q15) * 255 / (8 * Q15)), 0, 255));
        }
    // Pairs of hues of about the same brightness (2r + 5g + b) / 8, and a
    // pale middle between them.
    constexpr Rgb HUES[6][2] = {
        {{50, 18, 63}, {10, 40, 50}}, {{63, 24, 20}, {20, 36, 63}}, {{24, 44, 20}, {56, 20, 56}},
        {{63, 30, 0}, {0, 36, 63}},   {{40, 24, 63}, {50, 34, 10}}, {{12, 42, 40}, {63, 20, 36}},
    };
    const Rgb a = HUES[k % 6][0], b = HUES[k % 6][1];
    p.palette = gradient({{0, a.r * 3 / 4, a.g * 3 / 4, a.b * 3 / 4},
                          {96, a.r, a.g, a.b},
                          {128, (a.r + b.r) / 2 + 8, (a.g + b.g) / 2 + 8, (a.b + b.b) / 2 + 8},
                          {160, b.r, b.g, b.b},
                          {255, b.r * 3 / 4, b.g * 3 / 4, b.b * 3 / 4}});
    return p;
}

// A backdrop-style pattern for picture `number` of a numbered family; `salt`
// separates the families so that 05 and t05 differ. Within each run of
// twenty numbers neighbours get different families; each run shifts the
// families and colours so that 01, 21 and 41 differ too.
Picture numbered(int number, int salt, std::int32_t size) {
    const int run = number / 20;
    const int slot = salt == 0 ? number + run * 7 : number * 3 + salt * 7;
    const Family f = BACKDROP_ORDER[static_cast<std::size_t>(wrap(slot, 20))];
    const auto flight = std::find_if(FLIGHT_BACKDROPS.begin(), FLIGHT_BACKDROPS.end(),
                                     [&](const FlightBackdrop& b) { return salt == 0 && b.number == number; });
    if (flight != FLIGHT_BACKDROPS.end()) return dim_backdrop(number, static_cast<int>(flight - FLIGHT_BACKDROPS.begin()));
    const int colour = cyclic(f) ? number * 3 + run + salt : number * 7 + run * 3 + salt * 5;
    Picture p = make_pattern({f, static_cast<std::uint32_t>(number * 131 + salt * 7919), colour}, size);
    // The textures are added on top of the backdrop (and under the credits):
    // deeper midtones keep the sum from washing out to white while the
    // highlights still shine, and a mostly bright texture is turned round to
    // bright lines on dark.
    if (size == 256) {
        for (Rgb& c : p.palette) c = {deepen(c.r), deepen(c.g), deepen(c.b)};
        std::int64_t light = 0;  // sum of (2r + 5g + b) / 8, 0..63 per pixel
        for (const std::uint8_t i : p.pixels) {
            const Rgb c = p.palette[i];
            light += (2 * c.r + 5 * c.g + c.b) / 8;
        }
        if (light > std::int64_t{26} * static_cast<std::int64_t>(p.pixels.size()))
            for (std::uint8_t& i : p.pixels) i = static_cast<std::uint8_t>(255 - i);
        // Part of the way to grey and a little darker: added onto a backdrop
        // of the same hue, a pure hue clips to a flat primary; with some of
        // each channel in it the sum goes towards white instead, and stays
        // below the letters of the scrollers that run over the ripples.
        for (Rgb& c : p.palette) {
            const std::int32_t grey = (2 * c.r + 5 * c.g + c.b) / 8;
            const auto toward = [&](std::int32_t v) {
                return static_cast<std::uint8_t>((v + (grey - v) * 2 / 5) * 13 / 16);
            };
            c = {toward(c.r), toward(c.g), toward(c.b)};
        }
    }
    // The texture whose wave is added from 0:39 to 0:40 only, while its
    // palette fades in, and that is the second grid layer of 2:45-3:00: a
    // dim one, so that the add's end at 0:40 does not drop the frame's
    // brightness at once, and the lines of 2:35-2:50 stay above the two
    // layers.
    if (salt == 2 && number == 31) p.palette = scale(p.palette, 96);
    // The wave under the first two credits (0:25-0:32): a little darker, so
    // that their small lines stand out from it at every step of the flashes.
    if (salt == 2 && number == 16) p.palette = scale(p.palette, 208);
    return p;
}

// The texture of the 3D plane: the fire effect overwrites its pixels, so
// what matters most is the fire palette; the picture itself is a flame field.
Picture fire_texture() {
    constexpr std::int32_t n = 256;
    Picture p = make_picture(n, n);
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int32_t t = fbm(x << 8, y << 8, n, 4, 6, 150, 1234, true);
            p.at(x, y) = static_cast<std::uint8_t>(clamp(t / 80, 0, 255));
        }
    p.palette = ramp(RAMP_FIRE);
    return p;
}

// "m07" -> 7 when name is prefix followed by digits only.
int number_after(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return -1;
    int n = 0;
    for (const char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

bool build_picture(std::string_view name, Picture& out) {
    if (const int n = number_after(name, ""); n >= 1 && n <= 45 && n != 10 && name.size() == 2) {
        out = numbered(n, 0, 128);
        return true;
    }
    if (const int n = number_after(name, "m"); n >= 1 && n <= 30 && n != 10 && name.size() == 3) {
        out = numbered(n, 1, 128);
        return true;
    }
    if (const int n = number_after(name, "t"); n >= 1 && n <= 33 && n != 10 && name.size() == 3) {
        out = numbered(n, 2, 256);
        return true;
    }
    if (const int n = number_after(name, "balls0"); n >= 1 && n <= 4) {
        out = make_balls(n - 1);
        return true;
    }
    if (const int n = number_after(name, "mwrap0"); n >= 1 && n <= 3) {
        constexpr Family f[3] = {F::Swirl, F::Kaleido, F::Flow};
        out = make_pattern({f[n - 1], 4000u + static_cast<std::uint32_t>(n), n + 3}, 128);
        return true;
    }
    if (const int n = number_after(name, "twrap0"); n >= 1 && n <= 3) {
        constexpr Family f[3] = {F::Diamonds, F::Tubes, F::Crackle};
        out = make_pattern({f[n - 1], 5000u + static_cast<std::uint32_t>(n), n * 4}, 128);
        return true;
    }

    struct Named {
        std::string_view name;
        Picture (*make)();
    };
    static constexpr Named NAMED[] = {
        {"black", [] { return make_flat(128, 128, BLACK); }},
        {"black2", make_finale_ground},
        {"white", make_finale_flash},
        {"dorn", [] { return make_credits("dorn", Tone::Plain); }},
        {"dornb", [] { return make_credits("dorn", Tone::Bright); }},
        {"dornb2", [] { return make_credits("dorn", Tone::Shifted); }},
        {"dornb3", [] { return make_credits("dorn", Tone::Flash); }},
        {"cpask", [] { return make_credits("cpask", Tone::Plain); }},
        {"cpaskb", [] { return make_credits("cpask", Tone::Bright); }},
        {"cpaskb2", [] { return make_credits("cpask", Tone::Shifted); }},
        {"cvetch", [] { return make_credits("cvetch", Tone::Plain); }},
        {"cvetchbh", [] { return make_credits("cvetch", Tone::Hot); }},
        {"cvetchb2", [] { return make_credits("cvetch", Tone::Shifted); }},
        {"cvetchb3", [] { return make_credits("cvetch", Tone::Flash); }},
        {"combel", [] { return make_credits("combel", Tone::Plain); }},
        {"combelb", [] { return make_credits("combel", Tone::Bright); }},
        {"combelb2", [] { return make_credits("combel", Tone::Shifted); }},
        {"combelb3", [] { return make_credits("combel", Tone::Flash); }},
        {"end", [] { return make_scroller("end", Tone::Plain); }},
        {"endb", [] { return make_scroller("end", Tone::Bright); }},
        {"gay", [] { return make_scroller("gay", Tone::Plain); }},
        {"gayb", [] { return make_scroller("gay", Tone::Bright); }},
        {"gayb2", [] { return make_scroller("gay", Tone::Flash); }},
        {"rulez", [] { return make_scroller("rulez", Tone::Plain); }},
        {"rulezb", [] { return make_scroller("rulez", Tone::Bright); }},
        {"tessel", [] { return make_scroller("tessel", Tone::Plain); }},
        {"tesselb", [] { return make_scroller("tessel", Tone::Bright); }},
        {"goodw", [] { return make_scroller("goodw", Tone::Plain); }},
        {"goodwb", [] { return make_scroller("goodw", Tone::Bright); }},
        {"kelp2", make_bar},
        {"kelp3", make_finale},
        // The countdown's three pictures (0-15 s), one for each of its
        // booms: 3, 2, 1.
        {"ifive", [] { return make_led_digit('3'); }},
        {"ithreee", [] { return make_led_digit('2'); }},
        {"ione", [] { return make_led_digit('1'); }},
        {"quorel", make_led_title},
        {"schnee", make_snow},
        {"flare", make_flare},
        {"good", [] { return make_good(Tone::Plain); }},
        {"goodb", [] { return make_good(Tone::Bright); }},
        {"words", [] { return make_words(Tone::Plain); }},
        {"wordsb", [] { return make_words(Tone::Bright); }},
        {"usa", [] { return make_sunset(0); }},
        {"usab", [] { return make_sunset(90); }},
        {"pal", [] { return make_palette_spiral(0, 0); }},
        {"pal2", [] { return make_palette_spiral(3, 0); }},
        {"pal3", [] { return make_palette_spiral(5, 0); }},
        {"pal4", [] { return make_palette_spiral(6, 0); }},
        {"pal5", [] { return make_palette_spiral(7, 0); }},
        {"pal6", [] { return make_palette_spiral(8, 0); }},
        {"pal3b", [] { return make_palette_spiral(5, 90); }},
        {"pal4b", [] { return make_palette_spiral(6, 90); }},
        {"pal5b", [] { return make_palette_spiral(7, 90); }},
        {"pal6b", [] { return make_palette_spiral(8, 90); }},
        {"palbig", fire_texture},
    };
    for (const Named& n : NAMED) {
        if (n.name == name) {
            out = n.make();
            return true;
        }
    }
    return false;
}

}  // namespace gen
