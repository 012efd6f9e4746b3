# Cross build for 64-bit ARM (Debian arm64) with Debian's cross compiler and
# the arm64 libraries installed beside the host's (dpkg multiarch). Programs
# built here run on x86_64 through qemu-aarch64. Used by scripts/check-arm,
# scripts/perf-counts and scripts/check-board. NEON (Advanced SIMD) is part
# of every arm64 processor, so the integer loops are always vectorised for
# it; GCC for arm64 fuses multiply-adds unless told not to, and the
# project's -ffp-contract=off, on every compile, keeps them apart.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries (libpng, zlib, SDL) come from /usr/lib/aarch64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
