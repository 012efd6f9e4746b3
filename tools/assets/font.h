// sixbit's own 5 x 7 bitmap font (capitals, digits and punctuation) and text
// drawn with it into coverage masks, each font pixel sx wide and sy tall.
#pragma once
#include <cstdint>
#include <string_view>

#include "tools/assets/canvas.h"

namespace gen {

constexpr std::int32_t GLYPH_W = 5;
constexpr std::int32_t GLYPH_H = 7;

// Bit (4 - x) of row y is font pixel (x, y). Lower-case letters are drawn as
// capitals; characters without a glyph draw as a blank.
std::uint8_t glyph_row(char c, std::int32_t y);

// Width in pixels of a line of text: 6 font pixels per character, less the
// trailing gap.
std::int32_t text_width(std::string_view text, std::int32_t sx);

// Sets mask pixels covered by the text (value `ink`) with its top-left corner
// at (x, y); pixels outside the field are skipped.
void draw_text(Field& mask, std::int32_t x, std::int32_t y, std::string_view text, std::int32_t sx, std::int32_t sy,
               std::int32_t ink = 1);
// The same, centred on column cx.
void draw_text_centred(Field& mask, std::int32_t cx, std::int32_t y, std::string_view text, std::int32_t sx,
                       std::int32_t sy, std::int32_t ink = 1);

}  // namespace gen
