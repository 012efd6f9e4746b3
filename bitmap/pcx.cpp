// pcx_load reads only the picture's extent from the header and assumes one
// 8-bit plane whose scan lines are exactly as long as the picture is wide.
#include "bitmap/pcx.h"

#include <cstddef>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bitmap/bitmap.h"
#include "runtime/fatal.h"
#include "runtime/input_file.h"

namespace {

// The pixel data starts after a header of this size.
constexpr std::int64_t HEADER_BYTES = 128;

[[noreturn]] void fail(const std::string& message) { fatal_error(message.c_str()); }

// A file descriptor, closed when it goes out of scope.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(OpenFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    OpenFile& operator=(OpenFile&&) = delete;
    ~OpenFile() {
        if (fd_ >= 0) close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// The regular file at path opened for reading, its size in `size`; anything
// else ends the run saying what is wrong (runtime/input_file.h).
OpenFile open_regular_file(const char* path, std::int64_t& size) { return OpenFile(open_input_file(path, size)); }

// Where a ByteReader's bytes come from: an open file, or bytes in memory that
// are read through the same buffer, so that a decode from memory runs every
// line of a decode from disk.
struct ByteSource {
    int fd;  // the file, or -1 for `memory`
    std::span<const std::uint8_t> memory;
    std::size_t at = 0;  // read position in `memory`

    void seek(std::int64_t offset) {
        if (fd >= 0) {
            lseek(fd, static_cast<off_t>(offset), SEEK_SET);
        } else {
            at = std::min(static_cast<std::size_t>(offset), memory.size());
        }
    }

    // Up to n bytes into out; 0 at the end of the bytes (or on a read error,
    // which reads as the end).
    std::size_t pull(std::uint8_t* out, std::size_t n) {
        if (fd < 0) {
            const std::size_t got = std::min(n, memory.size() - at);
            std::memcpy(out, memory.data() + at, got);
            at += got;
            return got;
        }
        for (;;) {
            const ssize_t got = read(fd, out, n);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) return 0;
        }
    }
};

// The bytes of a source through a buffer of its own: one read per 64 KiB
// instead of a call per byte. A read at the end of the bytes gives 255.
class ByteReader {
public:
    explicit ByteReader(ByteSource source) : source_(source) {}

    // Moves to a byte offset from the start.
    void seek(std::int64_t offset) {
        source_.seek(offset);
        at_ = end_ = buffer_;
        ended_ = false;
    }

    int next() {
        if (at_ == end_ && !refill()) return 255;
        return *at_++;
    }

    // The bytes read ahead, at least `wanted` of them unless the bytes end
    // first; consume() takes the ones used.
    const std::uint8_t* ahead(std::size_t wanted) {
        if (static_cast<std::size_t>(end_ - at_) < wanted) refill();
        return at_;
    }
    std::size_t available() const { return static_cast<std::size_t>(end_ - at_); }
    void consume(std::size_t n) { at_ += n; }

private:
    // Keeps the bytes not yet read and appends what the source still has.
    bool refill() {
        if (ended_) return at_ != end_;
        const std::size_t kept = available();
        std::memmove(buffer_, at_, kept);
        at_ = buffer_;
        end_ = buffer_ + kept;
        const std::size_t got = source_.pull(end_, sizeof buffer_ - kept);
        end_ += got;
        if (got == 0) ended_ = true;
        return at_ != end_;
    }

    ByteSource source_;
    std::uint8_t buffer_[std::size_t{1} << 16];
    std::uint8_t* at_ = buffer_;
    std::uint8_t* end_ = buffer_;
    bool ended_ = false;  // the source found the end (or an error): no more bytes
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
// pixel). Reads past the end of the file give 255, so a file cut short ends
// in pixels of 255, filled in one go.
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
        if (in.available() == 0) {
            // The bytes have ended, and each byte past the end reads 255: a
            // run of 63 pixels of 255, again and again to the last pixel.
            std::memset(pixels + produced, 255, static_cast<std::size_t>(count - produced));
            return;
        }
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

// Why a picture was refused, if it was.
enum class Refusal { NONE, TOO_SHORT, TOO_LARGE, OVER_BUDGET };

struct Decoded {
    Bitmap* bitmap;  // null when refused
    Refusal refusal;
    std::int64_t width, height;  // as the header claims them
};

// The picture in a source of `size` bytes, or why it is refused; both the
// disk and the memory entry points come here. The header's extent is checked
// against the cap and the budget before anything is allocated.
Decoded decode_picture(ByteReader& in, std::int64_t size, PixelBudget& budget) {
    if (size < HEADER_BYTES) return {nullptr, Refusal::TOO_SHORT, 0, 0};
    in.seek(8);
    const std::int32_t xmax = in.next() + 256 * in.next();
    const std::int32_t ymax = in.next() + 256 * in.next();
    const std::int64_t width = std::int64_t{xmax} + 1;
    const std::int64_t height = std::int64_t{ymax} + 1;
    const std::int64_t count = width * height;
    if (count > PCX_MAX_PIXELS) return {nullptr, Refusal::TOO_LARGE, width, height};
    if (count > budget.total - budget.used) return {nullptr, Refusal::OVER_BUDGET, width, height};
    budget.used += count;

    auto* b = static_cast<Bitmap*>(checked_alloc(sizeof(Bitmap)));
    b->width = static_cast<std::int32_t>(width);
    b->height = static_cast<std::int32_t>(height);
    // 16 bytes of slack past the last pixel, as the effects expect.
    auto* pixels = static_cast<std::uint8_t*>(checked_alloc(static_cast<std::int32_t>(count) + 16));
    b->pixels = pixels;

    in.seek(HEADER_BYTES);
    decode_runs(in, pixels, static_cast<std::int32_t>(count));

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
        std::memcpy(&word, rgb + std::ptrdiff_t{3} * i, 4);
        b->palette[i] = (word << 6) & 0x3f3f3f00u;
    }
    std::memcpy(b->basePalette, b->palette, 1024);
    b->depth = DEPTH_CLUT;
    return {b, Refusal::NONE, width, height};
}

}  // namespace

Bitmap* pcx_load(const char* path) {
    PixelBudget one{PCX_MAX_PIXELS};
    return pcx_load(path, one);
}

Bitmap* pcx_load(const char* path, PixelBudget& budget) {
    std::int64_t size;
    const OpenFile file = open_regular_file(path, size);
    ByteReader in(ByteSource{file.fd(), {}});
    const Decoded d = decode_picture(in, size, budget);
    if (d.refusal == Refusal::NONE) return d.bitmap;

    const std::string name = path;
    const std::string extent = std::to_string(d.width) + "x" + std::to_string(d.height);
    switch (d.refusal) {
        case Refusal::TOO_SHORT:
            fail("Not a picture: " + name + " is too short to be one (" + std::to_string(size) + " bytes)");
        case Refusal::TOO_LARGE:
            fail("Picture too large: " + name + " is " + extent + ", more than " + std::to_string(PCX_MAX_PIXELS) +
                 " pixels");
        case Refusal::OVER_BUDGET:
            fail("Pictures too large together: " + name + " (" + extent + ") takes them past " +
                 std::to_string(budget.total) + " pixels");
        case Refusal::NONE:
            break;
    }
    std::abort();  // NONE returned above
}

Bitmap* pcx_decode(std::span<const std::uint8_t> file, PixelBudget& budget) {
    ByteReader in(ByteSource{-1, file});
    return decode_picture(in, static_cast<std::int64_t>(file.size()), budget).bitmap;
}

FileBlob* load_file(const char* path) {
    std::int64_t size;
    const OpenFile file = open_regular_file(path, size);
    if (size > 0x7fffffff) fail(std::string("File too large: ") + path);
    auto* blob = static_cast<FileBlob*>(checked_alloc(sizeof(FileBlob)));
    blob->data = static_cast<std::uint8_t*>(checked_alloc(size > 0 ? static_cast<std::int32_t>(size) : 1));
    ByteSource source{file.fd(), {}};
    std::int64_t got = 0;
    while (got < size) {
        const std::size_t n = source.pull(blob->data + got, static_cast<std::size_t>(size - got));
        if (n == 0) break;
        got += static_cast<std::int64_t>(n);
    }
    blob->size = static_cast<std::int32_t>(got);
    return blob;
}

void free_file(FileBlob* blob) {
    std::free(blob->data);
    std::free(blob);
}
