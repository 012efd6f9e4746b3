// The byte-to-four-samples expansion with its looping position, and the sound
// file read.
#include "output/sound_stream.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "runtime/fatal.h"
#include "runtime/input_file.h"

namespace {

constexpr std::int32_t GROUP_BYTES = SAMPLES_PER_BYTE * 2;  // one file byte's samples

// Byte by byte in little-endian order, whatever the host's, because SDL is
// asked for AUDIO_S16LSB and a WAV file holds the same.
void put_samples(std::uint8_t* out, std::uint8_t b, std::int32_t count) {
    const auto s = static_cast<std::uint16_t>(sample_from_byte(b));
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        out[2 * i] = static_cast<std::uint8_t>(s & 0xff);
        out[2 * i + 1] = static_cast<std::uint8_t>(s >> 8);
    }
}

void advance(SoundCursor& cursor) {
    cursor.pos = cursor.pos + 1 == SOUND_BYTES ? 0 : cursor.pos + 1;
}

}  // namespace

void sound_expand(SoundCursor& cursor, std::uint8_t* stream, std::int32_t len) {
    if (len <= 0) return;
    const std::int32_t samples = len / 2;
    const std::int32_t groups = samples / SAMPLES_PER_BYTE;
    std::uint8_t* out = stream;
    for (std::int32_t g = 0; g < groups; ++g) {
        put_samples(out, cursor.data[cursor.pos], SAMPLES_PER_BYTE);
        out += GROUP_BYTES;
        advance(cursor);
    }
    // A stream that does not end on a whole group still gets every byte
    // written, so the device never plays what was left in its buffer.
    const std::int32_t rest = samples % SAMPLES_PER_BYTE;
    if (rest > 0) {
        put_samples(out, cursor.data[cursor.pos], rest);
        out += std::ptrdiff_t{2} * rest;
        advance(cursor);
    }
    if (len % 2 != 0) *out = 0;
}

void sound_load(std::span<std::uint8_t, SOUND_BYTES> data) {
    read_input_file(SOUND_PATH, data);
}
