// sixbit in a web page: the show loop on the browser's backend, started by
// the page (index.html) and stepped from the browser's animation frames.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <optional>

#include "bitmap/assets.h"
#include "output/screen.h"
#include "runtime/show.h"
#include "script/flight.h"
#include "script/timeline.h"
#include "web/web_backend.h"

namespace {

// One show per page, as one per process for the player.
std::optional<WebBackend> backend;
const ShowScene* scene = &TIMELINE_SCENE;  // FLIGHT_SCENE after web_show_flight
ShowRun run;
std::int32_t stillUs = 0;  // web_still: the demo time whose frame stays shown

// Frames of the fixed clock drawn per animation frame on the way to a still:
// a fixed count, so that the page gets there after the same number of
// animation frames on any machine, however fast it draws.
constexpr int STILL_FRAMES_PER_STEP = 60;

std::uint32_t wall_ms() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now())); }

// A fatal error closes the devices, prints its line and exits, which in a
// page leaves the animation frames running: they stop here.
bool stopped_by_fatal_error() {
    if (!backend->closed()) return false;
    emscripten_cancel_main_loop();
    return true;
}

void play_step() {
    if (stopped_by_fatal_error()) return;
    if (!show_frame(run)) {
        emscripten_cancel_main_loop();
        show_end(run);
    }
}

void still_step() {
    if (stopped_by_fatal_error()) return;
    for (int i = 0; i < STILL_FRAMES_PER_STEP; ++i) {
        const bool drawn = show_frame(run);
        if (drawn && backend->last_time_us() < stillUs) continue;
        // The frame at the time asked for, or the show's last one when it
        // ended before.
        emscripten_cancel_main_loop();
        const ShowResult result = show_end(run);
        std::printf("Still: frame %d at %d ms%s\n", static_cast<int>(result.frames - 1),
                    static_cast<int>(backend->last_time_us() / 1000), drawn ? "" : ", the show's last");
        std::fflush(stdout);
        return;
    }
}

}  // namespace

extern "C" {

// The largest scale at which the 640x400 picture fits width x height device
// pixels.
EMSCRIPTEN_KEEPALIVE int web_fit_scale(int width, int height) { return fit_scale(width, height); }

// The page's ?flight, before web_play or web_still: the 3D flight over fire
// shown, as the player's -flight does.
EMSCRIPTEN_KEEPALIVE void web_show_flight() { scene = &FLIGHT_SCENE; }

// Plays the show on the browser's clock, a frame per animation frame, until
// it ends by time or by Escape; the report follows on the console.
EMSCRIPTEN_KEEPALIVE void web_play(int scale, int sound) {
    script_install();
    backend.emplace(WebOptions{scale, 0, sound != 0});
    ShowConfig config;  // no pacing: the animation frames pace the show
    run = show_start(*backend, *scene, config);
    emscripten_set_main_loop(play_step, 0, false);
}

// Plays the show silently on the recorder's fixed clock at fps frames per
// second up to the first frame at or after atMs of demo time (or to its end),
// and leaves that frame shown: the frame sixbit-record --fps fps --png-at
// writes for atMs. With hashes every frame's hash line is printed as well.
// The report's timing rows are measured on the wall clock.
EMSCRIPTEN_KEEPALIVE void web_still(int scale, int atMs, int fps, int hashes) {
    script_install();
    stillUs = atMs * 1000;
    backend.emplace(WebOptions{scale, fps, false, hashes != 0});
    ShowConfig config;
    config.timingClock = wall_ms;
    run = show_start(*backend, *scene, config);
    emscripten_set_main_loop(still_step, 0, false);
}

}  // extern "C"
