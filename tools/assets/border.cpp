#include "tools/assets/border.h"
namespace gen {
std::vector<std::uint8_t> make_border() { return std::vector<std::uint8_t>(BORDER_BYTES, 0); }
}
