# Cross build for 32-bit ARM (Debian armhf) with Debian's cross compiler and
# the armhf libraries installed beside the host's (dpkg multiarch). Programs
# built here run on x86_64 through qemu-arm. Used by scripts/check-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# Libraries (libpng, zlib) come from /usr/lib/arm-linux-gnueabihf.
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
