// The SDL side in this process, on SDL's dummy drivers: the mode chosen when
// the desktop's size is unknown, the border and frame on the surface, and the
// audio device's states and callback.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "output/audio.h"
#include "output/screen.h"
#include "output/sound_stream.h"
#include "output/video.h"
#include "runtime/demo_state.h"
#include "tests/output/patterns.h"
#include "tests/output/player_run.h"
#include "tests/support/child.h"

namespace {

// Each test runs in a fresh folder of test assets on the dummy drivers and
// shuts SDL down after itself.
class SdlOutput : public ::testing::Test {
protected:
    void enter(const std::string& name, std::int32_t soundBytes) {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        home = buffer;
        const std::string dir = fresh_dir(name);
        write_test_assets(dir, true, soundBytes);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        SDL_Quit();
        audio_set_disabled(false);
        if (!home.empty()) {
            EXPECT_EQ(chdir(home.c_str()), 0);
        }
    }
    std::string home;
};

TEST_F(SdlOutput, AnUnknownDesktopSizeGives640x400WithTheBorderThenTheFrame) {
    enter("sdl_video", 0);
    video_init({});
    SDL_Surface* s = SDL_GetVideoSurface();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 640);
    ASSERT_EQ(s->h, 400);
    ASSERT_EQ(s->format->BitsPerPixel, 16);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    const auto pixel = [s](int x, int y) {
        return static_cast<const std::uint16_t*>(s->pixels)[y * (s->pitch / 2) + x];
    };
    // The border fills a 640x400 screen exactly.
    for (int y = 0; y < 400; y += 3) {
        for (int x = 0; x < 640; x += 3) ASSERT_EQ(pixel(x, y), test_border_565(y / 2 * 320 + x / 2)) << x << "," << y;
    }

    std::vector<std::uint32_t> words(FRAME_WORDS);
    for (std::int32_t i = 0; i < FRAME_WORDS; ++i) words[i] = test_frame_word(i);
    present_frame(words.data());
    // Rows 72 to 327 hold the frame; border rows 0-35 and 164-199 stay.
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; x += 5) {
            const std::uint16_t expected = y >= 72 && y < 328 ? test_frame_565((y - 72) / 2 * 160 + x / 4)
                                                              : test_border_565(y / 2 * 320 + x / 2);
            ASSERT_EQ(pixel(x, y), expected) << x << "," << y;
        }
    }
}

// What the surface holds after the border and one frame: the pure screen
// code's picture for a buffer of the surface's shape, word for word.
void expect_surface_as_drawn(SDL_Surface* s, std::int32_t scale) {
    ASSERT_EQ(s->format->BitsPerPixel, 16);
    const std::string file = test_border_file(BORDER_BYTES);
    const std::span<const std::uint8_t, BORDER_BYTES> border(reinterpret_cast<const std::uint8_t*>(file.data()),
                                                            BORDER_BYTES);
    std::vector<std::uint32_t> words(FRAME_WORDS);
    for (std::int32_t i = 0; i < FRAME_WORDS; ++i) words[i] = test_frame_word(i);
    present_frame(words.data());

    std::vector<std::uint16_t> expected(static_cast<std::size_t>(s->h) * (s->pitch / 2), 0);
    const Target16 target{expected.data(), s->w, s->h, s->pitch};
    draw_border(target, border, scale);
    draw_frame(target, words.data(), scale);
    const auto* got = static_cast<const std::uint16_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * (s->pitch / 2) + x;
            ASSERT_EQ(got[at], expected[at]) << "pixel " << x << "," << y;
        }
    }
}

TEST_F(SdlOutput, AWindowIsTheEnlargedBorderAndHoldsWhatThePureCodeDraws) {
    enter("sdl_window", 0);
    for (const std::int32_t scale : {1, 2, 3}) {
        VideoOptions options;
        options.window = true;
        options.scale = scale;
        video_init(options);
        SDL_Surface* s = SDL_GetVideoSurface();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, 640 * scale);
        EXPECT_EQ(s->h, 400 * scale);
        // A window keeps its pointer.
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
        expect_surface_as_drawn(s, scale);
        SDL_Quit();
    }
}

TEST_F(SdlOutput, FitOnADesktopOfUnknownSizeIsScaleOne) {
    enter("sdl_fit", 0);
    VideoOptions options;
    options.fit = true;
    video_init(options);
    SDL_Surface* s = SDL_GetVideoSurface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 640);
    EXPECT_EQ(s->h, 400);
    expect_surface_as_drawn(s, 1);
}

TEST_F(SdlOutput, TheDeviceOpensPausedPlaysAndPausesAndTheCallbackStartsAtTheFirstByte) {
    enter("sdl_audio", 10000);
    SDL_Init(SDL_INIT_AUDIO);
    audio_open();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
    // Paused, SDL never calls the callback, so these calls are the first.
    std::vector<std::uint8_t> stream(8192 + 3, 0xa5);
    audio_callback(nullptr, stream.data(), 8192);
    audio_callback(nullptr, stream.data() + 8192, 3);
    for (std::size_t k = 0; k < 4096; ++k) {
        const auto byte = test_sound_byte(static_cast<std::int32_t>(k / 4));
        const auto expected = static_cast<std::uint16_t>(sample_from_byte(byte));
        ASSERT_EQ(stream[2 * k] | stream[2 * k + 1] << 8, expected) << k;
    }
    EXPECT_EQ(stream[8193], test_sound_byte(1024));  // the odd call's one sample
    EXPECT_EQ(stream[8194], 0);

    audio_start();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    audio_stop();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
}

TEST_F(SdlOutput, WithSoundDisabledNothingIsReadOrOpened) {
    enter("sdl_nosound", 0);  // no sound file: reading it would end the run
    audio_set_disabled(true);
    SDL_Init(SDL_INIT_AUDIO);
    audio_open();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    audio_start();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    audio_stop();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
}

}  // namespace
