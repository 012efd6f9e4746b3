// The border: brushed dark metal, a chrome title in the band above the
// picture, a caption in the band below, and bright rims where the picture
// meets them. Border pixels are shown 2 x 2, so letters use square pixels.
#include "tools/assets/border.h"

#include <algorithm>

#include "tools/assets/canvas.h"
#include "tools/assets/font.h"
#include "tools/assets/gen_math.h"

namespace gen {
namespace {

constexpr std::int32_t W = BORDER_WIDTH;
constexpr std::int32_t H = BORDER_HEIGHT;
constexpr std::int32_t PICTURE_TOP = 36;      // first row hidden by the picture
constexpr std::int32_t PICTURE_BOTTOM = 163;  // last row hidden by the picture

struct Rgb8 {
    std::int32_t r, g, b;
};

Rgb8 mix(Rgb8 a, Rgb8 b, std::int32_t t) {  // t in 0..256
    return {a.r + (b.r - a.r) * t / 256, a.g + (b.g - a.g) * t / 256, a.b + (b.b - a.b) * t / 256};
}

Rgb8 add(Rgb8 a, Rgb8 b, std::int32_t t) {
    return {a.r + b.r * t / 256, a.g + b.g * t / 256, a.b + b.b * t / 256};
}

// Position 0..255 down a letter: pale sky, deep blue, white horizon, warm
// ground.
Rgb8 chrome(std::int32_t pos) {
    struct Stop {
        std::int32_t at;
        Rgb8 c;
    };
    constexpr Stop stops[] = {{0, {170, 210, 255}},  {115, {30, 50, 150}},  {128, {255, 255, 255}},
                              {150, {200, 120, 40}}, {255, {255, 235, 150}}};
    for (std::size_t i = 0; i + 1 < std::size(stops); ++i)
        if (pos <= stops[i + 1].at)
            return mix(stops[i].c, stops[i + 1].c, (pos - stops[i].at) * 256 / (stops[i + 1].at - stops[i].at));
    return stops[std::size(stops) - 1].c;
}

}  // namespace

std::vector<std::uint8_t> make_border() {
    std::vector<Rgb8> px(static_cast<std::size_t>(W * H));
    auto at = [&](std::int32_t x, std::int32_t y) -> Rgb8& { return px[static_cast<std::size_t>(y * W + x)]; };

    // Brushed metal: a vertical shade darkening towards the picture, with
    // streaks of noise stretched along the rows.
    for (std::int32_t y = 0; y < H; ++y) {
        const std::int32_t toEdge = y < 100 ? PICTURE_TOP - y : y - PICTURE_BOTTOM;  // rows to the picture
        for (std::int32_t x = 0; x < W; ++x) {
            const std::int32_t streak = noise(x << 4, y << 9, 512, 16, 99) / 1024;  // about -32..32
            const std::int32_t lift = clamp(toEdge, 0, 36);
            const std::int32_t v = 14 + lift / 2 + streak / 3;
            at(x, y) = {v, v + 2, v + 8};
        }
    }

    // Rims where the picture meets each band: a bright line fading to the sides.
    for (const std::int32_t y0 : {PICTURE_TOP - 3, PICTURE_BOTTOM + 1}) {
        for (std::int32_t k = 0; k < 3; ++k) {
            const std::int32_t y = y0 + k;
            const std::int32_t strength = k == 1 ? 256 : 110;
            for (std::int32_t x = 0; x < W; ++x) {
                const std::int32_t d = x < W / 2 ? W / 2 - x : x - W / 2;
                const std::int32_t t = strength * (W / 2 + 40 - d) / (W / 2 + 40);
                at(x, y) = mix(at(x, y), {120, 200, 255}, t);
            }
        }
    }

    // The title above and the caption below, with a glow and a shadow.
    Field mask = make_field(W, H);
    const std::int32_t titleY = 6, titleS = 3;
    draw_text_centred(mask, W / 2, titleY, "SIXBIT", titleS, titleS, 1);
    const std::int32_t captionY = 176;
    draw_text_centred(mask, W / 2, captionY, "REAL-TIME  *  SOFTWARE RENDERED  *  18-BIT", 1, 1, 2);
    Field glow = make_field(W, H);
    for (std::size_t i = 0; i < glow.v.size(); ++i) glow.v[i] = mask.v[i] ? 256 : 0;
    blur_clamp(glow, 2);
    blur_clamp(glow, 2);
    for (std::int32_t y = 0; y < H; ++y)
        for (std::int32_t x = 0; x < W; ++x) {
            const std::int32_t g = std::min(256, glow.at(x, y) * 2);
            at(x, y) = add(at(x, y), {40, 110, 255}, g / 2);
            if (x >= 2 && y >= 2 && mask.at(x - 2, y - 2) && !mask.at(x, y)) at(x, y) = mix(at(x, y), {0, 0, 0}, 170);
        }
    for (std::int32_t y = 0; y < H; ++y)
        for (std::int32_t x = 0; x < W; ++x) {
            if (mask.at(x, y) == 1) at(x, y) = chrome((y - titleY) * 255 / (GLYPH_H * titleS - 1));
            if (mask.at(x, y) == 2) at(x, y) = mix({255, 255, 255}, {120, 190, 255}, (y - captionY) * 256 / GLYPH_H);
        }

    // Rows of small lamps either side of the title.
    for (std::int32_t k = 0; k < 7; ++k)
        for (const std::int32_t side : {-1, 1}) {
            const std::int32_t cx = W / 2 + side * (70 + k * 12);
            const std::int32_t cy = 16;
            const std::int32_t level = 256 - k * 30;
            for (std::int32_t dy = -3; dy <= 3; ++dy)
                for (std::int32_t dx = -3; dx <= 3; ++dx) {
                    const std::int32_t d2 = dx * dx + dy * dy;
                    if (d2 > 10) continue;
                    const std::int32_t t = level * (11 - d2) / 11;
                    at(cx + dx, cy + dy) = mix(at(cx + dx, cy + dy), d2 <= 1 ? Rgb8{255, 255, 255} : Rgb8{255, 150, 40}, t);
                }
        }

    std::vector<std::uint8_t> out(BORDER_BYTES, 0);
    for (std::size_t i = 0; i < px.size(); ++i) {
        out[i * 4 + 1] = static_cast<std::uint8_t>(clamp(px[i].r, 0, 255));
        out[i * 4 + 2] = static_cast<std::uint8_t>(clamp(px[i].g, 0, 255));
        out[i * 4 + 3] = static_cast<std::uint8_t>(clamp(px[i].b, 0, 255));
    }
    return out;
}

}  // namespace gen
