// Run-time choice of vector width for the hot loops. The build targets the
// baseline of each machine (SSE2 on x86-64, plain or NEON armv7 on ARM); a
// loop marked WIDE_KERNEL is compiled once more for AVX2 on x86-64, and the
// copy the processor can run is chosen once, when the program is loaded
// (GCC's function multi-versioning through an ifunc). Both copies compute the
// same words: the loops marked are integer loops, whose results do not
// depend on the vector width, or float loops whose every step is one IEEE
// operation per lane (products are never fused: -ffp-contract=off).
#pragma once

// Defining SIXBIT_BASELINE_ONLY (-DSIXBIT_BASELINE_ONLY in CMAKE_CXX_FLAGS)
// builds the baseline copies alone: how the benchmarks measure them on a
// processor that has AVX2.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(SIXBIT_BASELINE_ONLY)
#define WIDE_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define WIDE_KERNEL
#endif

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

// Byte permutes over 128-byte tables (x86-64's AVX-512 VBMI) look up 64
// palette entries at once from four byte planes held in registers. Kernels
// that use them are built for those instructions alone (BYTE_PERMUTE_KERNEL)
// and run only where the processor reports them at run time; a build without
// vector units, or one of the baseline copies alone, has none. Defining
// SIXBIT_NO_BYTE_PERMUTES builds without them too: how the benchmarks measure
// the AVX2 copies alone on a processor that has byte permutes.
#if HAVE_VECTOR_UNITS && defined(__x86_64__) && defined(__GNUC__) && !defined(SIXBIT_BASELINE_ONLY) && \
    !defined(SIXBIT_NO_BYTE_PERMUTES)
#define HAVE_BYTE_PERMUTES 1
#define BYTE_PERMUTE_KERNEL __attribute__((target("avx512f,avx512bw,avx512vbmi")))
// True where the processor has them; asked once.
inline bool has_byte_permutes() {
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    }();
    return yes;
}
#else
#define HAVE_BYTE_PERMUTES 0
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
