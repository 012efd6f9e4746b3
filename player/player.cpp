// Options, the asset folder and the SDL backend around the show loop.
#include "player/player.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "output/sdl_backend.h"
#include "player/options.h"
#include "runtime/show.h"
#include "script/flight.h"
#include "script/timeline.h"
#include "tools/common/asset_folder.h"
#include "version/version.h"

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
    if (options.version) {
        std::printf("sixbit %s\n", SIXBIT_VERSION_LINE);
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
