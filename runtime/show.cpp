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
        startTicks += static_cast<std::uint32_t>(-ahead);
    }
}

// Demo clock readings: the backend's ticks since the run's start, in
// microseconds, wrapping in 32 bits.
std::int32_t now_us(const ShowRun& run) {
    return static_cast<std::int32_t>((run.backend->ticks_ms() - run.startTicks) * 1000u);
}

}  // namespace

ShowRun show_start(ShowBackend& backend, const ShowScene& scene, const ShowConfig& config) {
    activeBackend = &backend;
    fatal_set_shutdown(shutdown_devices);
    fatal_set_demo_time(0);  // what a fatal error reports until the first frame

    ShowRun run{&backend, &scene, config, 0, 0, 0, 0, INPUT_NONE};
    backend.open_video();
    // The clocks' references, read once the backend's timer runs: SDL's ticks
    // count from SDL_Init, which opening the video does, and a reading before
    // it comes from another base.
    clock_set_source(config.timingClock ? config.timingClock : backend_ticks);
    clock_start();
    run.startTicks = backend.ticks_ms();

    backend.open_audio();
    scene.load();
    backend.start_audio();

    // Skips lower the origin, so demo time runs ahead of the wall clock.
    run.timelineOrigin = now_us(run);
    run.paceStart = backend.ticks_ms();
    run.input = backend.poll_input();
    return run;
}

bool show_frame(ShowRun& run) {
    ShowBackend& backend = *run.backend;
    if (run.input == INPUT_QUIT) return false;
    if (clock_diff_us(now_us(run), run.timelineOrigin) > run.config.lastUs) return false;
    const std::int32_t t = clock_diff_us(now_us(run), run.timelineOrigin);
    fatal_set_demo_time(t);
    // Taken after t: this frame is still drawn at the old position.
    if (run.input == INPUT_SKIP) run.timelineOrigin = clock_diff_us(run.timelineOrigin, SKIP_US);

    run.scene->walk(t);

    timing_start();
    const std::uint32_t* words = run.scene->frame();
    ++run.frameCount;
    backend.present(words, t);
    timing_stop(REFRESH_KEY);

    run.input = backend.poll_input();
    if (run.config.fps > 0 && run.input != INPUT_QUIT) pace(backend, run.paceStart, run.frameCount, run.config.fps);
    return true;
}

ShowResult show_end(ShowRun& run) {
    const ShowResult result{run.frameCount, clock_diff_us(now_us(run), run.timelineOrigin)};
    run.backend->stop_audio();
    run.scene->release();
    run.backend->close();
    fatal_set_shutdown(nullptr);
    clock_set_source(nullptr);
    activeBackend = nullptr;

    if (run.config.report) show_report(result);
    return result;
}

ShowResult show_run(ShowBackend& backend, const ShowScene& scene, const ShowConfig& config) {
    ShowRun run = show_start(backend, scene, config);
    while (show_frame(run)) {
    }
    return show_end(run);
}

void show_report(const ShowResult& result) {
    const float seconds = static_cast<float>(result.finalUs) / 1000000.0f;
    std::printf("%i Frames rendered in %f secs.\n", static_cast<int>(result.frames), seconds);
    std::printf("%f FPS\n", static_cast<float>(result.frames) / seconds);
    timing_report();
    std::fflush(stdout);
}
