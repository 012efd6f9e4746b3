// 64-bit FNV-1a (offset basis 0xcbf29ce484222325, prime 0x100000001b3): the
// frame hashes that the recorder prints and the golden table and the browser
// check compare.
#pragma once
#include <cstdint>
#include <span>

constexpr std::uint64_t FNV1A_BASIS = 0xcbf29ce484222325ull;

constexpr std::uint64_t fnv1a_bytes(std::span<const std::uint8_t> bytes, std::uint64_t h = FNV1A_BASIS) {
    for (const std::uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

// The words taken as little-endian bytes, whatever the machine's order.
constexpr std::uint64_t fnv1a_words(std::span<const std::uint32_t> words, std::uint64_t h = FNV1A_BASIS) {
    for (const std::uint32_t w : words) {
        for (int i = 0; i < 4; ++i) h = (h ^ ((w >> (8 * i)) & 0xff)) * 0x100000001b3ull;
    }
    return h;
}
