// Parsing of the recorder's options. Times are read as decimal seconds with at
// most three decimals and kept as whole milliseconds, so that no float
// rounding decides which frame a time falls on.
#include "tools/record/options.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "bitmap/slots.h"
#include "runtime/demo_state.h"
#include "tools/common/cli.h"
#include "tools/record/capture.h"

// Turns the command line into a filled RecordOptions, or into one error message that the caller
// gets back as text. parse_options walks argv once and stores each value as it is read; rules that
// tie options together are checked after the walk, so the order of the arguments does not matter.
// The output names stay as typed until outputs_relative_to puts a folder in front of them,
// normally the one working_folder returned before the program moved elsewhere.
const char* const RECORD_USAGE =
    "Usage: sixbit-record [options]\n"
    "Plays the sixbit show on a fixed clock and writes what the screen shows.\n"
    "It reads gfx/ and sound/ from the working folder, or, when that has no\n"
    "gfx/, from the build's assets/ beside the program or the installed\n"
    "../share/sixbit beside its bin/ folder; files named here are written\n"
    "relative to the working folder.\n"
    "\n"
    "  --fps N             frames per second, 1 to 1000 (default 60); frame k is\n"
    "                      drawn at demo time k/N s in whole milliseconds\n"
    "  --from S            first second to write (default 0); the show is still\n"
    "                      played from 0, so the frames are those of a whole run\n"
    "  --to S              stop writing at this second (default 185, the end)\n"
    "  --video FILE.y4m    the 640x400 screen as a YUV4MPEG2 stream (4:2:0);\n"
    "                      - writes it to standard output\n"
    "  --audio FILE.wav    the sound track, 44100 Hz 16-bit mono, same span;\n"
    "                      - writes it to standard output\n"
    "  --mp4 FILE          video and sound encoded by ffmpeg (needs ffmpeg): H.264\n"
    "                      (x264, CRF 16) and AAC at 192 kb/s, with a chapter at\n"
    "                      each part of the show\n"
    "  --archive FILE.mkv  the same without loss: FFV1 video and FLAC sound in\n"
    "                      Matroska, decoding to the frames of --video exactly\n"
    "  --scale N           --video, --mp4, --archive and --png-at enlarged by whole\n"
    "                      pixels, each an N x N block; N from 1 to 6 (default 1;\n"
    "                      3 gives 1920x1200, for video sites)\n"
    "  --png-at T1,T2,...  PNG screenshots of the screen at these demo seconds\n"
    "  --png-dir DIR       where the screenshots go (default .), as\n"
    "                      shot-SSSSSS.png with the requested time in ms\n"
    "  --hashes            one line per written frame on standard output: the\n"
    "                      demo time in microseconds and the 64-bit FNV-1a hash\n"
    "                      of the frame (slot 196) as 16 hex digits (the show's\n"
    "                      own \".\" lines of 135 to 155 s come in between)\n"
    "  --hash-slot N       add the hash of work slot N (184-199) to each line\n"
    "  --skip-at T1,T2,... press Space at these demo seconds: the next frame is\n"
    "                      still drawn at the old time, later ones a second on\n"
    "  --sheet FILE.png    a contact sheet of the written frames: one every\n"
    "                      --sheet-every seconds of demo time (default 2.5),\n"
    "                      eight to a row, each with its time\n"
    "  --sheet-every S     the demo time between the sheet's frames\n"
    "  --flight            show the 3D flight over fire (2:15-2:35), as the\n"
    "                      player's -flight does\n"
    "  --help              this text\n"
    "  --version           the version and the commit it was built from\n"
    "\n"
    "Progress goes to standard error; at the end the frame count and the timing\n"
    "report are printed as the player prints them (on standard error when a\n"
    "file goes to standard output). Each file is written under a temporary\n"
    "name beside it and takes its own name only when the whole run succeeded.\n"
    "Exit status: 0 done, 1 a fatal error or a failed write, 2 a bad argument.\n";

namespace {

// Times are demo times of the show, up to its end at 185 s.
constexpr std::int32_t SHOW_END_MS = (DEMO_LAST_US + 1) / 1000;

// "T1,T2,..." as ascending milliseconds (a time may repeat).
bool parse_time_list(const std::string& text, std::vector<std::int32_t>& out) {
    // Giving the option again replaces the earlier list instead of adding to it.
    out.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        std::int32_t ms = 0;
        // For the last item comma is npos, and substr cuts the huge count to what is left. "2,1.5"
        // gives "2" (2000), then from start 2 "1.5" (1500). After a trailing comma start equals
        // the length, which substr still accepts, as an empty piece.
        if (!parse_seconds(std::string_view(text).substr(start, comma - start), SHOW_END_MS, ms)) return false;
        out.push_back(ms);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The ascending order is relied on later: std::unique drops only neighbouring duplicates.
    std::sort(out.begin(), out.end());
    return true;
}

// 62005 becomes "62.005"; the padding to three digits keeps 5 ms from reading as .5. Expects ms of
// zero or more, since the remainder of a negative number carries its own sign.
std::string seconds_text(std::int32_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d", static_cast<int>(ms / 1000), static_cast<int>(ms % 1000));
    return text;
}

}  // namespace

// After a false return options may be partly changed, so only error is of use then. An option
// given twice keeps its last value.
bool parse_options(int argc, char** argv, RecordOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        // Tells "--video=", an empty value that was given, from "--video", whose value is the next
        // argument.
        bool hasValue = false;
        // "--name=value" as well as "--name value".
        if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            // The value is copied out before name is shortened, which would lose it. The split is
            // at the first '=', so "--video=a=b.y4m" names the file a=b.y4m.
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        const auto takes_value = [&]() {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return false;
            }
            // Moving i, captured by reference, keeps the loop from reading the value as an option.
            // The argument is taken as it stands, so "-" gets through.
            value = argv[++i];
            return true;
        };
        // Always returns false, so a branch can set the message and leave in one statement. Both
        // spellings give the same text, as in "--fps 0: expected ...".
        const auto bad = [&](const char* expected) {
            error = name + " " + value + ": expected " + expected;
            return false;
        };

        if (name == "--help" || name == "-h") {
            // The walk goes on, so a bad argument after --help is still an error.
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--flight") {
            options.flight = true;
        } else if (name == "--hashes") {
            options.hashes = true;
        } else if (name == "--fps") {
            if (!takes_value()) return false;
            if (!parse_whole(value, 1, 1000, options.fps)) return bad("a whole number of frames per second from 1 to 1000");
        } else if (name == "--from" || name == "--to") {
            if (!takes_value()) return false;
            // The two ends are not compared here, as the other one may still follow.
            std::int32_t& ms = name == "--from" ? options.fromMs : options.toMs;
            if (!parse_seconds(value, SHOW_END_MS, ms)) return bad("seconds from 0 to 185, at most three decimals");
        } else if (name == "--video" || name == "--audio" || name == "--mp4" || name == "--png-dir" ||
                   name == "--sheet" || name == "--archive") {
            if (!takes_value()) return false;
            // An empty name in the options means the output is not wanted, so "--audio=" would
            // otherwise be dropped silently.
            if (value.empty()) return bad("a file name");
            (name == "--video" ? options.video
             : name == "--audio" ? options.audio
             : name == "--mp4" ? options.mp4
             : name == "--archive" ? options.archive
             : name == "--sheet" ? options.sheet
                               : options.pngDir) = value;
        } else if (name == "--sheet-every") {
            if (!takes_value()) return false;
            // "0.05" parses as 50 and fails the second test. ShowSheet divides by this value and
            // reserves room for every cell at once; 100 ms holds that to about 1850 cells.
            if (!parse_seconds(value, SHOW_END_MS, options.sheetEveryMs) || options.sheetEveryMs < 100)
                return bad("seconds from 0.1 to 185, at most three decimals");
        } else if (name == "--png-at" || name == "--skip-at") {
            if (!takes_value()) return false;
            auto& list = name == "--png-at" ? options.pngAtMs : options.skipAtMs;
            if (!parse_time_list(value, list)) return bad("a comma-separated list of seconds from 0 to 185");
        } else if (name == "--scale") {
            if (!takes_value()) return false;
            // The 6 is written out here and in RECORD_USAGE, so both must follow a change of
            // RECORD_SCALE_MAX.
            if (!parse_whole(value, 1, RECORD_SCALE_MAX, options.scale)) return bad("a whole number from 1 to 6");
        } else if (name == "--hash-slot") {
            if (!takes_value()) return false;
            if (!parse_whole(value, SLOT_WORK_FIRST, SLOT_COUNT - 1, options.hashSlot))
                return bad("a work slot from 184 to 199");
        } else {
            // Arguments without dashes end up here too, since no option is positional.
            error = "unknown option " + name;
            return false;
        }
    }

    // The checks below are skipped, so "--from 10 --to 5 --help" still succeeds.
    if (options.help || options.version) return true;
    // Equal times are refused as well, because toMs itself is not written and the span would be
    // empty. "--from 185" alone fails here against the default end.
    if (options.fromMs >= options.toMs) {
        error = "--from must come before --to";
        return false;
    }
    if (options.mp4 == "-") {
        error = "--mp4 -: an MP4 file cannot be streamed to standard output; write --video - instead";
        return false;
    }
    if (options.archive == "-") {
        error = "--archive -: a Matroska file cannot be streamed to standard output; write --video - instead";
        return false;
    }
    // Accepted slots start at 184, so the default -1 can stand for no slot.
    if (options.hashSlot >= 0 && !options.hashes) {
        error = "--hash-slot goes with --hashes";
        return false;
    }
    // A time given twice is one shot.
    options.pngAtMs.erase(std::unique(options.pngAtMs.begin(), options.pngAtMs.end()), options.pngAtMs.end());
    // The list parser accepts 185, but with the default end it is refused here: toMs is exclusive.
    // Times before --from pass. The list is ascending, so the message names the earliest time that
    // is too late.
    for (const std::int32_t t : options.pngAtMs) {
        if (t >= options.toMs) {
            error = "--png-at " + seconds_text(t) + ": the recording stops before that time (--to)";
            return false;
        }
    }
    return true;
}

std::string working_folder() {
    char here[PATH_MAX];
    // getcwd fails when the path does not fit in the buffer or the folder is gone.
    return getcwd(here, sizeof here) ? std::string(here) : std::string();
}

// folder must not be empty: "a.wav" would become "/a.wav", in the root. With "/work" it becomes
// "/work/a.wav", and a second call changes nothing because the name is then absolute.
void outputs_relative_to(const std::string& folder, RecordOptions& options) {
    for (std::string* name :
         {&options.video, &options.audio, &options.mp4, &options.archive, &options.sheet, &options.pngDir}) {
        // Empty names are skipped because a prefix would turn an output nobody asked for into a
        // requested one.
        if (!name->empty() && *name != "-" && (*name)[0] != '/') *name = folder + "/" + *name;
    }
}
