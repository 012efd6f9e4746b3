// Minimal sound until the real output lands: silence.
#include "output/audio.h"

#include <cstring>

void audio_open() {}
void audio_start() {}
void audio_stop() {}
void audio_callback(void*, std::uint8_t* stream, int len) { std::memset(stream, 0, static_cast<std::size_t>(len)); }
