#include "runtime/timing.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/clock.h"
#include "tests/support/child.h"

namespace {

std::uint32_t fakeMs = 0;
std::uint32_t fake_ticks() { return fakeMs; }

void effect_a(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) {}
void effect_b(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) {}

// The rows a show binds, here only the presentation's; rows 1, 3 and 6 are
// left for each test to bind.
constexpr int ROW_REFRESH = 0, ROW_A = 1, ROW_UNUSED = 3, ROW_LAST = 6;

class Timing : public ::testing::Test {
protected:
    void SetUp() override {
        for (int row = 0; row < TIMING_ROWS; ++row) timing_bind(row, 0, nullptr);
        timing_bind(ROW_REFRESH, REFRESH_KEY, "Refresh");
        clock_set_source(fake_ticks);
        fakeMs = 0;
        clock_start();
    }
    void timed(TimingKey key, std::uint32_t ms) {
        timing_start();
        fakeMs += ms;
        timing_stop(key);
    }
};

TEST_F(Timing, StopBooksIntoEveryRowWithTheKey) {
    timing_bind(ROW_A, timing_key(effect_a), "A");
    timing_bind(ROW_LAST, timing_key(effect_a), "A again");
    timed(timing_key(effect_a), 3);
    timed(REFRESH_KEY, 2);
    timed(timing_key(effect_b), 5);  // no row: measured and dropped
    auto rows = timing_rows();
    EXPECT_EQ(rows[ROW_A].total, 3000);
    EXPECT_EQ(rows[ROW_A].count, 1);
    EXPECT_EQ(rows[ROW_LAST].total, 3000);
    EXPECT_EQ(rows[ROW_REFRESH].total, 2000);
    EXPECT_EQ(rows[ROW_REFRESH].count, 1);
    EXPECT_EQ(rows[ROW_UNUSED].count, 0);
}

// A step whose readings lie on both sides of the clock's int32 boundary
// (2^31 us after clock_start), and a row whose total passes 2^31 us.
TEST_F(Timing, StepsAcrossTheClockBoundaryAndTotalsPast2To31StayExact) {
    fakeMs = 2147483 - 1;  // clock_us() is 2147482000, just below 2^31
    // The counter runs from 2147482 to 5147482 ms, so the first step crosses 2^31 us and the last
    // ends beyond 2^32 us.
    for (int i = 0; i < 3; ++i) timed(REFRESH_KEY, 1000000);  // 1000 s each
    EXPECT_EQ(timing_rows()[ROW_REFRESH].total, 3000000000);
    EXPECT_EQ(timing_rows()[ROW_REFRESH].count, 3);
    const ChildResult r = run_in_child([] { timing_report(); });
    EXPECT_NE(r.output.find("\nRefresh 1000000.000000ms\n"), std::string::npos) << r.output;
}

// In row order, whatever order the rows were bound in; a row left unbound is
// not printed.
TEST_F(Timing, ReportPrintsAveragesAndNanForRowsThatNeverRan) {
    const ChildResult r = run_in_child([] {
        timing_bind(ROW_LAST, timing_key(effect_b), "Last row");
        timing_bind(ROW_A, timing_key(effect_a), "Effect A");
        auto rows = timing_rows();
        rows[ROW_REFRESH].total = 3000000;
        rows[ROW_REFRESH].count = 1000;
        rows[ROW_A].total = 2500;
        rows[ROW_A].count = 2;
        timing_report();
    });
    // 0 / 0 prints as the C library formats NaN.
    EXPECT_EQ(unsigned_nans(r.output),
              "Timing results (average):\n"
              "Refresh 3.000000ms\n"
              "Effect A 1.250000ms\n"
              "Last row nanms\n");
}

}  // namespace
