// The demo clock: millisecond ticks as wrapping microseconds, read from the
// reference the show takes once the backend's timer runs, and every
// difference of two readings taken modulo 2^32. This program is built with
// the clock, the show loop and the timing rows compiled again to trap on
// signed overflow, so that a difference taken in plain int32 arithmetic stops
// it in the normal build as well as under the sanitizer.
#include "runtime/clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/show.h"
#include "runtime/timing.h"
#include "tests/support/child.h"

namespace {

TEST(Clock, MicrosecondsFromMillisecondTicksWrapAround) {
    static std::uint32_t ms;
    clock_set_source([] { return ms; });
    ms = 0xfffffff0u;
    clock_start();
    ms = 0xfffffff0u + 25;  // wraps past 2^32
    EXPECT_EQ(clock_us(), 25000);
    clock_set_source(nullptr);
}

TEST(Clock, DifferencesAreTakenModulo2To32) {
    const struct {
        std::int32_t later, earlier, difference;
    } cases[] = {
        {5000, 2000, 3000},
        {2000, 5000, -3000},
        {INT32_MIN + 500, INT32_MAX - 499, 1000},  // across the int32 boundary
        {INT32_MAX - 499, INT32_MIN + 500, -1000},
        {INT32_MIN + 1000000 - 1, INT32_MIN, 999999},
        {INT32_MAX, INT32_MIN, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(clock_diff_us(c.later, c.earlier), c.difference) << c.later << " " << c.earlier;
}

// A step timed across the clock's int32 boundary (2^31 us after clock_start).
TEST(Clock, ATimedStepAcrossTheBoundaryBooksItsOwnLength) {
    static std::uint32_t ms;
    const ChildResult r = run_in_child([] {
        clock_set_source([] { return ms; });
        ms = 0;
        clock_start();
        timing_bind(0, REFRESH_KEY, "Refresh");
        ms = 2147483 - 1;  // clock_us() is 2147482000
        timing_start();
        ms += 1000000;  // 1000 s later the reading is negative
        timing_stop(REFRESH_KEY);
        std::printf("%lld\n", static_cast<long long>(timing_rows()[0].total));
        std::exit(0);
    });
    EXPECT_EQ(r.exitStatus, 0) << "signal " << r.signal;
    EXPECT_EQ(r.output, "1000000000\n");
}

// SDL's ticks count from SDL_Init, which opening the video does; a reading
// before it comes from another base. Loading costs `loadMs` on the clock,
// between the reference and the timeline origin.
struct Ticking final : ShowBackend {
    std::uint32_t base = 0;              // the tick count the timer starts at
    std::uint32_t beforeOpen = 0x5e3a17c0u;
    std::uint32_t now = 0;               // ms since the timer started
    std::uint32_t loadMs = 0;
    bool opened = false;
    int readsBeforeOpen = 0;
    int polls = 0;
    int skipAtPoll = -1;
    std::string log;

    std::uint32_t ticks_ms() override {
        if (!opened) ++readsBeforeOpen;
        return opened ? base + now : beforeOpen;
    }
    void open_video() override { opened = true; }
    void open_audio() override { now += loadMs; }
    void start_audio() override {}
    void stop_audio() override {}
    void present(const std::uint32_t*, std::int32_t t) override {
        log += std::to_string(t / 1000) + " ";
        now += 7;
    }
    int poll_input() override { return polls++ == skipAtPoll ? INPUT_SKIP : INPUT_NONE; }
    void sleep_ms(std::uint32_t ms) override { now += ms; }
    void close() override {}
};

std::array<std::uint32_t, 160 * 128> frameWords{};
const ShowScene SCENE = {[] {}, [](std::int32_t) {}, [] { return static_cast<const std::uint32_t*>(frameWords.data()); },
                         [] {}};

TEST(Clock, TheReferenceIsReadOnceTheTimerRuns) {
    Ticking b;
    b.base = 0x10000000u;
    b.loadMs = 5;
    ShowConfig config;
    config.report = false;
    ShowRun run = show_start(b, SCENE, config);
    EXPECT_EQ(b.readsBeforeOpen, 0);
    EXPECT_EQ(clock_us(), 5000);  // the load, from the reference on
    show_end(run);
}

// Whatever the clock's start and however long the loading takes, the frames
// and the report are those of a clock from 0 with an instant load.
TEST(Clock, TheShowIsTheSameWhereverTheClockStartsAndWraps) {
    const auto play = [](std::uint32_t base, std::uint32_t loadMs) {
        return run_in_child([base, loadMs] {
            Ticking b;
            b.base = base;
            b.loadMs = loadMs;
            b.skipAtPoll = 3;
            ShowConfig config;
            config.lastUs = 3000000 - 1;
            timing_bind(0, REFRESH_KEY, "Refresh");
            const ShowResult r = show_run(b, SCENE, config);
            std::printf("%s| %d %d\n", b.log.c_str(), static_cast<int>(r.frames), static_cast<int>(r.finalUs));
            std::exit(0);
        });
    };
    const ChildResult zero = play(0, 0);
    ASSERT_EQ(zero.exitStatus, 0);
    EXPECT_NE(zero.output.find(" 21 1028 "), std::string::npos) << zero.output;  // the skip
    EXPECT_NE(zero.output.find("Refresh 7.000000ms\n"), std::string::npos) << zero.output;
    const struct {
        const char* name;
        std::uint32_t base, loadMs;
    } starts[] = {
        {"ticks wrap at 2^32 after 100 ms", 0xffffffffu - 99, 0},
        // The timeline origin just below 2^31 us: the frames' readings pass it.
        {"a load of 35.8 minutes", 0, 2147483 - 100},
        // The origin just past -2^31 us: the skip lowers it across the boundary.
        {"a load of 2147484 ms", 0, 2147484},
        {"both", 0xffffffffu - 2000, 2147483 - 50},
    };
    for (const auto& start : starts) {
        const ChildResult r = play(start.base, start.loadMs);
        EXPECT_EQ(r.exitStatus, 0) << start.name << ": signal " << r.signal;
        EXPECT_EQ(r.output, zero.output) << start.name;
    }
}

}  // namespace
