// Our own PCX encoder: version 5, one 8-bit plane, run-length coded scan lines
// exactly as long as the picture is wide, then marker 12 and a 768-byte
// palette: the layout the demo's reader and common decoders both accept.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/assets/canvas.h"

namespace gen {

// The whole file. Runs never cross a scan line. The 6-bit palette is widened
// to 8 bits as (v << 2) | (v >> 4), so that the reader's shift by 2 gives v
// back and 63 shows as 255 elsewhere. Pictures should have an even width, as
// the format asks of its scan lines.
std::vector<std::uint8_t> encode_pcx(const Picture& p);

// A 6-bit channel widened to 8 bits as in the palette.
constexpr std::uint8_t widen6(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

}  // namespace gen
