#include "tools/assets/music.h"
namespace gen {
std::vector<std::int8_t> make_music() { return std::vector<std::int8_t>(SOUND_LENGTH, 0); }
}
