/*
 * Checks the end of a run by fatal error: the exit status and the exact text printed. Each failing
 * call runs in a child process, since it ends the process it is made in. Calls that succeed are
 * checked directly in the test's own process.
 */
#include "runtime/fatal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/child.h"

namespace {

TEST(Fatal, PrintsMessageAndDemoTimeRunsShutdownFirstAndFails) {
    const ChildResult r = run_in_child([] {
        fatal_set_shutdown([] { std::printf("shutdown\n"); });
        // Microseconds, printed as seconds: 71500000 becomes 71.500000.
        fatal_set_demo_time(71500000);
        fatal_error("Add combine, wrong bitmapsize!");
    });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output, "shutdown\nFatal Error: Add combine, wrong bitmapsize! at :71.500000\n");
}

TEST(Fatal, BeforeTheFirstFrameTheTimeIsZero) {
    const ChildResult r = run_in_child([] { fatal_error("File not found:gfx/01.pcx"); });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output, "Fatal Error: File not found:gfx/01.pcx at :0.000000\n");
}

TEST(Fatal, CheckedAllocNeverReturnsNull) {
    void* p = checked_alloc(1000);
    ASSERT_NE(p, nullptr);
    std::free(p);
    // A size no allocator can grant (as malloc sees a negative int32).
    const ChildResult r = run_in_child([] {
        fatal_set_demo_time(2000);
        checked_alloc(-1);
    });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output, "Fatal Error: Memory allocation error at :0.002000\n");
}

TEST(Fatal, AllocSizeIsTheProductOrTheEndOfTheRun) {
    EXPECT_EQ(alloc_size(160, 128, 4), 81920);
    EXPECT_EQ(alloc_size(0, 7), 0);
    // The largest square that fits: 46341 squared is 2147488281, past the int32 limit of
    // 2147483647.
    EXPECT_EQ(alloc_size(46340, 46340), 2147395600);
    EXPECT_EQ(alloc_size(INT32_MAX, 1), INT32_MAX);
    // 65536 x 65536 and 32768 x 32768 x 4 are both 2^32, which would wrap to a harmless-looking 0.
    // -1 x -1 gives 1, so the factors' signs count, not just the product's.
    const struct {
        std::int32_t a, b, c;
    } faults[] = {{46341, 46341, 1}, {65536, 65536, 1}, {32768, 32768, 4}, {1, 1 << 29, 4}, {-1, -1, 1}, {4, 4, -1}};
    for (const auto& f : faults) {
        const ChildResult r = run_in_child([&] { alloc_size(f.a, f.b, f.c); });
        EXPECT_EQ(r.exitStatus, 1) << f.a << " " << f.b << " " << f.c;
        EXPECT_EQ(r.output, "Fatal Error: Memory allocation error at :0.000000\n");
    }
}

}  // namespace
