// The show loop, once for every program: the order of the start-up steps, the
// frame step with its skip and end test, and the shutdown with the report.
#include "runtime/show.h"

#include <cstdio>

#include "runtime/clock.h"
#include "runtime/fatal.h"
#include "runtime/timing.h"

namespace {

ShowBackend* activeBackend = nullptr;  // the one a fatal error shuts down

std::uint32_t backend_ticks() { return activeBackend->ticks_ms(); }

void shutdown_devices() {
    activeBackend->stop_audio();
    activeBackend->close();
}

// Sleeps until frame `frames` of a run paced at fps from startTicks is due.
// A run that fell more than a frame behind starts its schedule again from
// now instead of racing to catch up.
void pace(ShowBackend& backend, std::uint32_t& startTicks, std::int32_t frames, std::int32_t fps) {
    const std::uint32_t due = startTicks + static_cast<std::uint32_t>(std::int64_t{frames} * 1000 / fps);
    const auto ahead = static_cast<std::int32_t>(due - backend.ticks_ms());
    if (ahead > 0) {
        backend.sleep_ms(static_cast<std::uint32_t>(ahead));
    } else if (-ahead > 1000 / fps) {
        startTicks -= static_cast<std::uint32_t>(-ahead);
    }
}

}  // namespace

ShowResult show_run(ShowBackend& backend, const ShowScene& scene, const ShowConfig& config) {
    activeBackend = &backend;
    fatal_set_shutdown(shutdown_devices);
    demo_time_us = 0;  // what a fatal error reports until the first frame

    // The demo clock: the backend's ticks since here, in microseconds.
    clock_set_source(config.timingClock ? config.timingClock : backend_ticks);
    clock_start();
    const std::uint32_t startTicks = backend.ticks_ms();
    const auto now_us = [&] { return static_cast<std::int32_t>((backend.ticks_ms() - startTicks) * 1000u); };

    backend.open_video();
    backend.open_audio();
    scene.load();
    backend.start_audio();

    // Skips lower the origin, so demo time runs ahead of the wall clock.
    std::int32_t timelineOrigin = now_us();
    std::uint32_t paceStart = backend.ticks_ms();
    std::int32_t frameCount = 0;
    int input = backend.poll_input();

    while (input != INPUT_QUIT) {
        if (now_us() - timelineOrigin > config.lastUs) break;
        const std::int32_t t = now_us() - timelineOrigin;
        demo_time_us = t;
        // Taken after t: this frame is still drawn at the old position.
        if (input == INPUT_SKIP) timelineOrigin -= SKIP_US;

        scene.walk(t);

        timing_start();
        const std::uint32_t* words = scene.frame();
        ++frameCount;
        backend.present(words, t);
        timing_stop(REFRESH_KEY);

        input = backend.poll_input();
        if (config.fps > 0 && input != INPUT_QUIT) pace(backend, paceStart, frameCount, config.fps);
    }

    const std::int32_t finalUs = now_us() - timelineOrigin;
    backend.stop_audio();
    scene.release();
    backend.close();
    fatal_set_shutdown(nullptr);
    clock_set_source(nullptr);
    activeBackend = nullptr;

    const ShowResult result{frameCount, finalUs};
    if (config.report) show_report(result);
    return result;
}

void show_report(const ShowResult& result) {
    const float seconds = static_cast<float>(result.finalUs) / 1000000.0f;
    std::printf("%i Frames rendered in %f secs.\n", static_cast<int>(result.frames), seconds);
    std::printf("%f FPS\n", static_cast<float>(result.frames) / seconds);
    timing_report();
    std::fflush(stdout);
}
