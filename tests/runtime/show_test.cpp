// The show loop on a scripted backend, no SDL: the order of the start-up and
// shutdown steps, the frame step with its skip and end test, pacing, the
// report and the fatal path. The backend's clock moves only when it presents
// (a frame costs presentMs) or sleeps, so every figure is exact.
#include "runtime/show.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "runtime/fatal.h"
#include "runtime/timing.h"
#include "tests/support/child.h"

namespace {

std::vector<std::string> steps;  // what the backend and the scene were asked, in order
std::uint32_t wallMs = 0;        // a second clock, for the timing rows
bool echo = false;               // also print each step as it happens

void log(const std::string& step) {
    steps.push_back(step);
    if (echo) std::printf("%s\n", step.c_str());
}

struct Scripted final : ShowBackend {
    std::uint32_t now = 0;            // ms since the timer started
    std::uint32_t base = 0;           // the tick count the timer starts at
    std::uint32_t beforeOpen = 0;     // what the ticks read before open_video
    bool opened = false;
    std::uint32_t presentMs = 40;     // what one presentation costs on the clock
    std::map<int, std::uint32_t> slowMs;  // frame number -> what its presentation costs more
    std::map<int, int> inputs;        // poll number (0 = the first poll) -> its result
    int quitAfterFrames = 1 << 30;    // the poll after this frame gives INPUT_QUIT
    std::uint32_t wallPerPresentMs = 0;  // what one presentation costs on wallMs
    int polls = 0;
    int frames = 0;

    // Like SDL's: a count from another base until the timer starts with the
    // video, then from base on, wrapping at 2^32.
    std::uint32_t ticks_ms() override { return opened ? base + now : beforeOpen; }
    void open_video() override {
        log("open_video");
        opened = true;
    }
    void open_audio() override { log("open_audio"); }
    void start_audio() override { log("start_audio"); }
    void stop_audio() override { log("stop_audio"); }
    void present(const std::uint32_t*, std::int32_t t) override {
        log("present " + std::to_string(t / 1000));
        now += presentMs;
        if (const auto slow = slowMs.find(frames); slow != slowMs.end()) now += slow->second;
        wallMs += wallPerPresentMs;
        ++frames;
    }
    int poll_input() override {
        const int n = polls++;
        if (frames >= quitAfterFrames) return INPUT_QUIT;
        const auto it = inputs.find(n);
        return it == inputs.end() ? INPUT_NONE : it->second;
    }
    void sleep_ms(std::uint32_t ms) override {
        log("sleep " + std::to_string(ms));
        now += ms;
    }
    void close() override { log("close"); }
};

std::array<std::uint32_t, 160 * 128> frameWords{};
void (*walkHook)(std::int32_t) = nullptr;  // runs inside the walk, for the fatal path

const ShowScene SCENE = {
    [] { log("load"); },
    [](std::int32_t t) {
        log("walk " + std::to_string(t / 1000));
        if (walkHook) walkHook(t);
    },
    [] { return static_cast<const std::uint32_t*>(frameWords.data()); },
    [] { log("release"); },
};

// The report's rows as a script binds them: the presentation's, and one whose
// step never runs.
void bind_report_rows() {
    timing_bind(0, REFRESH_KEY, "Refresh");
    timing_bind(1, REFRESH_KEY + 1, "Never ran");
}

ShowResult play(Scripted& backend, ShowConfig config = {}) {
    steps.clear();
    timing_reset();
    walkHook = nullptr;
    config.report = false;
    return show_run(backend, SCENE, config);
}

// Only the frame steps: the demo times (ms) of the presented frames.
std::vector<int> frame_times() {
    std::vector<int> times;
    for (const std::string& s : steps)
        if (s.rfind("present ", 0) == 0) times.push_back(std::stoi(s.substr(8)));
    return times;
}

TEST(ShowLoop, StepsRunInTheirOrderAroundTheFrames) {
    Scripted b;
    b.quitAfterFrames = 2;
    const ShowResult r = play(b);
    EXPECT_EQ(steps, (std::vector<std::string>{"open_video", "open_audio", "load", "start_audio", "walk 0",
                                                "present 0", "walk 40", "present 40", "stop_audio", "release",
                                                "close"}));
    EXPECT_EQ(r.frames, 2);
    EXPECT_EQ(r.finalUs, 80000);  // read after the last frame's presentation
}

TEST(ShowLoop, QuitBeforeTheFirstFrameDrawsNothing) {
    Scripted b;
    b.quitAfterFrames = 0;
    const ShowResult r = play(b);
    EXPECT_EQ(steps, (std::vector<std::string>{"open_video", "open_audio", "load", "start_audio", "stop_audio",
                                                "release", "close"}));
    EXPECT_EQ(r.frames, 0);
    EXPECT_EQ(r.finalUs, 0);
}

TEST(ShowLoop, ASkipMovesTheFrameAfterNextOneSecondOn) {
    struct Case {
        const char* name;
        std::map<int, int> inputs;
        std::vector<int> times;
    };
    const Case cases[] = {
        // Polled before the first frame: frame 0 still at 0, frame 1 a second on.
        {"first poll", {{0, INPUT_SKIP}}, {0, 1040, 1080, 1120}},
        // Polled after frame 1 (poll 2): frame 2 at the old time, frame 3 on.
        {"after a frame", {{2, INPUT_SKIP}}, {0, 40, 80, 1120}},
        // One press a poll: two polls in a row add two seconds.
        {"twice", {{1, INPUT_SKIP}, {2, INPUT_SKIP}}, {0, 40, 1080, 2120}},
    };
    for (const Case& c : cases) {
        Scripted b;
        b.inputs = c.inputs;
        b.quitAfterFrames = 4;
        const ShowResult r = play(b);
        EXPECT_EQ(frame_times(), c.times) << c.name;
        // The time reached counts the skipped seconds.
        EXPECT_EQ(r.finalUs, c.times.back() * 1000 + 40000) << c.name;
    }
}

TEST(ShowLoop, TheRunEndsAtTheFirstEndTestPastTheLastTime) {
    Scripted b;
    ShowConfig config;
    config.lastUs = 200000 - 1;  // frames before 200 ms
    const ShowResult r = play(b, config);
    EXPECT_EQ(frame_times(), (std::vector<int>{0, 40, 80, 120, 160}));
    EXPECT_EQ(r.finalUs, 200000);

    // The real end: 185 s, skipped to at a second a frame.
    Scripted s;
    s.presentMs = 1;
    for (int p = 0; p < 400; ++p) s.inputs[p] = INPUT_SKIP;
    const ShowResult end = play(s);
    const std::vector<int> times = frame_times();
    ASSERT_FALSE(times.empty());
    EXPECT_LE(times.back(), 184999);
    EXPECT_GT(end.finalUs, DEMO_LAST_US);
    EXPECT_EQ(end.frames, static_cast<std::int32_t>(times.size()));
}

TEST(ShowLoop, PacingSleepsUntilEachFrameIsDue) {
    Scripted b;
    b.presentMs = 15;
    b.quitAfterFrames = 4;
    ShowConfig config;
    config.fps = 50;  // a frame every 20 ms
    play(b, config);
    EXPECT_EQ(frame_times(), (std::vector<int>{0, 20, 40, 60}));
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "sleep 5"), 3);

    // A frame far behind its time starts the schedule again from now: the
    // frames after it are paced as before, not raced through.
    Scripted late;
    late.presentMs = 5;
    late.slowMs[1] = 100;
    late.quitAfterFrames = 6;
    play(late, config);
    EXPECT_EQ(frame_times(), (std::vector<int>{0, 20, 125, 145, 165, 185}));
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "sleep 15"), 4);

    // Without pacing the loop never sleeps.
    Scripted free;
    free.presentMs = 15;
    free.quitAfterFrames = 4;
    play(free);
    EXPECT_EQ(frame_times(), (std::vector<int>{0, 15, 30, 45}));
    for (const std::string& s : steps) EXPECT_NE(s.rfind("sleep", 0), 0u) << s;
}

TEST(ShowLoop, TheReportCountsFramesOverTheTimeReachedAndTimesThePresentation) {
    const ChildResult r = run_in_child([] {
        Scripted b;
        b.quitAfterFrames = 3;
        b.presentMs = 2;
        b.inputs[1] = INPUT_SKIP;
        steps.clear();
        bind_report_rows();  // whatever the tests before left in the rows
        show_run(b, SCENE, {});
        std::exit(0);
    });
    EXPECT_EQ(r.exitStatus, 0);
    // Frames at 0, 2 and 1004 ms; the report reads 1006 ms. Refresh books the
    // presentation's 2 ms; rows that never ran average 0 / 0.
    EXPECT_EQ(unsigned_nans(r.output), "3 Frames rendered in 1.006000 secs.\n2.982107 FPS\nTiming results (average):\n"
                                       "Refresh 2.000000ms\nNever ran nanms\n");
}

// The ticks may start anywhere: read before the timer runs they come from
// another base (the wall clock, for SDL), and a count near 2^32 wraps during
// the show. Whatever the start, the steps, the frames and the report are those
// of a clock from 0.
TEST(ShowLoop, TheClockMayStartAnywhereAndWrapMidShow) {
    const auto play_from = [](std::uint32_t base) {
        return run_in_child([base] {
            Scripted b;
            b.base = base;
            b.beforeOpen = 0x5e3a17c0u;
            b.presentMs = 7;
            b.inputs[3] = INPUT_SKIP;
            echo = true;
            ShowConfig config;
            config.lastUs = 3000000 - 1;
            bind_report_rows();
            show_run(b, SCENE, config);
            std::exit(0);
        });
    };
    const ChildResult zero = play_from(0);
    ASSERT_EQ(zero.exitStatus, 0);
    EXPECT_NE(zero.output.find("present 1028\n"), std::string::npos);  // after the skip
    EXPECT_NE(zero.output.find("Frames rendered in 3.002000 secs.\n"), std::string::npos) << zero.output;
    EXPECT_NE(zero.output.find("Refresh 7.000000ms\n"), std::string::npos) << zero.output;
    const struct {
        const char* name;
        std::uint32_t base;
    } starts[] = {
        {"ticks wrap at 2^32 after 100 ms", 0xffffffffu - 99},
        {"ticks wrap after 2 s", 0xffffffffu - 1999},
        // Microseconds counted from the reading before the timer ran would
        // pass 2^31 after 100 ms.
        {"2^31 us from the early reading", 0x5e3a17c0u + 2147483u - 100},
    };
    for (const auto& start : starts) {
        const ChildResult r = play_from(start.base);
        EXPECT_EQ(r.exitStatus, 0) << start.name;
        EXPECT_EQ(r.output, zero.output) << start.name;
    }
}

// The recorder times its steps on the wall clock while the show runs on a
// fixed one: a slow recording (ffmpeg encoding behind the presentation)
// books more than 2^31 us, 35.8 minutes, into "Refresh", and its readings
// pass the int32 boundary of the microsecond clock on the way.
TEST(ShowLoop, TimingTotalsOfLongRunsStayExact) {
    const ChildResult r = run_in_child([] {
        Scripted slow;
        slow.wallPerPresentMs = 1500;
        wallMs = 0xfff00000u;
        slow.quitAfterFrames = 2000;  // 50 minutes of wall time
        ShowConfig config;
        config.timingClock = [] { return wallMs; };
        steps.clear();
        bind_report_rows();
        show_run(slow, SCENE, config);
        std::exit(0);
    });
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_NE(r.output.find("2000 Frames rendered in 80.000000 secs.\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\nRefresh 1500.000000ms\n"), std::string::npos) << r.output;
}

TEST(ShowLoop, AFatalErrorPausesTheSoundAndClosesTheDevicesBeforeItsLine) {
    const ChildResult r = run_in_child([] {
        Scripted b;
        b.presentMs = 500;
        echo = true;
        walkHook = [](std::int32_t t) {
            if (t >= 1000000) fatal_error("Add combinde, wrong depth!");
        };
        show_run(b, SCENE, {});
        std::exit(0);
    });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output.substr(r.output.find("present 500")),
              "present 500\nwalk 1000\nstop_audio\nclose\nFatal Error: Add combinde, wrong depth! at :1.000000\n");
}

}  // namespace
