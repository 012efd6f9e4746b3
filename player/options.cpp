// Parsing of the player's options, single-dash words in the style of
// "-nosound".
#include "player/options.h"

#include <cstring>

#include "output/screen.h"

const char* const PLAYER_USAGE =
    "Usage: sixbit [options]\n"
    "Plays the sixbit show: 185 seconds of software-rendered effects and music,\n"
    "full screen at the desktop's resolution, the picture in the middle.\n"
    "\n"
    "  -nosound     no sound: no sound file is read, no device opened\n"
    "               (also -NOSOUND)\n"
    "  -window      a window instead of full screen\n"
    "  -scale N     the picture N times larger, N from 1 to 8 (default 1: the\n"
    "               border is 640x400 screen pixels, the frame 640x256)\n"
    "  -fit         the largest scale at which the picture fits the screen\n"
    "  -fps N       at most N frames per second, sleeping in between (default:\n"
    "               as many as the machine draws)\n"
    "  -help        this text (also --help and -h)\n"
    "\n"
    "Keys: Escape ends the show, Space moves it one second ahead (the music\n"
    "plays on). Closing the window, Ctrl+C or SIGTERM end it like Escape.\n"
    "\n"
    "Without a desktop (DISPLAY unset) it plays on the framebuffer console,\n"
    "/dev/fb0 or $FRAMEBUFFER, at its own depth: start it from a text console\n"
    "of the computer, as a member of the framebuffer's group (usually video).\n"
    "\n"
    "At the end it prints the frames drawn, the frame rate and the average time\n"
    "of the presentation and of six effects. It reads gfx/ and sound/ from the\n"
    "working folder, or from the folder assets/ beside the program when the\n"
    "working folder has no gfx/.\n"
    "\n"
    "Exit status: 0 after the show (by time or by a key), 1 on a fatal error\n"
    "(its line says why), 2 for a bad option value.\n";

namespace {

bool parse_whole(const char* text, std::int32_t lo, std::int32_t hi, std::int32_t& value) {
    if (!*text || std::strlen(text) > 9) return false;
    std::int32_t v = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        v = v * 10 + (*c - '0');
    }
    if (v < lo || v > hi) return false;
    value = v;
    return true;
}

}  // namespace

bool parse_player_options(int argc, char** argv, PlayerOptions& options, std::vector<std::string>& unknown,
                          std::string& error) {
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-nosound" || arg == "-NOSOUND") {
            options.sound = false;
            continue;
        }
        if (i == 0) continue;  // the program's name

        // The options with a number: the value is the next argument.
        const auto number = [&](std::int32_t lo, std::int32_t hi, std::int32_t& value) {
            if (i + 1 < argc && parse_whole(argv[i + 1], lo, hi, value)) {
                ++i;
                return true;
            }
            error = arg + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                    (i + 1 < argc ? std::string(", not '") + argv[i + 1] + "'" : std::string(""));
            return false;
        };
        if (arg == "-help" || arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "-window") {
            options.video.window = true;
        } else if (arg == "-fit") {
            options.video.fit = true;
        } else if (arg == "-scale") {
            if (!number(1, SCALE_MAX, options.video.scale)) return false;
            options.video.fit = false;  // the later of -scale and -fit counts
        } else if (arg == "-fps") {
            if (!number(1, 1000, options.fps)) return false;
        } else {
            unknown.push_back(arg);
        }
    }
    return true;
}
