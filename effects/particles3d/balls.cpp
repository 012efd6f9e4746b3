// Balls: per-particle float motion towards a Lissajous attractor, then a 3x3
// saturating stamp per visible particle.
#include "effects/particles3d/balls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bitmap/bitmap.h"
#include "runtime/dispatch.h"
#include "runtime/numeric.h"

std::array<Ball, BALLS_MAX> ballPool{};

namespace {

// 18-bit addends of the 3x3 blob of each kind, row by row (left, middle,
// right). The fourth field is carried and clamped like the colours.
constexpr std::uint32_t BLOBS[4][9] = {
    {0x00080800, 0x04101004, 0x00080800,  // yellow, pale centre
     0x00101000, 0x18202018, 0x00101000,
     0x00080800, 0x04101004, 0x00080800},
    {0x08080008, 0x10100010, 0x08080008,  // cyan
     0x10100010, 0x20201820, 0x10100010,
     0x08080008, 0x10100410, 0x08080008},
    {0x08000808, 0x10001010, 0x08000808,  // magenta
     0x10001010, 0x20182020, 0x10001010,
     0x08000808, 0x10041010, 0x08000808},
    {0x00000800, 0x00001000, 0x00000800,  // red, pale centre
     0x00001000, 0x18182018, 0x00001000,
     0x00000800, 0x04041004, 0x00000800},
};

#if HAVE_VECTOR_UNITS
// A blob row and the word right of it in one vector: the blob's rows padded
// with a fourth word that the stamp leaves as it was.
typedef std::uint32_t Words4 __attribute__((vector_size(16)));

struct BlobRows {
    std::uint32_t row[4][3][4];
};
constexpr BlobRows blob_rows() {
    BlobRows rows{};
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) rows.row[k][r][c] = BLOBS[k][r * 3 + c];
    return rows;
}
alignas(16) constexpr BlobRows BLOB_ROWS = blob_rows();
constexpr Words4 STAMPED = {~0u, ~0u, ~0u, 0u};

// sat_add18 on each lane, then the fourth word put back unchanged.
inline void stamp_row(std::uint32_t* row, const std::uint32_t* blob) {
    Words4 a, b;
    std::memcpy(&a, row, sizeof a);
    std::memcpy(&b, blob, sizeof b);
    const Words4 s = a + b;
    const Words4 c = s & CARRY_MASK;
    const Words4 sum = (s | (c - (c >> 6))) & CHANNEL_MASK;
    const Words4 out = (sum & STAMPED) | (a & ~STAMPED);
    std::memcpy(row, &out, sizeof out);
}
#endif

std::int32_t clamped_count(const BallsParams& p) {
    return std::min(p.count, BALLS_MAX);
}

void move_particles(const BallsParams& p, std::int32_t count, std::int32_t elapsed_us) {
    const double t = static_cast<double>(static_cast<float>(elapsed_us));
    // 6.28e-6: one turn (2 pi taken as 6.28) per million microseconds.
    const float sx = static_cast<float>(std::sin(static_cast<double>(p.freqX) * 6.28e-6 * t));
    const float cy0 = static_cast<float>(std::cos(static_cast<double>(p.freqY) * 6.28e-6 * t));
    const float cx = 160.0f + p.ampX * sx;
    const float cy = 64.0f + p.ampY * cy0;
    const bool damp = p.damping != 1.0f;
    for (std::int32_t i = 0; i < count; ++i) {
        Ball& b = ballPool[static_cast<std::size_t>(i)];
        const float dx = cx - b.x;
        const float dy = cy - b.y;
        const float d = (dy * dy + dx * dx) * p.forceScale;
        const float m = d == 0.0f ? 100000.0f : 1.0f / d;
        float vx = b.vx + dx * m;
        float vy = b.vy + dy * m;
        if (damp) {
            vx = vx * p.damping;
            vy = vy * p.damping;
        }
        b.vx = vx;
        b.vy = vy;
        b.x = b.x + vx;
        b.y = b.y + vy;
    }
}

void stamp_particles(std::int32_t count, Bitmap* dst) {
    // Limits of the blob's top-left corner; compared as signed values so that
    // a picture narrower than 3 or lower than 2 rows takes no blob at all.
    const std::int32_t limitX = 2 * (dst->width - 3);  // half-pixels
    const std::int32_t limitY = dst->height - 2;
    const std::int32_t width = dst->width;
    std::uint32_t* words = dst->words();
    for (std::int32_t i = 0; i < count; ++i) {
        const Ball& b = ballPool[static_cast<std::size_t>(i)];
        // The 16-bit reduction rejects negative positions with the same
        // comparison, and wraps positions beyond 65535.
        const std::int32_t ux = trunc_i32(b.x) & 0xFFFF;
        const std::int32_t uy = trunc_i32(b.y) & 0xFFFF;
        if (ux >= limitX || uy >= limitY) continue;
        if (b.kind < 0 || b.kind > 3) continue;
        std::uint32_t* row = words + uy * width + (ux >> 1);
#if HAVE_VECTOR_UNITS
        // The blob's right column is at most the fourth word from the end of
        // its row, so the fourth word read and written back is in the row.
        for (int r = 0; r < 3; ++r, row += width) stamp_row(row, BLOB_ROWS.row[b.kind][r]);
#else
        const std::uint32_t* blob = BLOBS[b.kind];
        for (int r = 0; r < 3; ++r, row += width, blob += 3) {
            row[0] = sat_add18(row[0], blob[0]);
            row[1] = sat_add18(row[1], blob[1]);
            row[2] = sat_add18(row[2], blob[2]);
        }
#endif
    }
}

}  // namespace

EffectState balls_init(const void* param, Bitmap*, Bitmap*, std::int32_t) {
    const auto& p = *static_cast<const BallsParams*>(param);
    const std::int32_t half = clamped_count(p) >> 1;
    for (std::int32_t group = 0; group < 2; ++group) {
        const float x = group == 0 ? 100.0f : 210.0f;
        const float y = group == 0 ? 20.0f : 60.0f;
        for (std::int32_t i = 0; i < half; ++i) {
            Ball& b = ballPool[static_cast<std::size_t>(group * half + i)];
            b.x = x;
            b.y = y;
            // A 32x32 lattice of starting velocities in -1 .. 0.9375.
            b.vx = static_cast<float>((i & 31) * 0.0625 - 1.0);
            b.vy = static_cast<float>(((i >> 5) & 31) * 0.0625 - 1.0);
            b.kind = (i >> 2) & 3;
        }
    }
    return EffectState{param};
}

void balls_render(EffectState state, Bitmap*, Bitmap*, Bitmap* dst, std::int32_t elapsed_us,
                  std::int32_t) {
    const auto& p = state.as<BallsParams>();
    const std::int32_t count = clamped_count(p);
    move_particles(p, count, elapsed_us);
    // The swarm keeps moving while it draws into no truecolour picture.
    if (dst->depth != DEPTH_TRUE) return;
    stamp_particles(count, dst);
}
