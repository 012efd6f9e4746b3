// The frame around the picture: 320 x 200 pixels of 4 bytes (unused, red,
// green, blue) shown doubled around the 160 x 128 frame, which hides rows 36
// to 163, so only the bands above and below are ever seen.
#pragma once
#include <cstdint>
#include <vector>

namespace gen {

constexpr std::int32_t BORDER_WIDTH = 320;
constexpr std::int32_t BORDER_HEIGHT = 200;
constexpr std::size_t BORDER_BYTES = 320 * 200 * 4;

std::vector<std::uint8_t> make_border();

}  // namespace gen
