# Sourced by scripts/run and scripts/test: installs the Debian packages the
# build needs when any is missing (as root, or through sudo when it is there).

# What building and playing needs.
RUN_PACKAGES=(cmake g++ make pkg-config libsdl1.2-dev libpng-dev)
# What the tests add: GoogleTest and Google Benchmark, a real X server, a key
# sender, screenshots and an independent picture decoder, and ffmpeg to check
# the recorder's files.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xdotool x11-apps netpbm imagemagick ffmpeg)
# What the browser build adds: Debian's emscripten (its JS optimizer needs
# node-acorn), and for its check a headless chromium, an http server and a
# picture comparer.
WEB_PACKAGES=(emscripten node-acorn chromium python3 imagemagick)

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
