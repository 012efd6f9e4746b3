# Sourced by every script in scripts/: installs the Debian packages the build
# needs when any is missing (as root, or through sudo when it is there), and
# the helpers the scripts share (their messages, --help, number checks and the
# CMake configure step).

# What building and playing needs.
RUN_PACKAGES=(cmake g++ make pkg-config libsdl1.2-dev libx11-dev libpng-dev)
# What the recording that scripts/run makes where there is no display needs.
RECORD_PACKAGES=(ffmpeg)
# What the tests add: GoogleTest and Google Benchmark, a real X server, a key
# sender, screenshots and an independent picture decoder, and ffmpeg to check
# the recorder's files.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xdotool x11-apps netpbm imagemagick ffmpeg)
# What the browser build adds: Debian's emscripten (its JS optimizer needs
# node-acorn), and for its check a headless chromium, an http server and a
# picture comparer.
WEB_PACKAGES=(emscripten node-acorn chromium python3 imagemagick)
# What the Debian package adds (scripts/package: Debian's packaging tools,
# git for the source export) and its check (scripts/check-package: a fresh
# Debian root file system).
PACKAGE_PACKAGES=(dpkg-dev debhelper git)
CHECK_PACKAGE_PACKAGES=(debootstrap)

ensure_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "sixbit: installing ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "sixbit: these Debian packages are missing: ${missing[*]}" >&2
            echo "sixbit: install them as root (apt-get install ${missing[*]}) and run this again" >&2
            exit 1
        fi
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The armhf cross compiler, qemu-arm and the armhf libraries beside the
# host's (Debian multiarch), for the 32-bit ARM builds run under qemu-arm.
ARM_PACKAGES=(g++-arm-linux-gnueabihf qemu-user libc6:armhf libstdc++6:armhf libpng-dev:armhf)
# The same for 64-bit ARM (arm64), run under qemu-aarch64.
ARM64_PACKAGES=(g++-aarch64-linux-gnu qemu-user libc6:arm64 libstdc++6:arm64 libpng-dev:arm64)
# Enables a foreign architecture for dpkg multiarch: enable_architecture ARCH.
enable_architecture() {
    dpkg --print-foreign-architectures | grep -qx "$1" && return 0
    if [ "$(id -u)" -eq 0 ]; then
        dpkg --add-architecture "$1"
    elif command -v sudo > /dev/null 2>&1; then
        sudo dpkg --add-architecture "$1"
    else
        echo "sixbit: the $1 architecture is not enabled: run 'dpkg --add-architecture $1' as root and try again" >&2
        exit 1
    fi
}
# (ensure_packages runs apt-get update first, which fetches the new lists.)
ensure_armhf() {
    enable_architecture armhf
    ensure_packages "${ARM_PACKAGES[@]}"
}
ensure_arm64() {
    enable_architecture arm64
    ensure_packages "${ARM64_PACKAGES[@]}"
}

# What scripts/check-board adds for an emulated board of one architecture
# (armhf or arm64): QEMU's full-system emulators, busybox for the board's
# shell, cpio for its root file system, and SDL 1.2's library of that
# architecture (the player is built against the host's SDL headers, since
# Debian's libsdl1.2-dev cannot be installed for two architectures at once).
BOARD_PACKAGES=(qemu-system-arm busybox-static cpio python3)
ensure_board() {  # ensure_board ARCH
    if [ "$1" = arm64 ]; then ensure_arm64; else ensure_armhf; fi
    ensure_packages "${BOARD_PACKAGES[@]}" libsdl1.2-dev "libsdl1.2debian:$1" "libasound2-data"
}

# The script's name, which starts each of its messages: check-arm for
# scripts/check-arm.
SCRIPT_NAME=${0##*/}

# A progress line: "check-arm: building ...".
say() { echo "$SCRIPT_NAME: $*"; }

# The script's --help: its header comment, the lines after "#!" up to the
# first line that is not a comment, without their "# ".
show_help() { awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; }

# An argument the script does not take ends it with status 2.
unknown_argument() {
    echo "$SCRIPT_NAME: unknown argument '$1' (try --help)" >&2
    exit 2
}

# need_whole_number OPTION VALUE [LEAST]: ends the script with status 2
# unless VALUE is a whole number (digits only), and at least LEAST if given.
need_whole_number() {
    case "$2" in
        '' | *[!0-9]*) ;;
        *) [ -z "${3:-}" ] || [ "$2" -ge "$3" ] && return 0 ;;
    esac
    echo "$SCRIPT_NAME: $1 takes a whole number${3:+ from $3}, not '$2'" >&2
    exit 2
}

# configure DIR [OPTION...]: configures the CMake build in DIR from this
# source tree, RelWithDebInfo unless an option names another
# CMAKE_BUILD_TYPE (the later one counts); only warnings and errors show.
configure() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > /dev/null
}
