// The show loop: start-up in a fixed order, one frame after another until
// 185 s of demo time or a quit, and the shutdown with the report. It is the
// same for every program; what differs is the backend under it (a screen and
// a sound device, or memory and a fixed clock) and the scene it plays.
#pragma once
#include <cstdint>

#include "runtime/clock.h"
#include "runtime/demo_state.h"

// How a program shows the show: time, keys, the picture and the sound. A
// backend knows how to show a frame, never what the show is.
class ShowBackend {
public:
    virtual ~ShowBackend() = default;

    // Milliseconds of the clock the demo time is read from; wraps at 2^32
    // and may start anywhere. Read from open_video on, which starts the
    // timer where the device needs starting.
    virtual std::uint32_t ticks_ms() = 0;
    // Start-up: the screen with the border drawn once.
    virtual void open_video() = 0;
    // Start-up: the sound track read and its device opened, paused.
    virtual void open_audio() = 0;
    // The sound starts (at its first byte) or pauses.
    virtual void start_audio() = 0;
    virtual void stop_audio() = 0;
    // Shows one frame: 160x128 18-bit words, drawn at demo time t (us).
    virtual void present(const std::uint32_t* words, std::int32_t t) = 0;
    // At most one event: INPUT_NONE, INPUT_QUIT or INPUT_SKIP.
    virtual int poll_input() = 0;
    // Sleeps, for frame pacing.
    virtual void sleep_ms(std::uint32_t ms) = 0;
    // Gives the devices back; after the run and on a fatal error.
    virtual void close() = 0;
};

// What is shown: the loop's steps that touch the pictures and the timeline.
struct ShowScene {
    void (*load)();                   // start-up: work bitmaps, then every picture the timeline names
    void (*walk)(std::int32_t t);     // each frame: the timeline at demo time t (us)
    const std::uint32_t* (*frame)();  // each frame: the 160x128 words to present
    void (*release)();                // shutdown: every bitmap destroyed
};

struct ShowConfig {
    // The loop ends at the first frame whose demo time is past this (us).
    std::int32_t lastUs = DEMO_LAST_US;
    // At most this many frames per second, sleeping until each is due; 0
    // runs free, a frame as soon as the last one is shown.
    std::int32_t fps = 0;
    // The closing report (show_report) on standard output.
    bool report = true;
    // The clock the timing rows are measured with; null takes the backend's
    // ticks. The recorder, on a fixed clock, times its steps on the wall.
    TickSource timingClock = nullptr;
};

struct ShowResult {
    std::int32_t frames;   // frames presented
    std::int32_t finalUs;  // the demo time reached, skipped seconds included
};

// Plays the scene on the backend: show_start, show_frame until it says the
// run is over, show_end. A fatal error on the way pauses the sound and closes
// the devices before its line is printed.
ShowResult show_run(ShowBackend& backend, const ShowScene& scene, const ShowConfig& config);

// The same run a frame at a time, for hosts that call back once per frame
// (a browser's animation frames). One run at a time per process.
struct ShowRun {
    ShowBackend* backend;
    const ShowScene* scene;
    ShowConfig config;
    std::uint32_t startTicks;      // the demo clock's reference
    std::int32_t timelineOrigin;   // demo time is the clock minus this; a skip lowers it
    std::uint32_t paceStart;       // ticks at which pacing counts frames from
    std::int32_t frameCount;
    int input;                     // the last poll's result
};

// Start-up: video, the backend's clock taken as the reference, audio
// (paused), the scene's pictures, the sound started, the timeline origin
// taken, a first poll.
ShowRun show_start(ShowBackend& backend, const ShowScene& scene, const ShowConfig& config);

// One frame: the end test, the demo time (a second reading), a skip polled on
// the previous frame (it moves the origin back a second after this frame's
// time was taken), the walk, the presentation timed as "Refresh", one poll,
// and the pacing sleep. False, with nothing drawn, once the run is over: the
// last poll gave INPUT_QUIT or the demo time is past config.lastUs.
bool show_frame(ShowRun& run);

// Shutdown: the demo time reached, the sound paused, the pictures released,
// the devices closed; then, with config.report, the report.
ShowResult show_end(ShowRun& run);

// The closing report: "<frames> Frames rendered in <seconds> secs.", the
// frame rate over the demo time reached, and the timing report.
void show_report(const ShowResult& result);
