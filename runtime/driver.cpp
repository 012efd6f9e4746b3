// Start-up in a fixed order, the frame loop until 185 s of demo time or
// Escape, and the shutdown with the frame count and the timing report.
#include "runtime/driver.h"

#include <cstdio>
#include <cstring>

#include "bitmap/assets.h"
#include "bitmap/bitmap.h"
#include "bitmap/slots.h"
#include "output/audio.h"
#include "output/platform.h"
#include "output/video.h"
#include "runtime/clock.h"
#include "runtime/demo_state.h"
#include "runtime/fatal.h"
#include "runtime/scheduler.h"
#include "runtime/timing.h"

namespace {

void shutdown_devices() {
    audio_stop();
    platform_quit();
}

}  // namespace

int demo_main(int argc, char** argv) {
    // Every argument, the program name included, compared whole and exactly.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-nosound") == 0 || std::strcmp(argv[i], "-NOSOUND") == 0) soundDisabled = 1;
    }

    clock_set_source(platform_ticks);
    clock_start();
    fatal_set_shutdown(shutdown_devices);
    video_init();
    audio_open();
    create_work_bitmaps();
    preload_assets();
    audio_start();

    // Skips lower the origin, so demo time runs ahead of the wall clock.
    std::int32_t timelineOrigin = clock_us();
    std::int32_t frameCount = 0;
    int input = poll_input();

    while (input != INPUT_QUIT) {
        if (clock_us() - timelineOrigin > DEMO_LAST_US) break;
        const std::int32_t t = clock_us() - timelineOrigin;
        demo_time_us = t;
        // Taken after t: this frame is still drawn at the old position.
        if (input == INPUT_SKIP) timelineOrigin -= SKIP_US;

        walk_timeline(t);

        timing_start();
        const Bitmap* screen = slot_get(SLOT_SCREEN);
        ++frameCount;
        present_frame(screen->words());
        timing_stop(REFRESH_KEY);

        input = poll_input();
    }

    const std::int32_t finalUs = clock_us() - timelineOrigin;
    audio_stop();
    release_all_slots();
    platform_quit();
    const float seconds = static_cast<float>(finalUs) / 1000000.0f;
    std::printf("%i Frames rendered in %f secs.\n", static_cast<int>(frameCount), seconds);
    std::printf("%f FPS\n", static_cast<float>(frameCount) / seconds);
    timing_report();
    std::fflush(stdout);
    return 0;
}
