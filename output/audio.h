// The sound track: sound/sound.raw played as 44100 Hz signed 16-bit mono,
// each byte four samples, looping. Nothing happens while the sound is
// disabled: no file is read, no device opened, no pause or unpause requested.
#pragma once
#include <cstdint>

// "-nosound": set before audio_open, for the whole run.
void audio_set_disabled(bool disabled);

// Reads the sound file (a missing one ends the run with
// "File not found:sound/sound.raw") and opens the device, paused. A device
// that cannot be opened is not an error: the demo runs silent.
void audio_open();
void audio_start();  // unpause: the sound starts at its first byte
void audio_stop();   // pause

// SDL's callback, on its audio thread: fills len bytes of stream with the
// next samples (see sound_expand in output/sound_stream.h).
void audio_callback(void* userdata, std::uint8_t* stream, int len);
