// The sound track: sound/sound.raw played as 44100 Hz signed 16-bit mono,
// each byte four samples, looping. Nothing happens while soundDisabled is set.
#pragma once
#include <cstdint>

// Reads the sound file and opens the device, paused.
void audio_open();
void audio_start();  // unpause
void audio_stop();   // pause

// SDL's callback: fills len bytes of stream.
void audio_callback(void* userdata, std::uint8_t* stream, int len);
