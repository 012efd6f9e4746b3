// Which kernel path the processor runs, asked once, and the tests' choice of
// a narrower one.
#include "runtime/dispatch.h"

#include <atomic>

namespace {

KernelPath detect() {
#if HAVE_WIDE_KERNELS
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2")) return KernelPath::BASELINE;
#if HAVE_BYTE_PERMUTES
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi")) return KernelPath::BYTE_PERMUTES;
#endif
    return KernelPath::AVX2;
#else
    return KernelPath::BASELINE;
#endif
}

// The tests' choice, -1 for none (atomic: kernels may run on any thread).
std::atomic<int> chosen{-1};

}  // namespace

KernelPath widest_kernel_path() {
    static const KernelPath widest = detect();
    return widest;
}

KernelPath kernel_path() {
    const int path = chosen.load(std::memory_order_relaxed);
    return path < 0 ? widest_kernel_path() : static_cast<KernelPath>(path);
}

void choose_kernel_path_for_tests(KernelPath path) {
    chosen.store(static_cast<int>(path), std::memory_order_relaxed);
}

const char* kernel_path_name(KernelPath path) {
    switch (path) {
        case KernelPath::BASELINE: return "baseline";
        case KernelPath::AVX2: return "avx2";
        case KernelPath::BYTE_PERMUTES: return "byte_permutes";
    }
    return "?";
}
