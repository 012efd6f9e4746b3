// pcx_load reads only the picture's extent from the header and assumes one
// 8-bit plane whose scan lines are exactly as long as the picture is wide.
#include "bitmap/pcx.h"

#include <cstdio>
#include <cstdlib>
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

// A read at the end of the file gives 255.
int next_byte(std::FILE* f) {
    const int c = std::getc(f);
    return c == EOF ? 255 : c;
}

}  // namespace

Bitmap* pcx_load(const char* path) {
    auto* b = static_cast<Bitmap*>(checked_alloc(sizeof(Bitmap)));
    File f(std::fopen(path, "rb"));
    if (!f) file_not_found(path);

    std::fseek(f.get(), 8, SEEK_SET);
    const std::int32_t xmax = next_byte(f.get()) + 256 * next_byte(f.get());
    const std::int32_t ymax = next_byte(f.get()) + 256 * next_byte(f.get());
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

    std::fseek(f.get(), 128, SEEK_SET);
    std::int32_t produced = 0;
    do {
        const int c = next_byte(f.get());
        if ((c & 0xC0) != 0xC0) {
            pixels[produced++] = static_cast<std::uint8_t>(c);
        } else {
            std::int32_t n = c & 0x3F;
            const int v = next_byte(f.get());
            if (n > count - produced) n = count - produced;
            for (std::int32_t i = 0; i < n; ++i) pixels[produced++] = static_cast<std::uint8_t>(v);
        }
    } while (produced < count);

    next_byte(f.get());  // palette marker, not checked
    b->palette = static_cast<std::uint32_t*>(checked_alloc(1024));
    b->basePalette = static_cast<std::uint32_t*>(checked_alloc(1024));
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t r = static_cast<std::uint32_t>(next_byte(f.get())) >> 2;
        const std::uint32_t g = static_cast<std::uint32_t>(next_byte(f.get())) >> 2;
        const std::uint32_t bl = static_cast<std::uint32_t>(next_byte(f.get())) >> 2;
        b->palette[i] = (r << 8) | (g << 16) | (bl << 24);
        b->basePalette[i] = b->palette[i];
    }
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
