// Reader for the demo's 8-bit run-length PCX pictures, and a whole-file loader.
#pragma once
#include <cstdint>
#include <span>

struct Bitmap;

// The most pixels one picture may have: 2048x2048, one 4 MiB allocation. The
// largest picture the show uses is 160x1729 (276,640 pixels; the widest is
// 336x640), so new art fifteen times larger still loads, while a damaged or
// hostile header (up to 65536x65536) is refused before its pixels are
// allocated, instead of taking gigabytes and minutes or the out-of-memory
// killer on a small board.
constexpr std::int64_t PCX_MAX_PIXELS = std::int64_t{1} << 22;

// The pixels a series of pictures may take together: each load adds its
// picture's pixels to `used`, and a picture that would take `used` past
// `total` is refused before its pixels are allocated.
struct PixelBudget {
    std::int64_t total;
    std::int64_t used = 0;
};

// A new CLUT bitmap with both palettes reduced to 6 bits per channel. Reads
// past the end of the file give 255. Ends the run with one line naming the
// file when the file does not exist ("File not found:<path>"), is not a
// regular file (refused before it is opened, so a FIFO cannot hang the run),
// cannot be read, is shorter than a PCX header, or claims more pixels than
// PCX_MAX_PIXELS or than the budget has left.
Bitmap* pcx_load(const char* path);
Bitmap* pcx_load(const char* path, PixelBudget& budget);

// The picture file held in `file`, decoded by the same code as pcx_load
// decodes a file on disk; null, and nothing taken from the budget, where
// pcx_load would refuse it (shorter than a PCX header, more pixels than
// PCX_MAX_PIXELS or than the budget has left). Never ends the run: for callers
// that go on after a bad picture, as the fuzz target does.
Bitmap* pcx_decode(std::span<const std::uint8_t> file, PixelBudget& budget);

struct FileBlob {
    std::uint8_t* data;
    std::int32_t size;
};
// The whole file in one read; a file that is missing, not a regular file or
// unreadable ends the run as it does for pcx_load.
FileBlob* load_file(const char* path);
void free_file(FileBlob* blob);
