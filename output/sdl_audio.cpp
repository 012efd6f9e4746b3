// The sound track on SDL 1.2: the file read once, the device opened paused,
// and the callback filling SDL's buffer through sound_expand. Nothing here
// runs while the sound is disabled.
#include <SDL.h>

#include <array>

#include "output/audio.h"
#include "output/sound_stream.h"

namespace {

bool soundDisabled = false;  // "-nosound"; read only on the main thread

// Written by audio_open before the device exists, read-only afterwards.
std::array<std::uint8_t, SOUND_BYTES> soundData;
// Its position is touched only by the callback, on SDL's audio thread, so no
// lock is needed; the main thread reaches that thread only by pausing it.
SoundCursor soundCursor{soundData, 0};

}  // namespace

void audio_set_disabled(bool disabled) { soundDisabled = disabled; }

void audio_open() {
    if (soundDisabled) return;
    sound_load(soundData);

    SDL_AudioSpec wanted{};
    wanted.freq = SOUND_RATE;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = 4096;  // frames per callback: 1024 file bytes
    wanted.callback = audio_callback;
    wanted.userdata = nullptr;
    // No obtained format: SDL converts if the device wants another. A device
    // that cannot be opened leaves the demo silent. SDL_OpenAudio starts the
    // audio subsystem itself.
    SDL_OpenAudio(&wanted, nullptr);
}

void audio_start() {
    if (!soundDisabled) SDL_PauseAudio(0);
}

void audio_stop() {
    if (!soundDisabled) SDL_PauseAudio(1);
}

void audio_callback(void*, std::uint8_t* stream, int len) { sound_expand(soundCursor, stream, len); }
