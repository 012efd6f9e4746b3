// shadem: palette indices in a gradient between four corner values that move
// with sines of the entry's fraction; rows are stepped in 24.8 fixed point.
#include "effects/compositing/shadem.h"

#include <cmath>
#include <cstddef>

#include "bitmap/bitmap.h"
#include "runtime/fatal.h"
#include "runtime/numeric.h"

void shadem_render(EffectState state, Bitmap*, Bitmap*, Bitmap* dst, std::int32_t elapsed_us,
                   std::int32_t duration_us) {
    const ShademParams& p = state.as<ShademParams>();
    const float f = static_cast<float>(static_cast<double>(elapsed_us) / static_cast<double>(duration_us));
    const float amp = static_cast<float>(std::sin(static_cast<double>(f) * 3.14)) * 127.0f;
    const float base = 127.0f - amp;
    const auto corner = [&](float rate) {
        return static_cast<float>(trunc_i32(base + std::sin(f * rate) * amp + 127.0f));
    };
    const float c0 = corner(p.rate0), c1 = corner(p.rate1), c2 = corner(p.rate2), c3 = corner(p.rate3);
    const std::int32_t w = dst->width;
    // One pixel wide gives a division by zero here: the corners then become
    // infinities or NaN, which the saturating conversions below turn into
    // fixed values instead of undefined ones.
    const float leftStep = (c1 - c0) / static_cast<float>(w - 1);
    const float rightStep = (c3 - c2) / static_cast<float>(w - 1);
    if (dst->depth != DEPTH_CLUT) fatal_error("shadem dest pic1 must be 8bit!!");

    float left = c0, right = c2;
    std::uint8_t* out = dst->indices();
    for (std::int32_t y = 0; y < dst->height; ++y) {
        const std::int32_t step = trunc_i32((right - left) / static_cast<float>(w + 1) * 256.0f);
        std::uint32_t v = static_cast<std::uint32_t>(trunc_i32(left * 256.0f));  // 24.8, wraps like a register
        std::uint8_t* row = out + std::ptrdiff_t(y) * w;
        for (std::int32_t x = 0; x < w; ++x) {
            row[x] = static_cast<std::uint8_t>(static_cast<std::int32_t>(v) >> 8);
            v += static_cast<std::uint32_t>(step);
        }
        left = left + leftStep;
        right = right + rightStep;
    }
}
