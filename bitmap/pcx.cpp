// pcx_load reads only the picture's extent from the header and assumes one
// 8-bit plane whose scan lines are exactly as long as the picture is wide.
#include "bitmap/pcx.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bitmap/bitmap.h"
#include "runtime/fatal.h"

namespace {

// No picture this system could use comes near this many pixels; anything
// larger is a damaged or hostile header.
constexpr std::int64_t MAX_PICTURE_PIXELS = std::int64_t{64} << 20;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void file_not_found(const char* path) {
    const std::string message = std::string("File not found:") + path;
    fatal_error(message.c_str());
}

// The bytes of a file through a buffer of its own: one fread per 64 KiB
// instead of a library call per byte. A read at the end of the file gives 255.
class ByteReader {
public:
    explicit ByteReader(std::FILE* f) : file_(f) {}

    // Moves to a byte offset from the start of the file.
    void seek(long offset) {
        std::fseek(file_, offset, SEEK_SET);
        at_ = end_ = buffer_;
        ended_ = false;
    }

    int next() {
        if (at_ == end_ && !refill()) return 255;
        return *at_++;
    }

    // The bytes read ahead, at least `wanted` of them unless the file ends
    // first; consume() takes the ones used.
    const std::uint8_t* ahead(std::size_t wanted) {
        if (static_cast<std::size_t>(end_ - at_) < wanted) refill();
        return at_;
    }
    std::size_t available() const { return static_cast<std::size_t>(end_ - at_); }
    void consume(std::size_t n) { at_ += n; }

private:
    // Keeps the bytes not yet read and appends what the file still has.
    bool refill() {
        if (ended_) return at_ != end_;
        const std::size_t kept = available();
        std::memmove(buffer_, at_, kept);
        at_ = buffer_;
        end_ = buffer_ + kept;
        const std::size_t got = std::fread(end_, 1, sizeof buffer_ - kept, file_);
        end_ += got;
        if (got == 0) ended_ = true;
        return at_ != end_;
    }

    std::FILE* file_;
    std::uint8_t buffer_[std::size_t{1} << 16];
    std::uint8_t* at_ = buffer_;
    std::uint8_t* end_ = buffer_;
    bool ended_ = false;  // fread found the end (or an error): no more bytes
};

// One step of the fast path at p, out: the eight bytes at p are looked at as
// one little-endian word. x & (x << 1) keeps bit 7 of each byte whose bits 7
// and 6 are both set (the shift moves bit 6 up within its byte; bit 7 moves
// into the next byte's bit 0, which the mask drops), so the literal bytes
// before the first run code are copied in one store, all eight when there is
// none; that run follows, in one store of eight bytes or, when longer, eight
// (a fixed count, cheaper than a loop that stops). A step reads p[0, 9) and
// consumes at most 9 bytes; it stores into out[0, 71) and moves out on by at
// most 70, and by at most 32 times what it consumes (a run of 63 from two
// bytes).
constexpr std::int32_t STEP_READ = 9, STEP_CONSUMED = 9, STEP_STORED = 71, STEP_ADVANCE = 70;
constexpr std::int32_t STEP_EXPANSION = 32;

inline void decode_step(const std::uint8_t*& p, std::uint8_t*& out) {
    constexpr std::uint64_t TOP_BITS = 0x8080808080808080u;
    constexpr std::uint64_t BYTE_ONES = 0x0101010101010101u;
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    std::memcpy(out, &x, 8);
    const std::uint64_t codes = x & (x << 1) & TOP_BITS;
    if (codes == 0) {
        p += 8;
        out += 8;
        return;
    }
    const std::uint8_t* const code = p + (static_cast<std::uint32_t>(std::countr_zero(codes)) >> 3);
    const std::size_t n = code[0] - 0xC0u;  // a run code has both top bits set
    const std::uint64_t fill = code[1] * BYTE_ONES;
    out += code - p;
    p = code + 2;
    std::memcpy(out, &fill, 8);
    if (n > 8) [[unlikely]] {
        for (std::size_t i = 8; i < 64; i += 8) std::memcpy(out + i, &fill, 8);
    }
    out += n;
}

// Decodes run-length codes into pixels[produced..count), stopping after the
// first code that reaches count: bytes without both top bits set are pixels,
// any other byte c repeats the next byte c & 0x3F times (cut at the last
// pixel). Reads past the end of the file give 255.
//
// Where whole steps fit, decode_step runs two at a time under one bound: while
// p is at most `stop`, two steps read only buffered bytes and store only
// inside the picture (their stores past the pixels produced are overwritten
// by later codes). Elsewhere, near the end of the picture and of the buffer,
// one code at a time.
void decode_runs(ByteReader& in, std::uint8_t* pixels, std::int32_t count) {
    static_assert(std::endian::native == std::endian::little, "the first byte is the low end of the word");
    constexpr std::int32_t READ = STEP_CONSUMED + STEP_READ;     // two steps' reads from p
    constexpr std::int32_t MARGIN = STEP_ADVANCE + STEP_STORED;  // two steps' stores from out
    std::int32_t produced = 0;
    while (produced < count) {
        const std::uint8_t* p = in.ahead(READ);
        if (count - produced >= MARGIN && in.available() >= READ) {
            // Two steps move out on by at most STEP_EXPANSION times what they
            // consume, so one bound on p keeps both in range.
            const std::size_t room = static_cast<std::size_t>(count - produced - MARGIN) / STEP_EXPANSION;
            const std::uint8_t* const stop = p + std::min(in.available() - READ, room);
            const std::uint8_t* const begin = p;
            std::uint8_t* out = pixels + produced;
            while (p <= stop) {
                decode_step(p, out);
                decode_step(p, out);
            }
            in.consume(static_cast<std::size_t>(p - begin));
            produced = static_cast<std::int32_t>(out - pixels);
            continue;
        }
        const int c = in.next();
        if ((c & 0xC0) != 0xC0) {
            pixels[produced++] = static_cast<std::uint8_t>(c);
        } else {
            std::int32_t n = c & 0x3F;
            const int v = in.next();
            if (n > count - produced) n = count - produced;
            for (std::int32_t i = 0; i < n; ++i) pixels[produced++] = static_cast<std::uint8_t>(v);
        }
    }
}

}  // namespace

Bitmap* pcx_load(const char* path) {
    auto* b = static_cast<Bitmap*>(checked_alloc(sizeof(Bitmap)));
    File f(std::fopen(path, "rb"));
    if (!f) file_not_found(path);

    ByteReader in(f.get());
    in.seek(8);
    const std::int32_t xmax = in.next() + 256 * in.next();
    const std::int32_t ymax = in.next() + 256 * in.next();
    const std::int64_t width = std::int64_t{xmax} + 1;
    const std::int64_t height = std::int64_t{ymax} + 1;
    if (width * height > MAX_PICTURE_PIXELS) {
        std::free(b);
        const std::string message = std::string("Picture too large: ") + path + " is " +
                                    std::to_string(width) + "x" + std::to_string(height);
        fatal_error(message.c_str());
    }
    b->width = static_cast<std::int32_t>(width);
    b->height = static_cast<std::int32_t>(height);

    // 16 bytes of slack past the last pixel, as the effects expect.
    const std::int32_t count = b->width * b->height;
    auto* pixels = static_cast<std::uint8_t*>(checked_alloc(count + 16));
    b->pixels = pixels;

    in.seek(128);
    decode_runs(in, pixels, count);

    in.next();  // palette marker, not checked
    b->palette = static_cast<std::uint32_t*>(checked_alloc(1024));
    b->basePalette = static_cast<std::uint32_t*>(checked_alloc(1024));
    // The 768 palette bytes, 255 for each one past the end of the file, and
    // a spare byte so that the last entry reads as a whole word.
    constexpr std::size_t PALETTE_BYTES = 768;
    std::uint8_t rgb[PALETTE_BYTES + 1];
    const std::uint8_t* ahead = in.ahead(PALETTE_BYTES);
    const std::size_t present = std::min(in.available(), PALETTE_BYTES);
    std::memcpy(rgb, ahead, present);
    std::memset(rgb + present, 255, PALETTE_BYTES - present);
    rgb[PALETTE_BYTES] = 0;
    for (int i = 0; i < 256; ++i) {
        // Red, green and blue in bytes 0-2 of a little-endian word: one shift
        // moves each up a byte and down two bits (red to bits 8-13, green
        // 16-21, blue 24-29), the mask drops the bits that fall out.
        std::uint32_t word;
        std::memcpy(&word, rgb + 3 * i, 4);
        b->palette[i] = (word << 6) & 0x3f3f3f00u;
    }
    std::memcpy(b->basePalette, b->palette, 1024);
    b->depth = DEPTH_CLUT;
    return b;
}

FileBlob* load_file(const char* path) {
    File f(std::fopen(path, "rb"));
    if (!f) file_not_found(path);
    std::fseek(f.get(), 0, SEEK_END);
    const long size = std::ftell(f.get());
    if (size < 0 || size > 0x7fffffff) {
        const std::string message = std::string("File too large: ") + path;
        fatal_error(message.c_str());
    }
    std::fseek(f.get(), 0, SEEK_SET);
    auto* blob = static_cast<FileBlob*>(checked_alloc(sizeof(FileBlob)));
    blob->size = static_cast<std::int32_t>(size);
    blob->data = static_cast<std::uint8_t*>(checked_alloc(blob->size > 0 ? blob->size : 1));
    blob->size = static_cast<std::int32_t>(std::fread(blob->data, 1, static_cast<std::size_t>(size), f.get()));
    return blob;
}

void free_file(FileBlob* blob) {
    std::free(blob->data);
    std::free(blob);
}
