// libFuzzer target for the PCX reader (scripts/fuzz-pcx runs it under
// AddressSanitizer and UndefinedBehaviorSanitizer). Each input becomes a file
// in memory that pcx_load reads as it reads a picture on disk; every decoded
// pixel and palette word is then read and checked, so that a byte the reader
// failed to write, or wrote out of bounds, cannot go unseen.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bitmap/bitmap.h"
#include "bitmap/pcx.h"

namespace {

// The reader ends the process on a header it refuses (a picture larger than
// it accepts), which the fuzzer would take for a crash. Inputs are kept well
// below the reader's own cap, to 2^18 pixels, a little above the largest
// picture the show uses (336x640): a random header mostly claims a large
// picture, and its decoding would otherwise take most of the fuzzer's time.
constexpr std::int64_t MAX_FUZZED_PIXELS = std::int64_t{1} << 18;

// The header as the reader takes it: a byte past the end reads as 255.
std::int64_t header_word(const std::uint8_t* data, std::size_t size, std::size_t at) {
    const auto byte = [&](std::size_t i) { return i < size ? data[i] : 255; };
    return byte(at) + 256 * byte(at + 1);
}

// A memory file, its contents replaced by each input.
const std::string& input_path(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("pcx-input", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    return path;
}

volatile std::uint32_t consumed;  // every pixel and palette word, folded

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::int64_t width = header_word(data, size, 8) + 1;
    const std::int64_t height = header_word(data, size, 10) + 1;
    if (width * height > MAX_FUZZED_PIXELS) return 0;

    Bitmap* b = pcx_load(input_path(data, size).c_str());
    if (b->width != width || b->height != height || b->depth != DEPTH_CLUT) std::abort();
    std::uint32_t folded = 0;
    const std::uint8_t* pixels = b->indices();
    for (std::int64_t i = 0; i < width * height; ++i) folded = folded * 31 + pixels[i];
    for (int i = 0; i < 256; ++i) {
        // 6-bit red, green and blue, the fourth field 0, both palettes alike.
        if ((b->palette[i] & ~std::uint32_t{0x3f3f3f00}) != 0 || b->palette[i] != b->basePalette[i]) std::abort();
        folded = folded * 31 + b->palette[i];
    }
    consumed = folded;
    bitmap_destroy(b);
    return 0;
}
