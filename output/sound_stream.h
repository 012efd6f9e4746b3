// The sound track without SDL: the raw sound file in memory and the expansion
// of its bytes into 44100 Hz signed 16-bit little-endian mono samples. The
// player's audio callback and the recorder's WAV writer both fill their
// buffers with sound_expand, so they produce the same bytes.
#pragma once
#include <cstdint>
#include <span>

// sound/sound.raw: raw signed 8-bit mono at 11025 samples per second; only
// the first SOUND_BYTES are used (about 196 s), and the play position wraps
// to 0 after the last of them.
constexpr std::int32_t SOUND_BYTES = 2160860;
constexpr const char* SOUND_PATH = "sound/sound.raw";

// Output format: 44100 Hz, signed 16-bit little-endian, mono; each file byte
// is held for SAMPLES_PER_BYTE output samples (no interpolation).
constexpr std::int32_t SOUND_RATE = 44100;
constexpr std::int32_t SAMPLES_PER_BYTE = 4;

// The loaded file and the looping play position over it.
struct SoundCursor {
    std::span<const std::uint8_t, SOUND_BYTES> data;
    std::int32_t pos;  // index of the next byte to play, 0..SOUND_BYTES-1
};

// The sample a file byte plays as: the byte read as unsigned, times 256, so
// its sign bit becomes the sample's (0x7f -> 32512, 0x80 -> -32768,
// 0xff -> -256). Its low byte is always 0.
constexpr std::int16_t sample_from_byte(std::uint8_t b) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b << 8));
}

// Fills len bytes of stream with samples in the output format: for each
// whole group of four samples, the byte at cursor.pos four times, then pos
// moves on by one, wrapping at SOUND_BYTES. Every byte of the stream is
// written: when len is not a multiple of 8, the samples left over after the
// last whole group play the next byte fewer than four times (pos still moves
// past it), and an odd last byte is 0, the low byte of any sample. Never
// allocates, locks or blocks: safe on the audio thread. len <= 0 writes nothing.
void sound_expand(SoundCursor& cursor, std::uint8_t* stream, std::int32_t len);

// Reads up to SOUND_BYTES of sound/sound.raw (relative to the working
// directory) into data with one read; bytes past the end of a short file are
// set to 0 and play as silence. A file that cannot be opened ends the run with
// "File not found:sound/sound.raw".
void sound_load(std::span<std::uint8_t, SOUND_BYTES> data);
