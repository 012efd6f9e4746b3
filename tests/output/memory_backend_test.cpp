// The fixed-clock backend under the show loop: frame k at k*1000/fps whole
// milliseconds, Space at set demo times with the loop's skip rule, and the
// screen drawn as a 640x400 display shows it.
#include "output/memory_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "tests/output/patterns.h"
#include "tests/support/child.h"

namespace {

std::vector<std::int32_t> times;  // demo time of each walk, in us
std::array<std::uint32_t, FRAME_WORDS> words;

const ShowScene RECORDING = {
    [] { times.clear(); },
    [](std::int32_t t) { times.push_back(t); },
    [] { return static_cast<const std::uint32_t*>(words.data()); },
    [] {},
};

ShowResult play(MemoryBackend& backend, std::int32_t lastUs) {
    ShowConfig config;
    config.lastUs = lastUs;
    config.report = false;
    return show_run(backend, RECORDING, config);
}

TEST(MemoryBackend, FramesFallOnWholeMillisecondsOfTheFrameRate) {
    MemoryBackend b(30, {}, false);
    const ShowResult r = play(b, 200000 - 1);
    EXPECT_EQ(times, (std::vector<std::int32_t>{0, 33000, 66000, 100000, 133000, 166000}));
    EXPECT_EQ(r.frames, 6);
    EXPECT_EQ(r.finalUs, 200000);  // the time of the first frame not drawn
    EXPECT_EQ(b.frames(), 6);
}

TEST(MemoryBackend, SpaceAtADemoTimeMovesTheFrameAfterNextOn) {
    // At 10 fps: a press at 0.25 s is seen after the frame at 0.3 s; the next
    // frame is still at 0.4 s, the one after at 1.5 s. Two presses at 1.6 s
    // are seen on two polls in a row.
    const std::vector<std::int32_t> skips = {250, 1600, 1600};
    MemoryBackend b(10, skips, false);
    play(b, 4000000 - 1);
    EXPECT_EQ(std::vector<std::int32_t>(times.begin(), times.begin() + 10),
              (std::vector<std::int32_t>{0, 100000, 200000, 300000, 400000, 1500000, 1600000, 1700000, 2800000,
                                         3900000}));
}

TEST(MemoryBackend, TheScreenHoldsTheBorderAndTheLastFrame) {
    char home[4096];
    ASSERT_NE(getcwd(home, sizeof home), nullptr);
    const std::string dir = fresh_dir("memory_screen");
    write_file(dir + "/gfx/border.chk", test_border_file(BORDER_BYTES));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (std::int32_t i = 0; i < FRAME_WORDS; ++i) words[i] = test_frame_word(i);
    MemoryBackend b(10, {}, true);
    play(b, 500000);
    ASSERT_EQ(chdir(home), 0);

    const auto& screen = b.screen();
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint16_t expected = y >= 72 && y < 328 ? test_frame_565((y - 72) / 2 * 160 + x / 4)
                                                              : test_border_565(y / 2 * 320 + x / 2);
            ASSERT_EQ(screen[y * 640 + x], expected) << x << "," << y;
        }
    }
}

}  // namespace
