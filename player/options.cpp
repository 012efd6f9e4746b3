// Parsing of the player's options, single-dash words in the style of
// "-nosound".
#include "player/options.h"


#include "output/screen.h"
#include "tools/common/cli.h"

// Turns the command line into a PlayerOptions in one pass from left to right, and holds the text
// that -help prints. Flags set a field at once, while -scale and -fps also consume the argument
// after them. Nothing is printed or acted on here: player_main prints the error or the unknown
// arguments, then acts on help before version. The usage text is a plain literal, so its limit of
// 8 for -scale does not follow SCALE_MAX and has to be edited with it.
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
    "  -flight      show the 3D flight over fire that the show computes from\n"
    "               2:15 to 2:35 (without it the backdrop dims there)\n"
    "  -help        this text (also --help and -h)\n"
    "  -version     the version and the commit it was built from (also\n"
    "               --version)\n"
    "\n"
    "Keys: Escape ends the show, Space moves it one second ahead (the music\n"
    "plays on). Closing the window, Ctrl+C, SIGTERM, SIGHUP or SIGQUIT end it\n"
    "like Escape.\n"
    "\n"
    "Without a desktop (DISPLAY unset) it plays on the framebuffer console,\n"
    "/dev/fb0 or $FRAMEBUFFER, at its own depth: start it from a text console\n"
    "of the computer, as a member of the framebuffer's group (usually video).\n"
    "\n"
    "At the end it prints the frames drawn, the frame rate and the average time\n"
    "of the presentation and of six effects. It reads gfx/ and sound/ from the\n"
    "working folder, or, when that has no gfx/, from the build's assets/ beside\n"
    "the program or the installed ../share/sixbit beside its bin/ folder.\n"
    "\n"
    "Exit status: 0 after the show (by time or by a key), 1 on a fatal error\n"
    "(its line says why) or when standard output cannot be written, 2 for a\n"
    "bad option value.\n";

// A false return leaves options and unknown as filled so far. The pass does not stop at -help, so
// a bad value after it still gives false and player_main returns 2 without the usage text.
bool parse_player_options(int argc, char** argv, PlayerOptions& options, std::vector<std::string>& unknown,
                          std::string& error) {
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-nosound" || arg == "-NOSOUND") {
            options.sound = false;
            continue;
        }
        // Stands after the -nosound test because that one covers argv[0] too; without it the
        // program's name would land in unknown.
        if (i == 0) continue;  // the program's name

        // The options with a number: the value is the next argument.
        const auto number = [&](std::int32_t lo, std::int32_t hi, std::int32_t& value) {
            // The bound is tested first, so an option that comes last never reads past the
            // arguments. Moving i here makes the loop step over the value: in "-fps 30", 30 is not
            // looked at as an option.
            if (i + 1 < argc && parse_whole(argv[i + 1], lo, hi, value)) {
                ++i;
                return true;
            }
            // i has not moved on failure, so argv[i + 1] is still the refused value: "-fps 0" ends
            // in ", not '0'", a final "-fps" just after 1000.
            error = arg + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                    (i + 1 < argc ? std::string(", not '") + argv[i + 1] + "'" : std::string(""));
            return false;
        };
        if (arg == "-help" || arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "-version" || arg == "--version") {
            options.version = true;
        } else if (arg == "-window") {
            options.video.window = true;
        } else if (arg == "-flight") {
            options.flight = true;
        } else if (arg == "-fit") {
            // Leaves scale as it was; only the flag records that -fit came later.
            options.video.fit = true;
        } else if (arg == "-scale") {
            if (!number(1, SCALE_MAX, options.video.scale)) return false;
            options.video.fit = false;  // the later of -scale and -fit counts
        } else if (arg == "-fps") {
            // The lower limit of 1 means that 0, running free, comes only from leaving -fps out.
            if (!number(1, 1000, options.fps)) return false;
        } else {
            unknown.push_back(arg);
        }
    }
    return true;
}
