// The driver end to end on SDL's dummy video and audio drivers, with keys
// pushed into SDL's event queue.
#include "runtime/driver.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap/slots.h"
#include "runtime/demo_state.h"
#include "runtime/fatal.h"
#include "runtime/scheduler.h"
#include "tests/support/child.h"
#include "tests/support/sdl_keys.h"

namespace {

// What the test effect does on its n-th render (1-based).
enum class Plan { EscapeOnThird, SpaceEveryFrame, FatalOnSecond };
Plan plan;
int renders = 0;

EffectState probe_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
void probe_render(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t elapsed, std::int32_t) {
    ++renders;
    std::printf("frame %d\n", static_cast<int>(elapsed));
    switch (plan) {
        case Plan::EscapeOnThird:
            if (renders == 3) push_key(SDLK_ESCAPE);
            break;
        case Plan::SpaceEveryFrame: push_key(SDLK_SPACE); break;
        case Plan::FatalOnSecond:
            if (renders == 2) fatal_error("Add combinde, wrong depth!");
            break;
    }
}
void probe_deinit(EffectState) {}

TrackEntry probeTrack[] = {
    {0, 0, 1999000000, probe_init, probe_render, probe_deinit, SLOT_NONE, SLOT_NONE, 196, nullptr, 0},
    {TRACK_END, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, 0},
};
Track probeList[] = {probeTrack, nullptr};

struct DriverRun {
    ChildResult child;
    std::vector<std::int64_t> frames;  // demo time of each rendered frame
    std::vector<std::string> tail;     // the lines after the frames
};

// Runs the driver in a child from a folder holding a blank border and a short
// sound file. Keys in `queued` are in the queue before the first poll.
DriverRun run_driver(std::vector<std::string> args, Plan p, std::vector<SDLKey> queued = {}) {
    const std::string dir = fresh_dir("driver");
    write_file(dir + "/gfx/border.chk", std::string(256000, '\0'));
    write_file(dir + "/sound/sound.raw", std::string(4096, '\0'));
    DriverRun run;
    run.child = run_in_child([&] {
        if (chdir(dir.c_str()) != 0) std::_Exit(98);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        plan = p;
        trackList = probeList;
        if (!queued.empty()) {
            SDL_Init(SDL_INIT_VIDEO);
            for (SDLKey k : queued) push_key(k);
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int status = demo_main(static_cast<int>(args.size()), argv.data());
        std::printf("soundDisabled %d\n", soundDisabled);
        std::fflush(stdout);
        std::exit(status);
    });
    std::istringstream lines(run.child.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("frame ", 0) == 0)
            run.frames.push_back(std::stoll(line.substr(6)));
        else
            run.tail.push_back(line);
    }
    return run;
}

// The report lines after the frame lines, with the figures left out.
void expect_report_shape(const std::vector<std::string>& tail, int frames) {
    ASSERT_GE(tail.size(), 10u);
    EXPECT_EQ(tail[0].rfind(std::to_string(frames) + " Frames rendered in ", 0), 0u) << tail[0];
    EXPECT_NE(tail[0].find(" secs."), std::string::npos);
    EXPECT_NE(tail[1].find(" FPS"), std::string::npos);
    EXPECT_EQ(tail[2], "Timing results (average):");
    const char* names[] = {"Refresh ", "Background zoom ", "Twirl ", "Adding with clamping ", "Zoomrotator ",
                           "Crossfade Scrollers ", "3D plane "};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tail[3 + i].rfind(names[i], 0), 0u) << tail[3 + i];
        EXPECT_EQ(tail[3 + i].substr(tail[3 + i].size() - 2), "ms");
    }
}

TEST(Driver, EscapeBeforeTheFirstFrameDrawsNothing) {
    const DriverRun r = run_driver({"sixbit", "-nosound"}, Plan::EscapeOnThird, {SDLK_ESCAPE});
    EXPECT_EQ(r.child.exitStatus, 0);
    EXPECT_TRUE(r.frames.empty());
    expect_report_shape(r.tail, 0);
    // 0 frames over (almost) no time, and rows that never ran: NaN or 0.
    EXPECT_NE(r.tail[3].find("nan"), std::string::npos) << r.tail[3];
}

TEST(Driver, EscapeDuringTheRunEndsAfterThatFrame) {
    const DriverRun r = run_driver({"sixbit", "-nosound"}, Plan::EscapeOnThird);
    EXPECT_EQ(r.child.exitStatus, 0);
    EXPECT_EQ(r.frames.size(), 3u);
    expect_report_shape(r.tail, 3);
    // The presentation is timed once per frame.
    EXPECT_EQ(r.tail[3].find("nan"), std::string::npos) << r.tail[3];
}

TEST(Driver, SpaceMovesTheFrameAfterNextOneSecondAhead) {
    // Space is taken by the first poll: frame 1 is still drawn at the start,
    // frame 2 a second later.
    const DriverRun r = run_driver({"sixbit", "-nosound"}, Plan::EscapeOnThird, {SDLK_SPACE});
    ASSERT_EQ(r.frames.size(), 3u);
    EXPECT_LT(r.frames[0], 1000000);
    EXPECT_GE(r.frames[1] - r.frames[0], 1000000);
    EXPECT_LT(r.frames[2] - r.frames[1], 1000000);
    for (std::int64_t t : r.frames) EXPECT_EQ(t % 1000, 0);  // millisecond ticks
}

TEST(Driver, SkippingToTheEndEndsByTimeAndReportsTheDemoTimeReached) {
    const DriverRun r = run_driver({"sixbit", "-nosound"}, Plan::SpaceEveryFrame);
    EXPECT_EQ(r.child.exitStatus, 0);
    ASSERT_GE(r.frames.size(), 150u);
    // The last frame was drawn before 185 s (give or take a tick); with the
    // skip taken on it, the time reached is past the end.
    EXPECT_LE(r.frames.back(), 185001000);
    EXPECT_GT(r.frames.back(), 183000000);
    expect_report_shape(r.tail, static_cast<int>(r.frames.size()));
    const float secs = std::stof(r.tail[0].substr(r.tail[0].find(" in ") + 4));
    EXPECT_GE(secs, 185.0f);
}

TEST(Driver, AFatalErrorEndsTheRunWithFailureAndTheDemoTime) {
    const DriverRun r = run_driver({"sixbit", "-nosound"}, Plan::FatalOnSecond);
    EXPECT_EQ(r.child.exitStatus, 1);
    ASSERT_EQ(r.frames.size(), 2u);
    ASSERT_EQ(r.tail.size(), 1u);
    char expected[96];
    std::snprintf(expected, sizeof expected, "Fatal Error: Add combinde, wrong depth! at :%f",
                  static_cast<float>(r.frames[1]) / 1000000.0f);
    EXPECT_EQ(r.tail[0], expected);
}

TEST(Driver, OnlyTheExactSwitchesTurnTheSoundOff) {
    struct Case {
        std::vector<std::string> args;
        int disabled;
    };
    const Case cases[] = {
        {{"sixbit", "-nosound"}, 1},  {{"sixbit", "-NOSOUND"}, 1},   {{"sixbit", "x", "-nosound"}, 1},
        {{"-nosound"}, 1},            {{"sixbit", "--nosound"}, 0}, {{"sixbit", "-NoSound"}, 0},
        {{"sixbit", "-nosound2"}, 0}, {{"sixbit"}, 0},
    };
    for (const Case& c : cases) {
        const DriverRun r = run_driver(c.args, Plan::EscapeOnThird, {SDLK_ESCAPE});
        ASSERT_FALSE(r.tail.empty());
        EXPECT_EQ(r.tail.back(), "soundDisabled " + std::to_string(c.disabled)) << c.args.back();
        EXPECT_EQ(r.child.exitStatus, 0) << c.args.back();
    }
}

}  // namespace
