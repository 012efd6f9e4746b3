// FNV-1a against the published 64-bit test vectors, and words hashed as
// their little-endian bytes.
#include "runtime/hash.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

std::uint64_t of(std::string_view text) {
    return fnv1a_bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

TEST(Fnv1a, PublishedVectors) {
    EXPECT_EQ(of(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(of("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(of("foobar"), 0x85944171f73967e8ull);
}

TEST(Fnv1a, WordsAreTheirLittleEndianBytes) {
    const std::uint32_t words[] = {0x61626f6f, 0x00000072};
    const std::uint8_t bytes[] = {0x6f, 0x6f, 0x62, 0x61, 0x72, 0x00, 0x00, 0x00};
    EXPECT_EQ(fnv1a_words(words), fnv1a_bytes(bytes));
    static_assert(fnv1a_words({}) == FNV1A_BASIS);
}

}  // namespace
