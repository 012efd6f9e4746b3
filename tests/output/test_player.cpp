// The player for the output device tests: the real player (options, SDL
// backend, show loop, the script's timing rows) with a one-entry timeline
// that paints the test frame into slot 196 every frame.
// It needs gfx/01.pcx (the entry's source picture, preloaded), gfx/border.chk
// and, unless run with -nosound, sound/sound.raw in its working folder.
//
// Environment, all optional:
//   OUTPUT_TEST_QUIT_FRAMES=n       push Escape on the n-th render
//   OUTPUT_TEST_QUIT_FILE=path      push Escape once path holds
//   OUTPUT_TEST_QUIT_BYTES=n          at least n bytes
//   OUTPUT_TEST_READY_FILE=path     create path on the 5th render, when
//                                   earlier frames are surely on screen
#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "bitmap/bitmap.h"
#include "bitmap/slots.h"
#include "output/screen.h"
#include "player/player.h"
#include "runtime/scheduler.h"
#include "script/timeline.h"
#include "tests/output/patterns.h"
#include "tests/support/sdl_keys.h"

namespace {

long quitFrames = -1;
const char* quitFile = nullptr;
long long quitBytes = 0;
const char* readyFile = nullptr;
long renders = 0;

EffectState pattern_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }

void pattern_render(EffectState, Bitmap* src1, Bitmap*, Bitmap* dst, std::int32_t, std::int32_t) {
    // The picture must have been preloaded from the test folder.
    if (!src1 || src1->depth != DEPTH_CLUT) std::abort();
    std::uint32_t* words = dst->words();
    for (std::int32_t i = 0; i < FRAME_WORDS; ++i) words[i] = test_frame_word(i);

    ++renders;
    if (renders == quitFrames) push_key(SDLK_ESCAPE);
    if (readyFile && renders == 5) {
        if (std::FILE* f = std::fopen(readyFile, "w")) std::fclose(f);
    }
    struct stat st;
    if (quitFile && stat(quitFile, &st) == 0 && st.st_size >= quitBytes) {
        push_key(SDLK_ESCAPE);
        quitFile = nullptr;
    }
}

void pattern_deinit(EffectState) {}

TrackEntry patternTrack[] = {
    {0, 0, 190000000, pattern_init, pattern_render, pattern_deinit, 0, SLOT_NONE, SLOT_SCREEN, nullptr, {}},
    {TRACK_END, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, {}},
};
Track patternList[] = {patternTrack, nullptr};

}  // namespace

int main(int argc, char** argv) {
    if (const char* v = std::getenv("OUTPUT_TEST_QUIT_FRAMES")) quitFrames = std::atol(v);
    quitFile = std::getenv("OUTPUT_TEST_QUIT_FILE");
    if (const char* v = std::getenv("OUTPUT_TEST_QUIT_BYTES")) quitBytes = std::atoll(v);
    readyFile = std::getenv("OUTPUT_TEST_READY_FILE");
    script_install();  // the report's rows, as the player has them
    trackList = patternList;
    return player_main(argc, argv);
}
