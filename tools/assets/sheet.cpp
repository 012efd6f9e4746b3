// Contact sheet layout (pictures flowed into rows under their names) and the
// PNG writer.
#include "tools/assets/sheet.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "tools/assets/font.h"
#include "tools/assets/pcx_writer.h"

namespace gen {
namespace {

// Turns palette pictures into plain RGB images, arranges them in rows with their names underneath
// and writes the result as one PNG. Each picture is expanded, then halved, cut into columns or
// shrunk as its size demands, and only then measured. All cells are placed before the sheet is
// allocated, because its size follows from the placement. Pixels are copied and names drawn last,
// and the outcome goes back to the caller as a result with an error text rather than an exception.
struct Image {
    std::int32_t w = 0, h = 0;
    std::vector<std::uint8_t> rgb;  // 3 bytes per pixel, rows top to bottom

    // No bounds check: callers keep x and y inside the image.
    std::uint8_t* at(std::int32_t x, std::int32_t y) { return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3]; }
    const std::uint8_t* at(std::int32_t x, std::int32_t y) const {
        return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3];
    }
};

Image blank(std::int32_t w, std::int32_t h, std::uint8_t grey) {
    Image im{w, h, {}};
    im.rgb.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, grey);
    return im;
}

Image to_rgb(const Picture& p) {
    Image im = blank(p.width, p.height, 0);
    for (std::int32_t y = 0; y < p.height; ++y)
        for (std::int32_t x = 0; x < p.width; ++x) {
            const Rgb c = p.palette[p.at(x, y)];
            std::uint8_t* d = im.at(x, y);
            d[0] = widen6(c.r);
            d[1] = widen6(c.g);
            d[2] = widen6(c.b);
        }
    return im;
}

// Each k x k block averaged into one pixel.
Image reduce(const Image& src, std::int32_t k) {
    // A factor of 1 or less gives an unchanged copy.
    if (k <= 1) return src;
    // The division drops columns and rows that don't fill a block: at k = 2 a width of 161 gives
    // 80 and column 160 is lost. A side shorter than k still yields one pixel.
    Image im = blank(std::max(1, src.w / k), std::max(1, src.h / k), 0);
    for (std::int32_t y = 0; y < im.h; ++y)
        for (std::int32_t x = 0; x < im.w; ++x)
            for (int c = 0; c < 3; ++c) {
                std::int32_t sum = 0, n = 0;
                for (std::int32_t j = 0; j < k; ++j)
                    for (std::int32_t i = 0; i < k; ++i) {
                        const std::int32_t sx = x * k + i, sy = y * k + j;
                        // Blocks overrun the source only when a side is shorter than k; the
                        // average then covers just the n pixels that exist. A 3 x 8 source at k =
                        // 4 averages 12 per block, not 16.
                        if (sx < src.w && sy < src.h) {
                            sum += src.at(sx, sy)[c];
                            ++n;
                        }
                    }
                im.at(x, y)[c] = static_cast<std::uint8_t>(n ? sum / n : 0);
            }
    return im;
}

// Pixels that fall outside dst are skipped.
void blit(Image& dst, const Image& src, std::int32_t x0, std::int32_t y0) {
    for (std::int32_t y = 0; y < src.h; ++y)
        for (std::int32_t x = 0; x < src.w; ++x) {
            const std::int32_t dx = x0 + x, dy = y0 + y;
            if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
            std::memcpy(dst.at(dx, dy), src.at(x, y), 3);
        }
}

// A tall picture cut into columns of `slice` rows, side by side.
Image columns(const Image& src, std::int32_t slice) {
    constexpr std::int32_t gap = 3;
    // Rounded up so that a partial last column is kept: 832 rows in slices of 256 give 4 columns,
    // the last with 64 rows of picture over the grey fill. At a width of 128 the image becomes 4 *
    // 131 - 3 = 521 wide.
    const std::int32_t n = (src.h + slice - 1) / slice;
    Image im = blank(n * (src.w + gap) - gap, slice, 40);
    for (std::int32_t k = 0; k < n; ++k)
        for (std::int32_t y = 0; y < slice && k * slice + y < src.h; ++y)
            std::memcpy(im.at(k * (src.w + gap), y), src.at(0, k * slice + y), static_cast<std::size_t>(src.w) * 3);
    return im;
}

// Sets only the letter pixels, so the background shows between them. Only the right and bottom
// edges are clipped; x0 and y0 must not be negative.
void label(Image& dst, std::int32_t x0, std::int32_t y0, const std::string& text) {
    Field mask = make_field(text_width(text, 1), GLYPH_H);
    draw_text(mask, 0, 0, text, 1, 1);
    for (std::int32_t y = 0; y < mask.height; ++y)
        for (std::int32_t x = 0; x < mask.width; ++x) {
            if (!mask.at(x, y) || x0 + x >= dst.w || y0 + y >= dst.h) continue;
            std::uint8_t* d = dst.at(x0 + x, y0 + y);
            d[0] = 210;
            d[1] = 214;
            d[2] = 220;
        }
}

// Releases the encoder and then the file on every way out of write_png, including the return after
// a libpng error.
struct PngWrite {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWrite() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file) std::fclose(file);
    }
};

bool write_png(const std::string& path, const std::string& name, const Image& im, std::string& error) {
    PngWrite w;
    w.file = std::fopen(path.c_str(), "wb");
    if (!w.file) {
        error = "cannot write " + name + ": " + std::strerror(errno);
        return false;
    }
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (w.png) w.info = png_create_info_struct(w.png);
    if (!w.png || !w.info) {
        error = "cannot start a PNG for " + name;
        return false;
    }
    // With no handlers given, libpng reports an error by jumping back here. w is filled in before
    // this point and not changed after it, so its members are still valid for the clean-up.
    if (setjmp(png_jmpbuf(w.png))) {
        error = "cannot write " + name + " (PNG encoder failed)";
        return false;
    }
    png_init_io(w.png, w.file);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(im.w), static_cast<png_uint_32>(im.h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(w.png, 9);
    png_write_info(w.png, w.info);
    for (std::int32_t y = 0; y < im.h; ++y) png_write_row(w.png, im.at(0, y));
    png_write_end(w.png, nullptr);
    // The last bytes may still sit in the stdio buffer, so a full disk might show only at this
    // flush.
    if (std::fflush(w.file) != 0 || std::ferror(w.file)) {
        error = "cannot write " + name + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

SheetResult write_contact_sheet(const std::string& path, const std::string& name,
                                const std::vector<NamedPicture>& pictures, std::int32_t shrink) {
    constexpr std::int32_t margin = 6;
    constexpr std::int32_t labelH = GLYPH_H + 4;
    struct Cell {
        Image image;
        std::string name;
        std::int32_t w, h;
    };
    std::vector<Cell> cells;
    for (const NamedPicture& np : pictures) {
        Image im = to_rgb(np.picture);
        if (im.w > 160) im = reduce(im, 2);
        // Tested after the halving: 336 x 640 has become 168 x 320 and stays whole, while 160 x
        // 1729 is cut into 7 columns.
        if (im.h > 2 * im.w && im.h > 300) im = columns(im, 256);
        im = reduce(im, shrink);
        // Names are not shrunk, so a long one can be wider than its picture and sets the cell
        // width.
        const std::int32_t w = std::max(im.w, text_width(np.name, 1));
        const std::int32_t h = im.h + labelH;
        cells.push_back({std::move(im), np.name, w, h});
    }

    // Flow the cells into rows no wider than the limit.
    std::int32_t limit = 1600 / shrink;
    // The limit grows to hold the widest cell, so a cell at the start of a row never wraps and no
    // row is left empty.
    for (const Cell& c : cells) limit = std::max(limit, c.w + 2 * margin);
    struct Place {
        std::int32_t x, y;
    };
    std::vector<Place> places;
    std::int32_t x = margin, y = margin, rowH = 0, width = 0;
    for (const Cell& c : cells) {
        // With a limit of 1600 and cells 160 wide, nine fit: the ninth ends at 1500 with its
        // margin, and a tenth would need 1666.
        if (x + c.w + margin > limit) {
            x = margin;
            y += rowH + margin;
            rowH = 0;
        }
        places.push_back({x, y});
        x += c.w + margin;
        // x already includes the margin after the cell, so the largest x is the full sheet width.
        width = std::max(width, x);
        rowH = std::max(rowH, c.h);
    }
    const std::int32_t height = y + rowH + margin;

    Image sheet = blank(width, height, 24);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        blit(sheet, cells[i].image, places[i].x, places[i].y);
        label(sheet, places[i].x, places[i].y + cells[i].image.h + 2, cells[i].name);
    }
    // The size is reported even when writing fails.
    SheetResult result{true, {}, width, height};
    if (!write_png(path, name, sheet, result.error)) result.ok = false;
    return result;
}

}  // namespace gen
