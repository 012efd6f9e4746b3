// Test inputs for the output tests and the test player: a frame, a border and
// a sound file whose every pixel or byte can be told apart after conversion,
// and a small PCX picture.
#pragma once
#include <cstdint>
#include <string>

// Frame pixel i (0..20479) as an 18-bit word whose RGB565 form is unique to
// i: i's low 6 bits in green, the next 5 in red, the top 4 in blue. The bits
// the conversion drops (red and blue bit 0, the fourth field) carry noise, so
// a conversion that kept them would show.
constexpr std::uint32_t test_frame_word(std::int32_t i) {
    const auto u = static_cast<std::uint32_t>(i);
    const std::uint32_t green = u & 63;
    const std::uint32_t red = (((u >> 6) & 31) << 1) | (u & 1);
    const std::uint32_t blue = (((u >> 11) & 31) << 1) | ((u >> 1) & 1);
    const std::uint32_t fourth = (u * 7) & 63;
    return fourth | red << 8 | green << 16 | blue << 24;
}

// The RGB565 value test_frame_word(i) must show as.
constexpr std::uint16_t test_frame_565(std::int32_t i) {
    const auto u = static_cast<std::uint32_t>(i);
    return static_cast<std::uint16_t>(((u >> 6) & 31) << 11 | (u & 63) << 5 | ((u >> 11) & 31));
}

// Border pixel i (0..63999) as its four file bytes (ignored, red, green,
// blue), again unique after conversion: i's low 5 bits in red, the next 6 in
// green, the top 5 in blue, with noise in the bits the conversion drops.
inline void test_border_pixel(std::int32_t i, std::uint8_t out[4]) {
    const auto u = static_cast<std::uint32_t>(i);
    out[0] = static_cast<std::uint8_t>(u * 13);
    out[1] = static_cast<std::uint8_t>((u & 31) << 3 | (u & 7));
    out[2] = static_cast<std::uint8_t>(((u >> 5) & 63) << 2 | (u & 3));
    out[3] = static_cast<std::uint8_t>(((u >> 11) & 31) << 3 | ((u >> 2) & 7));
}

constexpr std::uint16_t test_border_565(std::int32_t i) {
    const auto u = static_cast<std::uint32_t>(i);
    return static_cast<std::uint16_t>((u & 31) << 11 | ((u >> 5) & 63) << 5 | ((u >> 11) & 31));
}

// The first bytes of border.chk: pixels 0.. while they fit.
inline std::string test_border_file(std::int32_t bytes) {
    std::string s(static_cast<std::size_t>(bytes), '\0');
    for (std::int32_t i = 0; 4 * i + 3 < bytes; ++i) {
        test_border_pixel(i, reinterpret_cast<std::uint8_t*>(s.data()) + 4 * i);
    }
    return s;
}

// Sound byte i: never 0 in the first 256 bytes, so the start of the track
// stands out from the silence a paused device writes; every byte value occurs.
constexpr std::uint8_t test_sound_byte(std::int32_t i) {
    const std::int32_t b = (i * 37 + 11) % 256;
    return static_cast<std::uint8_t>(b == 0 && i < 256 ? 1 : b);
}

inline std::string test_sound_file(std::int32_t bytes) {
    std::string s(static_cast<std::size_t>(bytes), '\0');
    for (std::int32_t i = 0; i < bytes; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(test_sound_byte(i));
    return s;
}

// An uncompressed 8-bit PCX picture of the given size with a grey palette.
inline std::string test_pcx(std::int32_t width, std::int32_t height) {
    std::string s(128, '\0');
    s[0] = 10;
    s[1] = 5;
    s[2] = 1;
    s[3] = 8;
    s[8] = static_cast<char>((width - 1) & 0xff);
    s[9] = static_cast<char>((width - 1) >> 8);
    s[10] = static_cast<char>((height - 1) & 0xff);
    s[11] = static_cast<char>((height - 1) >> 8);
    s[65] = 1;
    s[66] = static_cast<char>(width & 0xff);
    s[67] = static_cast<char>(width >> 8);
    for (std::int32_t i = 0; i < width * height; ++i) {
        const auto v = static_cast<char>(i % 0xc0);  // below 0xc0: a literal byte
        s += v;
    }
    s += '\x0c';
    for (int c = 0; c < 256; ++c) s += std::string(3, static_cast<char>(c));
    return s;
}
