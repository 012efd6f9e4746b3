// libFuzzer target for the PCX reader (scripts/fuzz-pcx runs it under
// AddressSanitizer and UndefinedBehaviorSanitizer). Each input is decoded from
// memory by pcx_decode, which runs the player's decoder through the same
// buffer as a file on disk and refuses a bad header instead of ending the
// process; every decoded pixel and palette word is then read and checked, so
// that a byte the reader failed to write, or wrote out of bounds, cannot go
// unseen.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "bitmap/bitmap.h"
#include "bitmap/pcx.h"

namespace {

// Each input may decode to at most 2^17 - 4096 pixels (126,976), far below
// the reader's own cap: a random header mostly claims a large picture, and
// filling millions of pixels would take most of the fuzzer's time without
// reaching code a smaller picture does not. The bound is also where
// AddressSanitizer stops serving blocks from its own pools and maps each one
// fresh from the system, whose page faults made every execution seven times
// slower. Every code path of the reader (the buffer refilled mid-picture,
// the two-step fast path, the cut at the last pixel) is reached by pictures
// this small. A larger seed is refused at once, but mutations of its header
// bring its rows back within the bound.
constexpr std::int64_t MAX_FUZZED_PIXELS = (std::int64_t{1} << 17) - 4096;

// The header as the reader takes it.
std::int64_t header_word(const std::uint8_t* data, std::size_t at) { return data[at] + 256 * data[at + 1]; }

volatile std::uint32_t consumed;  // every pixel and palette word, folded

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PixelBudget budget{MAX_FUZZED_PIXELS};
    Bitmap* b = pcx_decode(std::span(data, size), budget);

    // Refused exactly when shorter than a header or claiming too many pixels.
    const bool header = size >= 128;
    const std::int64_t width = header ? header_word(data, 8) + 1 : 0;
    const std::int64_t height = header ? header_word(data, 10) + 1 : 0;
    const bool fits = header && width * height <= MAX_FUZZED_PIXELS;
    if ((b != nullptr) != fits || budget.used != (fits ? width * height : 0)) std::abort();
    if (!b) return 0;

    if (b->width != width || b->height != height || b->depth != DEPTH_CLUT) std::abort();
    // Eight pixels a step, the rest one by one: the fuzzer traces every
    // comparison, and a loop per pixel took a third of its time.
    std::uint64_t folded = 0;
    const std::uint8_t* pixels = b->indices();
    const std::size_t count = static_cast<std::size_t>(width * height);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, pixels + i, 8);
        folded = folded * 31 + eight;
    }
    for (; i < count; ++i) folded = folded * 31 + pixels[i];
    for (int e = 0; e < 256; ++e) {
        // 6-bit red, green and blue, the fourth field 0, both palettes alike.
        if ((b->palette[e] & ~std::uint32_t{0x3f3f3f00}) != 0 || b->palette[e] != b->basePalette[e]) std::abort();
        folded = folded * 31 + b->palette[e];
    }
    consumed = static_cast<std::uint32_t>(folded ^ folded >> 32);
    bitmap_destroy(b);
    return 0;
}
