// sixbit in a web page: the show loop on the browser's backend, started and
// controlled by the page (index.html) and stepped from the browser's
// animation frames.
//
// Every run, from the page's start or from a seek, plays the show from 0 on
// the recorder's fixed clock up to the moment asked for, drawing only the
// last frame of each step, and then goes on on the browser's clock (or, for
// ?at, keeps that frame). The page starts each run from the module's memory
// as it was before the first one (index.html), so a run is the show of a
// fresh page whatever ran before it.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "output/screen.h"
#include "runtime/demo_state.h"
#include "runtime/show.h"
#include "script/flight.h"
#include "script/timeline.h"
#include "tools/common/cli.h"
#include "web/web_backend.h"

namespace {

// Times are demo times of the show, up to its end at 185 s.
constexpr std::int32_t SHOW_END_MS = (DEMO_LAST_US + 1) / 1000;

// The page's query: ?nosound, ?at=S (the frame at S seconds, kept), ?t=S
// (playing from S seconds), &fps=N (the fixed clock of ?at, ?t and seeks),
// &flight (the 3D flight over fire shown, as the player's -flight), &hashes
// (every frame's hash line, as sixbit-record --hashes) and &present=all
// (every frame on the fixed clock drawn, for measuring). Values follow the
// recorder's rules: seconds from 0 to 185 with at most three decimals, whole
// frames per second from 1 to 1000; any other value is refused with a
// message on the page. Unknown names are ignored.
struct PageOptions {
    bool sound = true;
    bool still = false;      // ?at
    std::int32_t ms = 0;     // the moment of ?at or ?t
    std::int32_t fps = 60;
    bool hashes = false;
    bool presentAll = false;
    bool flight = false;     // ?flight: the 3D flight over fire shown, as the player's -flight
};

// The query ("?a=1&b", the "?" optional) into options; false with the
// page's message in error.
bool parse_page_options(std::string_view query, PageOptions& options, std::string& error) {
    if (!query.empty() && query[0] == '?') query.remove_prefix(1);
    bool hasAt = false, hasT = false;
    std::int32_t atMs = 0, tMs = 0;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        const std::string_view name = pair.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        const auto bad = [&](const char* expected) {
            error = "?" + std::string(pair) + ": expected " + expected;
            return false;
        };
        if (name == "nosound") {
            options.sound = false;
        } else if (name == "hashes") {
            options.hashes = true;
        } else if (name == "flight") {
            options.flight = true;
        } else if (name == "at" || name == "t") {
            std::int32_t& ms = name == "at" ? atMs : tMs;
            if (!parse_seconds(value, SHOW_END_MS, ms)) return bad("seconds from 0 to 185, at most three decimals");
            (name == "at" ? hasAt : hasT) = true;
        } else if (name == "fps") {
            if (!parse_whole(value, 1, 1000, options.fps)) return bad("a whole number of frames per second from 1 to 1000");
        } else if (name == "present") {
            if (value != "all") return bad("all");
            options.presentAll = true;
        }
    }
    if (hasAt && hasT) {
        error = "?at and ?t: a still or a moment to play from, not both";
        return false;
    }
    options.still = hasAt;
    options.ms = hasAt ? atMs : tMs;
    if (options.still) options.sound = false;
    return true;
}

// Wall-clock time spent on the fixed clock before a run reaches its moment
// in one animation frame: the page stays responsive (its seek bar moves) and
// pays an animation frame's wait about once every this many milliseconds.
constexpr double REPLAY_STEP_MS = 100;

// Where the run is: replaying on the fixed clock, playing on the browser's,
// or over.
enum class Stage { NONE = 0, REPLAY = 1, PLAY = 2, OVER = 3 };

PageOptions options;
std::string optionsError;
// One show per page, as one per process for the player.
std::optional<WebBackend> backend;
ShowRun run;
Stage stage = Stage::NONE;
bool paused = false;
std::int32_t targetUs = 0;  // the replay goes up to the first frame at or after this demo time
double runStartMs = 0;      // the browser's time at the run's start
double replayMs = 0;        // time spent replaying, start-up included

double now_ms() { return emscripten_get_now(); }
std::uint32_t wall_ms() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now_ms())); }

// A fatal error closes the devices, prints its line and exits, which in a
// page leaves the animation frames running: they stop here.
bool stopped_by_fatal_error() {
    if (!backend->closed()) return false;
    emscripten_cancel_main_loop();
    stage = Stage::OVER;
    return true;
}

void finish() {
    emscripten_cancel_main_loop();
    show_end(run);
    stage = Stage::OVER;
}

// The run has reached its moment (drawn) or the show's end (not drawn) on
// the fixed clock.
void land(bool drawn) {
    const std::int32_t frame = run.frameCount - 1, ms = backend->last_time_us() / 1000;
    const char* last = drawn ? "" : ", the show's last";
    std::printf("Replay: %d frames in %.1f ms (%.1f ms since the run began)\n", static_cast<int>(run.frameCount),
                replayMs, now_ms() - runStartMs);
    if (options.still) {
        finish();
        std::printf("Still: frame %d at %d ms%s\n", static_cast<int>(frame), static_cast<int>(ms), last);
    } else {
        std::printf("Seek: frame %d at %d ms%s\n", static_cast<int>(frame), static_cast<int>(ms), last);
        if (drawn) {
            backend->follow_wall(paused);
            stage = Stage::PLAY;
        } else {
            finish();
        }
    }
    std::fflush(stdout);
}

void replay_step() {
    const double began = now_ms();
    bool drawn = true;
    bool there = false;
    do {
        drawn = show_frame(run);
        there = !drawn || backend->last_time_us() >= targetUs;
    } while (!there && now_ms() - began < REPLAY_STEP_MS);
    if (backend->closed()) return;  // a fatal error on the way
    backend->flush();
    replayMs += now_ms() - began;
    if (there) land(drawn);
}

void play_step() {
    // Paused, the show waits between two frames; Escape ends it there.
    if (paused) {
        if (!backend->take_quit()) return;
        run.input = INPUT_QUIT;
    }
    if (!show_frame(run)) finish();
}

void step() {
    if (stopped_by_fatal_error()) return;
    if (stage == Stage::REPLAY) {
        replay_step();
    } else if (stage == Stage::PLAY) {
        play_step();
    }
}

}  // namespace

extern "C" {

// Reads the page's query: null when it is good, else the message to show.
EMSCRIPTEN_KEEPALIVE const char* web_open(const char* query) {
    options = PageOptions{};
    if (parse_page_options(query, options, optionsError)) return nullptr;
    return optionsError.c_str();
}

// What the query asked for, for the page: sound, a still, the moment (ms).
EMSCRIPTEN_KEEPALIVE int web_option_sound() { return options.sound; }
EMSCRIPTEN_KEEPALIVE int web_option_still() { return options.still; }
EMSCRIPTEN_KEEPALIVE int web_option_ms() { return options.ms; }

// The largest scale at which the 640x400 picture fits width x height device
// pixels.
EMSCRIPTEN_KEEPALIVE int web_fit_scale(int width, int height) { return fit_scale(width, height); }

// Starts the show at the given scale: played on the fixed clock up to the
// first frame at or after atMs, then on the browser's clock (or kept, for
// ?at), paused there when asked. The report follows on the console at the
// end, by time or by Escape. One run per page: the page starts another one
// from the memory of before the first (web_stop first).
EMSCRIPTEN_KEEPALIVE void web_run(int scale, int atMs, int pausedAtStart) {
    runStartMs = now_ms();
    script_install();
    paused = pausedAtStart != 0;
    targetUs = std::clamp(atMs, 0, SHOW_END_MS) * 1000;
    backend.emplace(WebOptions{scale, options.fps, options.sound, !options.still, options.hashes, options.presentAll});
    ShowConfig config;  // no pacing: the animation frames pace the show
    // The timing rows on the wall clock, the fixed one's as the recorder's.
    config.timingClock = wall_ms;
    run = show_start(*backend, options.flight ? FLIGHT_SCENE : TIMELINE_SCENE, config);
    replayMs = now_ms() - runStartMs;
    stage = Stage::REPLAY;
    emscripten_set_main_loop(step, 0, false);
}

// Ends the run without a report, before the page starts another one.
EMSCRIPTEN_KEEPALIVE void web_stop() {
    emscripten_cancel_main_loop();
    if (backend) backend->close();
    stage = Stage::OVER;
}

// Pauses (1) or resumes (0): the show's clock and the sound stop together.
EMSCRIPTEN_KEEPALIVE void web_pause(int pause) {
    paused = pause != 0;
    if (backend && stage != Stage::OVER) backend->pause(paused);
}

// The canvas at another scale while the show runs (the window or
// fullscreen changed).
EMSCRIPTEN_KEEPALIVE void web_rescale(int scale) {
    if (backend && stage != Stage::OVER) backend->rescale(scale);
}

// 0 before the first run, 1 replaying, 2 playing (or paused), 3 over.
EMSCRIPTEN_KEEPALIVE int web_stage() { return static_cast<int>(stage); }

// The demo time of the last frame drawn, in ms.
EMSCRIPTEN_KEEPALIVE int web_time_ms() { return backend ? backend->last_time_us() / 1000 : 0; }

}  // extern "C"
