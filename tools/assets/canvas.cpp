// Field operations and palette construction for the generated pictures.
#include "tools/assets/canvas.h"

#include <algorithm>

#include "tools/assets/gen_math.h"

namespace gen {

// Allocates zeroed pictures and fields, reshapes field samples and builds or recolours palettes. A
// pattern is computed into a field, optionally blurred, stretched or turned into slopes, and
// levels() then writes it as 8-bit indices. Palettes take a separate path: a gradient gives the
// base, and the recolouring functions return changed copies of it. Nothing is kept between calls,
// so order matters only through the data passed in. The picture given to levels() needs at least
// as many pixels as the field has samples.
Picture make_picture(std::int32_t width, std::int32_t height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return p;
}

// Callers may rely on the zero fill: make_border() draws letters into a new field and takes every
// nonzero sample as part of one.
Field make_field(std::int32_t width, std::int32_t height) {
    Field f;
    f.width = width;
    f.height = height;
    f.v.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return f;
}

// The field must not be empty, since the extremes are dereferenced. Adding span / 2 rounds to
// nearest: in a field of 10..20 mapped to 0..255, 15 gives (5 * 255 + 5) / 10 = 128. A flat field
// gets span 1 and becomes lo throughout.
void levels(const Field& f, Picture& p, std::int32_t lo, std::int32_t hi) {
    const auto [mn, mx] = std::minmax_element(f.v.begin(), f.v.end());
    const std::int64_t low = *mn;
    const std::int64_t span = std::max<std::int64_t>(1, std::int64_t{*mx} - low);
    for (std::size_t i = 0; i < f.v.size(); ++i)
        p.pixels[i] = static_cast<std::uint8_t>(lo + ((f.v[i] - low) * (hi - lo) + span / 2) / span);
}

void normalize(Field& f, std::int32_t max) {
    const auto [mn, mx] = std::minmax_element(f.v.begin(), f.v.end());
    // Both extremes are copied out before the loop, because the iterators point into the samples
    // it overwrites.
    const std::int64_t low = *mn;
    const std::int64_t span = std::max<std::int64_t>(1, std::int64_t{*mx} - low);
    for (auto& v : f.v) v = static_cast<std::int32_t>(((v - low) * max + span / 2) / span);
}

namespace {

// One horizontal then one vertical pass of a running box sum.
void blur(Field& f, std::int32_t radius) {
    if (radius <= 0) return;
    const std::int32_t w = f.width;
    const std::int32_t h = f.height;
    // The divisor stays the full window width even at the edges, so they fade: with radius 1 a row
    // of 90, 90, 90 becomes 60, 90, 60.
    const std::int32_t n = 2 * radius + 1;
    std::vector<std::int32_t> line;
    auto sample = [](const std::vector<std::int32_t>& src, std::int32_t i) -> std::int64_t {
        return (i < 0 || i >= static_cast<std::int32_t>(src.size())) ? 0 : src[static_cast<std::size_t>(i)];
    };
    for (std::int32_t y = 0; y < h; ++y) {
        // Work from a copy of the row: the sliding sum still needs original samples at places
        // already overwritten.
        line.assign(f.v.begin() + y * w, f.v.begin() + (y + 1) * w);
        std::int64_t sum = 0;
        for (std::int32_t i = -radius; i <= radius; ++i) sum += sample(line, i);
        for (std::int32_t x = 0; x < w; ++x) {
            f.at(x, y) = static_cast<std::int32_t>(sum / n);
            sum += sample(line, x + radius + 1) - sample(line, x - radius);
        }
    }
    line.resize(static_cast<std::size_t>(h));
    for (std::int32_t x = 0; x < w; ++x) {
        for (std::int32_t y = 0; y < h; ++y) line[static_cast<std::size_t>(y)] = f.at(x, y);
        std::int64_t sum = 0;
        for (std::int32_t i = -radius; i <= radius; ++i) sum += sample(line, i);
        for (std::int32_t y = 0; y < h; ++y) {
            f.at(x, y) = static_cast<std::int32_t>(sum / n);
            sum += sample(line, y + radius + 1) - sample(line, y - radius);
        }
    }
}

// Clamps before narrowing, as a value such as 256 would otherwise wrap to 0.
std::uint8_t to6(std::int32_t v) { return static_cast<std::uint8_t>(clamp(v, 0, 63)); }

}  // namespace

void blur_clamp(Field& f, std::int32_t radius) { blur(f, radius); }

Field relief(const Field& height, std::int32_t strength) {
    Field out = make_field(height.width, height.height);
    for (std::int32_t y = 0; y < height.height; ++y)
        for (std::int32_t x = 0; x < height.width; ++x) {
            const std::int64_t dx = height.at(wrap(x - 1, height.width), y) - height.at(wrap(x + 1, height.width), y);
            const std::int64_t dy =
                height.at(x, wrap(y - 1, height.height)) - height.at(x, wrap(y + 1, height.height));
            // The shift rounds down, also below zero: a summed difference of -3 at strength 128
            // gives -384 >> 8 = -2.
            out.at(x, y) = static_cast<std::int32_t>(((dx + dy) * strength) >> 8);
        }
    return out;
}

// Needs at least one key, positions in ascending order, and lo..hi within 0..255. Since pos only
// grows, k only moves forward, and it stops at the second to last key so that a segment end
// remains.
void gradient_into(Palette& p, std::int32_t lo, std::int32_t hi, std::initializer_list<Key> keys) {
    const Key* k = keys.begin();
    const std::int32_t span = std::max(1, hi - lo);
    for (std::int32_t i = lo; i <= hi; ++i) {
        const std::int32_t pos = (i - lo) * 255 / span;
        while (k + 1 < keys.end() - 1 && pos > (k + 1)->pos) ++k;
        const Key& a = *k;
        const Key& b = *(k + 1 < keys.end() ? k + 1 : k);
        const std::int32_t d = std::max(1, b.pos - a.pos);
        // Positions outside the keys hold the nearest key's colour. Between keys at 0 and 255 with
        // values 0 and 63, position 128 gives (63 * 128 + 127) / 255 = 32.
        const std::int32_t t = clamp(pos - a.pos, 0, d);
        // Rounded linear interpolation per channel.
        auto mix = [&](std::int32_t u, std::int32_t v) { return (u * (d - t) + v * t + d / 2) / d; };
        p[static_cast<std::size_t>(i)] = {to6(mix(a.r, b.r)), to6(mix(a.g, b.g)), to6(mix(a.b, b.b))};
    }
}

Palette gradient(std::initializer_list<Key> keys) {
    Palette p{};
    // Over the full range the span is 255, so a key's position is also its palette index.
    gradient_into(p, 0, 255, keys);
    return p;
}

Palette brighten(const Palette& p, std::int32_t amount) {
    Palette out = p;
    for (auto& c : out) {
        // Amount 256 reaches exactly 63; at 128 a channel of 20 moves to 42.
        c.r = to6(c.r + ((63 - c.r) * amount + 128) / 256);
        c.g = to6(c.g + ((63 - c.g) * amount + 128) / 256);
        c.b = to6(c.b + ((63 - c.b) * amount + 128) / 256);
    }
    return out;
}

Palette scale(const Palette& p, std::int32_t amount) {
    Palette out = p;
    for (auto& c : out) {
        // Amount 256 changes nothing. Channels clamp separately, so large amounts can shift the
        // hue: at 512, 40 stops at 63 while 20 still doubles to 40.
        c.r = to6((c.r * amount + 128) / 256);
        c.g = to6((c.g * amount + 128) / 256);
        c.b = to6((c.b * amount + 128) / 256);
    }
    return out;
}

Palette permute(const Palette& p, int order) {
    Palette out = p;
    for (auto& c : out) {
        const Rgb s = c;
        switch (order) {
            case 1: c = {s.g, s.b, s.r}; break;
            case 2: c = {s.b, s.r, s.g}; break;
            case 3: c = {s.r, s.b, s.g}; break;
            case 4: c = {s.b, s.g, s.r}; break;
            case 5: c = {s.g, s.r, s.b}; break;
            // Order 0 and numbers outside 1..5 leave the colours unchanged.
            default: break;
        }
    }
    return out;
}

}  // namespace gen
