// Run-time choice of vector width for the hot loops. The build targets the
// baseline of each machine (SSE2 on x86-64, plain or NEON armv7 on ARM); a
// loop marked WIDE_KERNEL is compiled once more for AVX2 on x86-64, and the
// copy the processor can run is chosen once, when the program is loaded
// (GCC's function multi-versioning through an ifunc). Both copies compute the
// same words: only integer loops are marked, and their results do not depend
// on the vector width.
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
// vector units; a plain armv7 build keeps the whole-word scalar forms.
#ifndef HAVE_VECTOR_UNITS
#if defined(__SSE2__) || defined(__ARM_NEON)
#define HAVE_VECTOR_UNITS 1
#else
#define HAVE_VECTOR_UNITS 0
#endif
#endif

// Placed before a loop whose stores never overlap its loads (nor one
// another): GCC's vectoriser then emits no run-time overlap checks, which a
// loop started once per screen row pays every time.
#if defined(__GNUC__) && !defined(__clang__)
#define LOOP_WITHOUT_OVERLAP _Pragma("GCC ivdep")
#else
#define LOOP_WITHOUT_OVERLAP
#endif
