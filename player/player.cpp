// Options, the asset folder and the SDL backend around the show loop.
#include "player/player.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap/assets.h"
#include "output/sdl_backend.h"
#include "player/options.h"
#include "runtime/show.h"

namespace {

bool is_dir(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The pictures and the sound are read relative to the working folder. When
// it has no gfx/, the asset folder the build puts beside the program
// (build/assets next to build/sixbit) serves instead; when that has none
// either, the working folder stays and the first missing file says so.
void enter_asset_folder() {
    if (is_dir("gfx")) return;
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return;
    const std::string path(exe, static_cast<std::size_t>(n));
    const std::string assets = path.substr(0, path.rfind('/') + 1) + "assets";
    if (is_dir(assets + "/gfx") && chdir(assets.c_str()) != 0) return;
}

}  // namespace

int player_main(int argc, char** argv) {
    PlayerOptions options;
    std::vector<std::string> unknown;
    std::string error;
    if (!parse_player_options(argc, argv, options, unknown, error)) {
        std::fprintf(stderr, "sixbit: %s\nTry 'sixbit -help'.\n", error.c_str());
        return 2;
    }
    for (const std::string& arg : unknown) std::fprintf(stderr, "sixbit: ignoring unknown argument '%s'\n", arg.c_str());
    if (options.help) {
        std::fputs(PLAYER_USAGE, stdout);
        return 0;
    }

    enter_asset_folder();
    SdlBackend backend(options.video, options.sound);
    ShowConfig config;
    config.fps = options.fps;
    errno = 0;
    show_run(backend, TIMELINE_SCENE, config);
    // The report is the run's result: a write that failed fails the run, as
    // it does the recorder's. The report ends with a flush, whose errno says
    // why when it failed.
    int err = errno;
    if (std::fflush(stdout) != 0) err = errno;
    if (std::ferror(stdout)) {
        std::fprintf(stderr, "sixbit: cannot write standard output: %s\n", std::strerror(err ? err : EIO));
        return 1;
    }
    return 0;
}
