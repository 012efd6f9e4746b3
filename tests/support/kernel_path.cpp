// Linked into the kernel tests: the kernel path (runtime/dispatch.h) they
// run on, named by SIXBIT_KERNEL_PATH ("baseline", "avx2", "byte_permutes";
// unset, the widest the processor has) and chosen before the first test. A
// path this build or processor lacks skips every test, saying why; either
// way the log names the path.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/dispatch.h"

namespace {

// Why path cannot run here, or null.
const char* missing(KernelPath path) {
    if (path <= widest_kernel_path()) return nullptr;
    if (!HAVE_WIDE_KERNELS) return "this build has the baseline path alone (x86-64 builds have the others)";
    if (path == KernelPath::BYTE_PERMUTES && !HAVE_BYTE_PERMUTES) return "this build has no byte-permute kernels";
    return path == KernelPath::AVX2 ? "the processor lacks AVX2" : "the processor lacks AVX-512 VBMI";
}

class KernelPathEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* name = std::getenv("SIXBIT_KERNEL_PATH");
        KernelPath path = widest_kernel_path();
        if (name && *name) {
            bool known = false;
            for (const KernelPath p : {KernelPath::BASELINE, KernelPath::AVX2, KernelPath::BYTE_PERMUTES})
                if (std::strcmp(name, kernel_path_name(p)) == 0) path = p, known = true;
            ASSERT_TRUE(known) << "SIXBIT_KERNEL_PATH=" << name << " names no kernel path";
        }
        if (const char* why = missing(path)) {
            // The line CTest reads as a skipped test (GoogleTest 1.12 reports
            // a skip in an environment's SetUp as passed tests).
            std::printf("[  SKIPPED ] Kernel path %s: skipped, %s\n", kernel_path_name(path), why);
            std::fflush(stdout);
            GTEST_SKIP() << "kernel path " << kernel_path_name(path) << ": " << why;
        }
        choose_kernel_path_for_tests(path);
        // A build without vector units (the scalar twins) has no byte permutes
        // and the scalar forms in both copies.
        std::printf("Kernel path %s: the tests run on it\n",
                    HAVE_VECTOR_UNITS ? kernel_path_name(path) : "scalar (no vector units)");
    }
};

const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new KernelPathEnvironment);

}  // namespace
