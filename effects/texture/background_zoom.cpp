// "Background zoom" and the single-picture zoom: axis-aligned zooms of wrapped
// 128x128 textures through one column table per frame and one row offset per
// destination row. The crossfade and brightness go into the palettes, once per
// frame, so a pixel is the plain sum of two palette words.
#include "effects/texture/background_zoom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "bitmap/bitmap.h"
#include "bitmap/word_kernels.h"
#include "effects/texture/lanes.h"
#include "runtime/dispatch.h"
#include "runtime/fatal.h"
#include "runtime/numeric.h"

namespace {

// Progress of the entry, 0 at its start and 1 at its end (above 1 after a skip).
float progress(std::int32_t elapsed_us, std::int32_t duration_us) {
    return static_cast<float>(static_cast<double>(elapsed_us) / static_cast<double>(duration_us));
}

// Texture coordinates wrap on the truncated two's-complement value: -1 is 127.
inline std::int32_t wrap128(float coordinate) { return trunc_i32(coordinate) & 127; }

// Row v (wrapped) of a 128-wide texture.
inline const std::uint8_t* texture_row(const std::uint8_t* texels, float v) {
    return texels + std::ptrdiff_t{wrap128(v)} * 128;
}

// A float result stored into a palette byte: negative gives 0, the rest keeps
// its low eight bits as a byte store would.
inline std::uint8_t to_byte(float value) {
    const std::int32_t i = trunc_i32(value);
    return static_cast<std::uint8_t>(i < 0 ? 0 : i);
}

using Palette = std::array<std::uint32_t, 256>;

// The two palettes of a frame, each picture's share of the crossfade.
struct FadedPalettes {
    Palette palette1;
    Palette palette2;
};

// Picture 1 fades from full to nothing as t runs from 0 to 1, picture 2 from
// nothing to full, both scaled by the brightness b. The fade table covers
// every byte value: channel bytes are 0..63, but a palette byte above 63 must
// not read past the table.
FadedPalettes fade_palettes(const std::uint32_t* from1, const std::uint32_t* from2, float t, float b) {
    std::uint8_t fade[256], map1[256], map2[256];
    for (int i = 0; i < 256; ++i) fade[i] = static_cast<std::uint8_t>(trunc_i32(static_cast<float>(i) * t));
    for (int i = 0; i < 256; ++i) {
        map1[i] = to_byte(static_cast<float>(i - fade[i]) * b);
        map2[i] = to_byte(static_cast<float>(fade[i]) * b);
    }
    FadedPalettes faded;
    words_map_bytes(from1, map1, faded.palette1.data(), 256);
    words_map_bytes(from2, map2, faded.palette2.data(), 256);
    return faded;
}

// Columns from start in steps of step, wrapped to 0..127.
void fill_columns(std::int32_t* column, std::int32_t count, float start, float step) {
    float u = start;
    for (std::int32_t x = 0; x < count; ++x) {
        column[x] = wrap128(u);
        u += step;
    }
}

// With byte permutes the Background zoom draws bands of rows of at most this
// many pixels, their two layers' indices first held on the stack, a byte each.
constexpr std::int32_t BAND_BYTES = 8192;

// Reading rows 0..127 of a 128-wide source needs 128 rows.
bool is_128_source(const Bitmap* src) { return src->width == 128 && src->height >= 128; }
}  // namespace

EffectState background_zoom_init(const void* param, Bitmap*, Bitmap*, std::int32_t duration_us) {
    const auto* p = static_cast<const BackgroundZoomParams*>(param);
    auto* s = static_cast<BackgroundZoomState*>(checked_alloc(sizeof(BackgroundZoomState)));
    *s = {p->zoom1From, p->zoom1To, p->zoom2From, p->zoom2To,
          p->brightFrom, p->brightTo, p->drift, duration_us};
    return EffectState{s};
}

void background_zoom_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                            std::int32_t elapsed_us, std::int32_t duration_us) {
    const BackgroundZoomState& st = state.as<BackgroundZoomState>();
    const float t = progress(elapsed_us, duration_us);
    float z1 = st.zoom1From + (st.zoom1To - st.zoom1From) * t;
    float z2 = st.zoom2From + (st.zoom2To - st.zoom2From) * t;
    const float b = st.brightFrom + (st.brightTo - st.brightFrom) * t;
    // A zoom running down through 1.0 turns back and grows again.
    if (z1 < 1.0f) z1 = (1.0f - z1) + 1.0f;
    if (z2 < 1.0f) z2 = (1.0f - z2) + 1.0f;
    // 6.28 and 6.26: the drift circle does not quite close.
    const float c = static_cast<float>(std::cos(static_cast<double>(t) * 6.28));
    const float s = static_cast<float>(std::sin(static_cast<double>(t) * 6.26));

    const float w1 = static_cast<float>(src1->width), h1 = static_cast<float>(src1->height);
    const float w2 = static_cast<float>(src2->width), h2 = static_cast<float>(src2->height);
    const float wd1 = static_cast<float>(dst->width - 1), hd1 = static_cast<float>(dst->height - 1);
    // Across twice as far as down: a pixel is shown twice as wide as tall.
    const float dx1 = 2.0f * ((w1 * z1 - w1) / wd1), dx2 = 2.0f * ((w2 * z2 - w2) / wd1);
    const float dy1 = (h1 * z1 - h1) / hd1, dy2 = (h2 * z2 - h2) / hd1;

    if (!is_128_source(src1) || !is_128_source(src2)) fatal_error("background source pic must be 128x128");
    if (dst->depth != DEPTH_TRUE || src1->depth != DEPTH_CLUT || src2->depth != DEPTH_CLUT)
        fatal_error("back check cbitmaps");
    if (dst->width > ZOOM_MAX_WIDTH) fatal_error("background dest pic must be at most 256 pixels wide");

    const FadedPalettes faded = fade_palettes(src1->palette, src2->palette, t, b);
    const std::uint32_t* palette1 = faded.palette1.data();
    const std::uint32_t* palette2 = faded.palette2.data();
    const float driftC = st.drift * c, driftS = st.drift * s;
    std::int32_t column1[ZOOM_MAX_WIDTH], column2[ZOOM_MAX_WIDTH];
    fill_columns(column1, dst->width, driftC * z1 - w1 * z1, dx1);
    fill_columns(column2, dst->width, driftC * z2 - w2 * z2, dx2);

    const std::uint8_t* texels1 = src1->indices();
    const std::uint8_t* texels2 = src2->indices();
    std::uint32_t* out = dst->words();
    const std::int32_t wd = dst->width;
    float v1 = driftS * z1 - (h1 * z1) * 0.5f;
    float v2 = driftS * z2 - (h2 * z2) * 0.5f;
#if HAVE_BYTE_PERMUTES
    LookupPalette lookup1, lookup2;
    lookup_palette(palette1, &lookup1);
    lookup_palette(palette2, &lookup2);
    if (lookup1.planar && lookup2.planar) {
        // With byte permutes a texture row of 128 indices fits one table:
        // each destination row's indices are picked from it through the
        // columns, 64 at a time, into a band of rows, and the band's two
        // colours a pixel are looked up and added in one pass.
        std::uint8_t picks1[ZOOM_MAX_WIDTH], picks2[ZOOM_MAX_WIDTH];
        for (std::int32_t x = 0; x < wd; ++x) {
            picks1[x] = static_cast<std::uint8_t>(column1[x]);
            picks2[x] = static_cast<std::uint8_t>(column2[x]);
        }
        std::uint8_t band1[BAND_BYTES], band2[BAND_BYTES];
        const std::int32_t bandRows = BAND_BYTES / std::max(wd, 1);
        for (std::int32_t y = 0; y < dst->height; y += bandRows) {
            const std::int32_t rows = std::min(bandRows, dst->height - y);
            for (std::int32_t r = 0; r < rows; ++r) {
                pick_bytes128(band1 + std::ptrdiff_t{r} * wd, texture_row(texels1, v1), picks1, wd);
                pick_bytes128(band2 + std::ptrdiff_t{r} * wd, texture_row(texels2, v2), picks2, wd);
                v1 += dy1;
                v2 += dy2;
            }
            words_lookup2(out + std::ptrdiff_t{y} * wd, band1, lookup1, band2, lookup2, rows * wd);
        }
        return;
    }
#endif
#if defined(__x86_64__) && HAVE_VECTOR_UNITS
    // Both layers' columns in one 16-bit entry (they are below 128), eight
    // entries to a vector: a pixel then takes its two columns from a register
    // instead of two loads, which leaves the load ports to the texels and
    // palettes. A 32-bit ARM keeps the two loads: the lane reads cost it more
    // instructions than they save (and a build without vector units has no
    // lanes).
    std::uint16_t columns[ZOOM_MAX_WIDTH];
    for (std::int32_t x = 0; x < wd; ++x) columns[x] = static_cast<std::uint16_t>(column1[x] | column2[x] << 8);
#endif
    for (std::int32_t y = 0; y < dst->height; ++y, out += wd) {
        const std::uint8_t* row1 = texture_row(texels1, v1);
        const std::uint8_t* row2 = texture_row(texels2, v2);
        // Never carries out of a channel while b <= 1: the two palettes' shares
        // of a channel add up to at most 63.
        const auto pixel = [&](std::int32_t x1, std::int32_t x2) { return palette1[row1[x1]] + palette2[row2[x2]]; };
        std::int32_t x = 0;
#if defined(__x86_64__) && HAVE_VECTOR_UNITS
        for (; x + 8 <= wd; x += 8) {
            lanes16::Lanes both;
            std::memcpy(&both, columns + x, sizeof both);
            lanes16::for_each_lane<lanes16::LaneRead::MIXED>(
                both, [&](int c, std::uint32_t xs) { out[x + c] = pixel(xs & 0xFF, xs >> 8); });
        }
#endif
        // Four pixels per turn: the loop's own count and branch were a
        // quarter of its instructions.
#pragma GCC unroll 4
        for (; x < wd; ++x) out[x] = pixel(column1[x], column2[x]);
        v1 += dy1;
        v2 += dy2;
    }
}

void zoom_render(EffectState state, Bitmap* src, Bitmap*, Bitmap* dst, std::int32_t elapsed_us,
                 std::int32_t duration_us) {
    const ZoomParams& st = state.as<ZoomState>().params;
    const float t = progress(elapsed_us, duration_us);
    const float z = st.zoomFrom + (st.zoomTo - st.zoomFrom) * t;
    const float w = static_cast<float>(src->width), h = static_cast<float>(src->height);
    // Columns run from W z down: the mirror image of a Background zoom layer.
    const float du = 2.0f * ((w - w * z) / static_cast<float>(dst->width - 1));
    const float dv = (h * z - h) / static_cast<float>(dst->height - 1);

    if (!is_128_source(src)) fatal_error("background source pic must be 128x128");
    const bool toTrue = dst->depth == DEPTH_TRUE && src->depth == DEPTH_CLUT;
    const bool toClut = dst->depth == DEPTH_CLUT && src->depth == DEPTH_CLUT;
    if (!toTrue && !toClut) fatal_error("zoom check cbitmaps");
    if (dst->width > ZOOM_MAX_WIDTH) fatal_error("background dest pic must be at most 256 pixels wide");

    std::int32_t column[ZOOM_MAX_WIDTH];
    fill_columns(column, dst->width, w * z, du);
    const std::uint8_t* texels = src->indices();
    const std::int32_t wd = dst->width;
    float v = -(h * z) * 0.5f;
    if (toTrue) {
        const std::uint32_t* palette = src->palette;
        std::uint32_t* out = dst->words();
        for (std::int32_t y = 0; y < dst->height; ++y) {
            const std::uint8_t* row = texture_row(texels, v);
            for (std::int32_t x = 0; x < wd; ++x) *out++ = palette[row[column[x]]];
            v += dv;
        }
    } else {
        std::uint8_t* out = dst->indices();
        for (std::int32_t y = 0; y < dst->height; ++y) {
            const std::uint8_t* row = texture_row(texels, v);
            for (std::int32_t x = 0; x < wd; ++x) *out++ = row[column[x]];
            v += dv;
        }
        std::memcpy(dst->palette, src->palette, 256 * sizeof(std::uint32_t));
    }
}
