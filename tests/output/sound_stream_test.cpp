// The byte-to-four-samples expansion: sample values, the looping position,
// streams of every awkward length, and the sound file read.
#include "output/sound_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "tests/output/patterns.h"
#include "tests/support/child.h"

namespace {

// Shared by both fixtures below: the expansion tests read it as the sound, the file tests have
// sound_load write it. A test must therefore not count on what an earlier one left here.
std::array<std::uint8_t, SOUND_BYTES> data;  // 2 MB: static, not on the stack

// Sample k of a little-endian 16-bit stream.
std::int16_t sample(const std::vector<std::uint8_t>& s, std::size_t k) {
    // The bytes are promoted to int before the shift, and the cast then brings the sign back:
    // 0x00, 0x80 gives 0x8000, which reads as -32768.
    return static_cast<std::int16_t>(s[2 * k] | s[2 * k + 1] << 8);
}

class SoundExpand : public ::testing::Test {
protected:
    // Refilled before each test, because the first test patches five bytes and the file tests
    // overwrite the whole array.
    void SetUp() override {
        for (std::int32_t i = 0; i < SOUND_BYTES; ++i) data[i] = test_sound_byte(i);
    }
    // A stream of len bytes with SENTINEL guard bytes after it.
    std::vector<std::uint8_t> expand(SoundCursor& c, std::int32_t len) {
        // A negative len is clamped before the conversion to size_t, which would otherwise turn it
        // into a huge size. The 0xa5 fill also covers the stream itself, so a byte left unwritten
        // shows up too.
        std::vector<std::uint8_t> s(static_cast<std::size_t>(std::max(len, 0)) + 16, 0xa5);
        sound_expand(c, s.data(), len);
        return s;
    }
};

TEST_F(SoundExpand, EachByteIsFourSamplesOfItsValueTimes256) {
    const std::uint8_t bytes[] = {0x00, 0x01, 0x7f, 0x80, 0xff};
    // The product is kept in 16 signed bits, so bytes from 0x80 up come out negative: 0x7f is
    // 32512, 0xff is 0xff00, or -256.
    const std::int16_t samples[] = {0, 256, 32512, -32768, -256};
    for (int i = 0; i < 5; ++i) data[1000 + i] = bytes[i];
    SoundCursor c{data, 1000};
    // One file byte takes 8 stream bytes, four samples of two bytes each, so five bytes fill 40
    // and s[40] is the first guard byte.
    const std::vector<std::uint8_t> s = expand(c, 5 * 8);
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(sample(s, 4 * i + k), samples[i]) << "byte " << i << " sample " << k;
    }
    EXPECT_EQ(c.pos, 1005);
    EXPECT_EQ(s[40], 0xa5);
}

TEST_F(SoundExpand, ACallbackOf8192BytesPlays1024FileBytes) {
    SoundCursor c{data, 0};
    const std::vector<std::uint8_t> s = expand(c, 8192);
    EXPECT_EQ(c.pos, 1024);
    for (std::size_t k = 0; k < 4096; ++k) {
        ASSERT_EQ(sample(s, k), sample_from_byte(test_sound_byte(static_cast<std::int32_t>(k / 4)))) << k;
    }
    // The next call goes on where this one stopped.
    const std::vector<std::uint8_t> next = expand(c, 8);
    EXPECT_EQ(sample(next, 0), sample_from_byte(test_sound_byte(1024)));
}

TEST_F(SoundExpand, ThePositionWrapsAfterTheLastByte) {
    SoundCursor c{data, SOUND_BYTES - 2};
    const std::vector<std::uint8_t> s = expand(c, 4 * 8);
    const std::int32_t order[] = {SOUND_BYTES - 2, SOUND_BYTES - 1, 0, 1};
    // Sample 4 * g + 3 is the last of each group of four, so a position that moved on too early
    // would show here.
    for (int g = 0; g < 4; ++g) EXPECT_EQ(sample(s, 4 * g + 3), sample_from_byte(data[order[g]])) << g;
    EXPECT_EQ(c.pos, 2);
}

TEST_F(SoundExpand, EveryByteOfAnyStreamLengthIsWrittenAndNoMore) {
    // len: bytes asked for; pos: where the next call starts.
    struct Case {
        std::int32_t len, pos;
    };
    // A file byte counts as used once its first sample is written, so pos is len / 2 samples
    // divided by 4, rounded up: 14 bytes are 7 samples and end at 2, 8194 are 4097 and end at
    // 1025.
    const Case cases[] = {{0, 0},  {-8, 0}, {1, 0},  {2, 1},       {7, 1},       {8, 1},
                          {9, 1},  {14, 2}, {15, 2}, {8191, 1024}, {8194, 1025}};
    for (const Case& cs : cases) {
        SoundCursor c{data, 0};
        const std::vector<std::uint8_t> s = expand(c, cs.len);
        EXPECT_EQ(c.pos, cs.pos) << "len " << cs.len;
        const std::int32_t samples = std::max(cs.len, 0) / 2;
        for (std::int32_t k = 0; k < samples; ++k)
            ASSERT_EQ(sample(s, static_cast<std::size_t>(k)), sample_from_byte(test_sound_byte(k / 4)))
                << "len " << cs.len << " sample " << k;
        // An odd length leaves one byte too small for a sample, and it must be zero: with len 7,
        // three samples fill bytes 0 to 5 and byte 6 is 0.
        if (cs.len > 0 && cs.len % 2) {
            EXPECT_EQ(s[cs.len - 1], 0) << "len " << cs.len;
        }
        // For len 0 and -8 this is the very first byte, which shows that nothing was written.
        EXPECT_EQ(s[std::max(cs.len, 0)], 0xa5) << "len " << cs.len;
    }
}

class SoundFile : public ::testing::Test {
protected:
    void enter(const std::string& name) {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        // Stored before the folder changes, so that TearDown can go back; it stays empty if getcwd
        // fails.
        home = buffer;
        ASSERT_EQ(chdir(fresh_dir(name).c_str()), 0);
    }
    void TearDown() override {
        if (!home.empty()) {
            EXPECT_EQ(chdir(home.c_str()), 0);
        }
    }
    std::string home;
};

TEST_F(SoundFile, AShortFilePlaysSilenceAfterItsEnd) {
    enter("sound_short");
    write_file("sound/sound.raw", test_sound_file(3000));
    // A nonzero fill, so that the zeros counted after byte 3000 can only come from sound_load.
    data.fill(0xaa);
    sound_load(data);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 3000), test_sound_file(3000));
    EXPECT_EQ(std::count(data.begin() + 3000, data.end(), 0), SOUND_BYTES - 3000);
}

TEST_F(SoundFile, OnlyTheFirstSoundBytesOfALongFileAreRead) {
    enter("sound_long");
    write_file("sound/sound.raw", test_sound_file(SOUND_BYTES) + std::string(100, '\x55'));
    sound_load(data);
    EXPECT_EQ(std::string(data.begin(), data.end()), test_sound_file(SOUND_BYTES));
}

TEST_F(SoundFile, AMissingFileEndsTheRun) {
    enter("sound_missing");
    // The load ends its process with status 1, so it runs in a child to keep the test program
    // alive.
    const ChildResult r = run_in_child([] { sound_load(data); });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output, "Fatal Error: File not found:sound/sound.raw at :0.000000\n");
}

// A FIFO in the file's place would hold the run in open until a writer came
// (the alarm turns that into a failure); it is refused like a picture's.
TEST_F(SoundFile, AFifoEndsTheRunSayingWhatItIs) {
    enter("sound_fifo");
    ASSERT_EQ(mkdir("sound", 0700), 0);
    ASSERT_EQ(mkfifo("sound/sound.raw", 0600), 0);
    const ChildResult r = run_in_child([] {
        alarm(60);
        sound_load(data);
    });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output, "Fatal Error: Not a regular file: sound/sound.raw is a FIFO at :0.000000\n");
}

}  // namespace
