// The kernel path the processor runs, against what the kernel reports of it,
// and the tests' choice of a narrower one.
#include "runtime/dispatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// The flags of the first processor in /proc/cpuinfo; empty where there is
// none to read.
std::set<std::string> cpu_flags() {
    // Where the file cannot be opened, the first getline fails and the empty set is returned.
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("flags", 0) != 0) continue;
        // The words after the colon are split at white space, so the tabs and spaces around them
        // do not matter.
        std::istringstream words(line.substr(line.find(':') + 1));
        std::set<std::string> flags;
        for (std::string w; words >> w;) flags.insert(w);
        return flags;
    }
    return {};
}

TEST(KernelPath, WidestIsWhatTheProcessorReports) {
    // Stays the expectation in a build without the wide kernels and on a processor without AVX2.
    KernelPath expected = KernelPath::BASELINE;
#if HAVE_WIDE_KERNELS
    const std::set<std::string> flags = cpu_flags();
    // An empty set would otherwise pass for a processor without AVX2 and give a false failure.
    if (flags.empty()) GTEST_SKIP() << "no /proc/cpuinfo flags to compare with";
    if (flags.contains("avx2")) {
        expected = KernelPath::AVX2;
        // Nested under AVX2: the widest path needs all three flags as well as a build that has the
        // byte permutes.
        if (HAVE_BYTE_PERMUTES && flags.contains("avx512bw") && flags.contains("avx512vbmi"))
            expected = KernelPath::BYTE_PERMUTES;
    }
#endif
    EXPECT_EQ(widest_kernel_path(), expected);
    std::string paths;
    // The <= below relies on the enumerators being ordered from narrowest to widest.
    for (const KernelPath p : {KernelPath::BASELINE, KernelPath::AVX2, KernelPath::BYTE_PERMUTES})
        paths += std::string(paths.empty() ? "" : ", ") + kernel_path_name(p) + (p <= expected ? " runs" : " skipped");
    std::printf("Kernel paths on this machine: %s\n", paths.c_str());
}

TEST(KernelPath, TestsChooseANarrowerOne) {
    const KernelPath widest = widest_kernel_path();
    EXPECT_EQ(kernel_path(), widest);
    EXPECT_EQ(has_byte_permutes(), widest == KernelPath::BYTE_PERMUTES);
    choose_kernel_path_for_tests(KernelPath::BASELINE);
    EXPECT_EQ(kernel_path(), KernelPath::BASELINE);
    EXPECT_FALSE(has_byte_permutes());
    EXPECT_EQ(widest_kernel_path(), widest) << "asked once, whatever the tests choose";
    // The choice outlasts this test, so the widest path is put back for whatever runs next in the
    // process.
    choose_kernel_path_for_tests(widest);
    EXPECT_EQ(kernel_path(), widest);
    EXPECT_EQ(has_byte_permutes(), widest == KernelPath::BYTE_PERMUTES);
}

}  // namespace
