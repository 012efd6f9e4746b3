// PCX encoding of a generated picture.
#include "tools/assets/pcx_writer.h"

namespace gen {
namespace {

void put16(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t v) {
    out[at] = static_cast<std::uint8_t>(v & 0xff);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xff);
}

}  // namespace

std::vector<std::uint8_t> encode_pcx(const Picture& p) {
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version: 256-colour palette at the end
    out[2] = 1;   // run-length encoding
    out[3] = 8;   // bits per pixel and plane
    put16(out, 8, p.width - 1);
    put16(out, 10, p.height - 1);
    put16(out, 12, 72);  // resolution, dots per inch
    put16(out, 14, 72);
    out[65] = 1;  // planes
    put16(out, 66, p.width);  // bytes per scan line
    put16(out, 68, 1);        // palette holds colours

    for (std::int32_t y = 0; y < p.height; ++y) {
        const std::uint8_t* row = p.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width);
        std::int32_t x = 0;
        while (x < p.width) {
            const std::uint8_t v = row[x];
            std::int32_t n = 1;
            while (x + n < p.width && n < 63 && row[x + n] == v) ++n;
            // Single bytes below 0xC0 stand for themselves; anything else
            // needs a run code.
            if (n > 1 || v >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | n));
            out.push_back(v);
            x += n;
        }
    }

    out.push_back(12);
    for (const Rgb& c : p.palette) {
        out.push_back(widen6(c.r));
        out.push_back(widen6(c.g));
        out.push_back(widen6(c.b));
    }
    return out;
}

}  // namespace gen
