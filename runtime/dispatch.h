// Run-time choice of the hot loops' instructions. The build targets the
// baseline of each machine (SSE2 on x86-64, plain or NEON armv7 on ARM). On
// x86-64 a loop written as a WIDE_KERNEL body is compiled twice, for the
// baseline and for AVX2, and the kernels written for AVX-512 VBMI's byte
// permutes (BYTE_PERMUTE_KERNEL) run beside them; kernel_path() says which
// the processor runs. Every path computes the same words: the loops are
// integer loops, whose results do not depend on the vector width, or float
// loops whose every step is one IEEE operation per lane (products are never
// fused: -ffp-contract=off). The tests run each path on its own
// (choose_kernel_path_for_tests).
#pragma once
#include <cstdint>
#include <utility>

// The paths, narrowest first: the baseline copies alone; the AVX2 copies;
// the AVX2 copies with the byte-permute kernels.
enum class KernelPath : std::uint8_t { BASELINE, AVX2, BYTE_PERMUTES };

// The widest path this build and processor have, asked once.
KernelPath widest_kernel_path();
// The path the kernels take: the widest, unless a test chose another.
KernelPath kernel_path();
// For the tests alone: makes the kernels take path, which must not be wider
// than widest_kernel_path(). Palettes made ready before (lookup_palette)
// keep the form they were made in.
void choose_kernel_path_for_tests(KernelPath path);
// "baseline", "avx2", "byte_permutes".
const char* kernel_path_name(KernelPath path);

// Vector forms of per-byte arithmetic pay off only where the machine has
// vector units (WebAssembly's 128-bit SIMD among them); a plain armv7 build,
// or a browser build without SIMD, keeps the whole-word scalar forms.
#ifndef HAVE_VECTOR_UNITS
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__)
#define HAVE_VECTOR_UNITS 1
#else
#define HAVE_VECTOR_UNITS 0
#endif
#endif

// Defining SIXBIT_BASELINE_ONLY (-DSIXBIT_BASELINE_ONLY in CMAKE_CXX_FLAGS)
// builds the baseline copies alone, SIXBIT_NO_BYTE_PERMUTES everything but
// the byte-permute kernels: builds whose benchmarks measure the narrower
// paths on a processor that has the wider ones.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(SIXBIT_BASELINE_ONLY)
#define HAVE_WIDE_KERNELS 1
#else
#define HAVE_WIDE_KERNELS 0
#endif

// Byte permutes over 128-byte tables look up 64 palette entries at once from
// four byte planes held in registers. A build without vector units has none.
#if HAVE_WIDE_KERNELS && HAVE_VECTOR_UNITS && !defined(SIXBIT_NO_BYTE_PERMUTES)
#define HAVE_BYTE_PERMUTES 1
#define BYTE_PERMUTE_KERNEL __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#else
#define HAVE_BYTE_PERMUTES 0
#endif

// True where the kernels take the byte-permute path.
inline bool has_byte_permutes() { return HAVE_BYTE_PERMUTES && kernel_path() == KernelPath::BYTE_PERMUTES; }

// A loop's body, marked WIDE_KERNEL, run through wide_kernel<body>(args):
// the AVX2 copy where the path has it, else the baseline copy. The body is
// inlined into each copy (a plain loop for the vectoriser), so that each is
// vectorised for its own instructions. Called once per row or per frame, the
// choice costs nothing beside the loop.
#define WIDE_KERNEL [[gnu::always_inline]] inline
#if HAVE_WIDE_KERNELS
namespace dispatch_detail {
template <auto Body, class... Args>
[[gnu::noinline]] __attribute__((target("avx2"))) auto avx2_copy(Args&&... args) {
    return Body(std::forward<Args>(args)...);
}
template <auto Body, class... Args>
[[gnu::noinline]] auto baseline_copy(Args&&... args) {
    return Body(std::forward<Args>(args)...);
}
}  // namespace dispatch_detail
template <auto Body, class... Args>
inline auto wide_kernel(Args&&... args) {
    if (kernel_path() != KernelPath::BASELINE) return dispatch_detail::avx2_copy<Body>(std::forward<Args>(args)...);
    return dispatch_detail::baseline_copy<Body>(std::forward<Args>(args)...);
}
#else
template <auto Body, class... Args>
inline auto wide_kernel(Args&&... args) {
    return Body(std::forward<Args>(args)...);
}
#endif

// Placed before a loop whose stores never overlap its loads (nor one
// another): GCC's vectoriser then emits no run-time overlap checks, which a
// loop started once per screen row pays every time.
#if defined(__GNUC__) && !defined(__clang__)
#define LOOP_WITHOUT_OVERLAP _Pragma("GCC ivdep")
#else
#define LOOP_WITHOUT_OVERLAP
#endif

// Placed before a loop that may run in place (its output one of its inputs,
// element for element) and otherwise on arrays apart: clang's vectoriser
// checks at run time that the arrays are apart and runs an in-place call on
// its scalar loop, one byte or word at a time (GCC's check lets it through).
#if defined(__clang__)
#define LOOP_IN_PLACE _Pragma("clang loop vectorize(assume_safety)")
#else
#define LOOP_IN_PLACE
#endif
