// The player on SDL's dummy video driver: the sound track as SDL's disk audio
// driver writes it, -nosound, the start-up failures of the output devices,
// the command line as the viewer meets it, the asset folder beside the
// program, and the refusal of a text-mode display.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <string>
#include <vector>

#include "output/sound_stream.h"
#include "tests/output/patterns.h"
#include "tests/output/player_run.h"
#include "tests/support/child.h"

namespace {

constexpr int BLOCK = 8192;  // bytes per callback: 4096 samples of 16 bits

struct PlayerRun {
    int status;
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Runs the player (or another program given as player) in dir, on the dummy
// video driver unless env says otherwise.
PlayerRun run_player(const std::string& dir, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, const std::string& player = player_path()) {
    std::vector<std::string> argv = {player};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> vars = {"SDL_VIDEODRIVER=dummy"};
    vars.insert(vars.end(), env.begin(), env.end());
    std::filesystem::remove(dir + "/stdout.txt");
    std::filesystem::remove(dir + "/stdout.txt.err");
    const int status = wait_exit(spawn(argv, dir, vars, dir + "/stdout.txt"), 120);
    return {status, read_file(dir + "/stdout.txt"), read_file(dir + "/stdout.txt.err")};
}

TEST(Player, TheDiskAudioDriverGetsTheSoundFileExpanded) {
    const std::string dir = fresh_dir("player_disk");
    write_test_assets(dir, true, 300000);
    const std::string audio = dir + "/audio.raw";
    // The player quits once 48 callbacks' worth has been written.
    const PlayerRun r = run_player(dir, {},
                                   {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio, "SDL_DISKAUDIODELAY=10",
                                    "OUTPUT_TEST_QUIT_FILE=" + audio,
                                    "OUTPUT_TEST_QUIT_BYTES=" + std::to_string(48 * BLOCK)});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(report_mismatch(r.output, -1), "");

    const std::string bytes = read_file(audio);
    ASSERT_GE(bytes.size(), 48u * BLOCK);
    ASSERT_EQ(bytes.size() % BLOCK, 0u);
    // While the device is paused, during start-up and again after the run,
    // SDL writes silent blocks; the track starts at its first byte with the
    // first block after the start-up silence and plays on without a gap.
    const std::size_t first = bytes.find_first_not_of('\0') / BLOCK * BLOCK;
    const std::size_t end = (bytes.find_last_not_of('\0') / BLOCK + 1) * BLOCK;
    ASSERT_LT(first, bytes.size()) << "only silence";
    ASSERT_GE(end - first, 8u * BLOCK);
    std::size_t bad = 0;
    for (std::size_t k = first; k < end && bad < 5; k += 2) {
        const auto fileByte = static_cast<std::int32_t>((k - first) / 8);
        const auto expected = static_cast<std::uint16_t>(sample_from_byte(test_sound_byte(fileByte)));
        const auto got = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[k]) |
                                                    static_cast<std::uint8_t>(bytes[k + 1]) << 8);
        if (got != expected) {
            ++bad;
            ADD_FAILURE() << "sample at byte " << k << " is " << got << ", expected " << expected;
        }
    }
}

TEST(Player, NoSoundOpensNoFileAndNoDeviceAndRunsTheSame) {
    // No sound folder at all: the file must not be looked for.
    const std::string dir = fresh_dir("player_nosound");
    write_test_assets(dir, true, 0);
    const std::string audio = dir + "/audio.raw";
    const std::vector<std::string> env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio,
                                          "OUTPUT_TEST_QUIT_FRAMES=5"};
    const PlayerRun quiet = run_player(dir, {"-nosound"}, env);
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_EQ(report_mismatch(quiet.output, 5), "");
    EXPECT_EQ(read_file(audio), "") << "an audio device was opened";

    // The same run with sound differs in nothing the player prints.
    const std::string loud = fresh_dir("player_sound");
    write_test_assets(loud, true, 4096);
    const PlayerRun withSound = run_player(loud, {}, {"SDL_AUDIODRIVER=dummy", "OUTPUT_TEST_QUIT_FRAMES=5"});
    EXPECT_EQ(withSound.status, 0) << withSound.output;
    EXPECT_EQ(report_mismatch(withSound.output, 5), "");
}

TEST(Player, OutputStartUpFailuresEndTheRunWithAClearMessage) {
    struct Case {
        const char* name;
        bool border;
        std::int32_t soundBytes;
        const char* videoDriver;
        std::string prefix;  // the line up to " at :0.000000"
    };
    const Case cases[] = {
        {"no_border", false, 4096, "dummy", "Fatal Error: File not found:gfx/border.chk"},
        {"no_sound", true, 0, "dummy", "Fatal Error: File not found:sound/sound.raw"},
        {"no_video", true, 4096, "no_such_driver", "Fatal Error: No graphical display could be opened: "},
    };
    for (const Case& c : cases) {
        const std::string dir = fresh_dir(std::string("player_") + c.name);
        write_test_assets(dir, c.border, c.soundBytes);
        const PlayerRun r =
            run_player(dir, {}, {std::string("SDL_VIDEODRIVER=") + c.videoDriver, "SDL_AUDIODRIVER=dummy"});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.output.rfind(c.prefix, 0), 0u) << c.name << ": " << r.output;
        const std::string end = " at :0.000000\n";
        EXPECT_TRUE(r.output.size() > end.size() && r.output.ends_with(end)) << c.name << ": " << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.name << ": " << r.output;
    }
}

// Short of memory (here: no thread can be started, as under a tight ulimit
// -v), the player says so, not that there is no display: scripts/run records
// the show instead only when there is none.
TEST(Player, NoThreadIsNotNoDisplay) {
    const std::string dir = fresh_dir("player_no_threads");
    write_test_assets(dir, true, 0);
    const PlayerRun r = run_player(dir, {"-nosound"},
                                   {"LD_PRELOAD=" OUTPUT_NO_THREADS, "ASAN_OPTIONS=verify_asan_link_order=0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output.rfind("Fatal Error: SDL could not start its timer (out of memory?): ", 0), 0u) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

TEST(Player, HelpPrintsTheUsageAndOpensNothing) {
    // No assets and no video driver: either would fail if anything were opened.
    const std::string dir = fresh_dir("player_help");
    for (const char* help : {"-help", "--help", "-h"}) {
        const PlayerRun r = run_player(dir, {help}, {"SDL_VIDEODRIVER=no_such_driver"});
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_EQ(r.output.rfind("Usage: sixbit [options]\n", 0), 0u) << r.output;
        for (const char* option : {"-nosound", "-window", "-scale N", "-fit", "-fps N", "Escape", "Space"})
            EXPECT_NE(r.output.find(option), std::string::npos) << option;
        EXPECT_EQ(r.errors, "") << help;
    }
}

TEST(Player, UnknownArgumentsAreNamedOnceAndIgnored) {
    const std::string dir = fresh_dir("player_unknown");
    write_test_assets(dir, true, 0);
    const PlayerRun r = run_player(dir, {"--nosound", "-nosound", "-frobnicate"},
                                   {"SDL_AUDIODRIVER=dummy", "OUTPUT_TEST_QUIT_FRAMES=3"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(report_mismatch(r.output, 3), "");
    EXPECT_EQ(r.errors,
              "sixbit: ignoring unknown argument '--nosound'\nsixbit: ignoring unknown argument '-frobnicate'\n");
}

TEST(Player, ABadOptionValueIsAUsageError) {
    const std::string dir = fresh_dir("player_bad_value");
    const PlayerRun r = run_player(dir, {"-scale", "9"}, {});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, "sixbit: -scale takes a whole number from 1 to 8, not '9'\nTry 'sixbit -help'.\n");
}

// SIGHUP and SIGQUIT end the show as SIGTERM does: the report, status 0.
TEST(Player, HangupAndQuitEndTheShowLikeTerminate) {
    for (const int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
        const std::string dir = fresh_dir("player_signal");
        write_test_assets(dir, true, 0);
        const pid_t player = spawn({player_path(), "-nosound"}, dir,
                                   {"SDL_VIDEODRIVER=dummy", "OUTPUT_TEST_READY_FILE=" + dir + "/ready"},
                                   dir + "/stdout.txt");
        ASSERT_TRUE(wait_for_file(dir + "/ready", 60)) << strsignal(sig);
        kill(player, sig);
        EXPECT_EQ(wait_exit(player, 60), 0) << strsignal(sig);
        EXPECT_EQ(report_mismatch(read_file(dir + "/stdout.txt"), -1), "") << strsignal(sig);
    }
}

// A report that cannot be written fails the run, as the recorder's does.
TEST(Player, AStandardOutputThatFailsFailsTheRun) {
    const std::string dir = fresh_dir("player_full");
    write_test_assets(dir, true, 0);
    const std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" -nosound > /dev/full", player_path()};
    const int status = wait_exit(spawn(argv, dir, {"SDL_VIDEODRIVER=dummy", "OUTPUT_TEST_QUIT_FRAMES=3"},
                                       dir + "/out.txt"), 60);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(read_file(dir + "/out.txt.err"), "sixbit: cannot write standard output: No space left on device\n");
}

// Started from a folder without gfx/, the player reads the asset folder
// beside its own executable: the build's assets/, or ../share/sixbit of an
// installed tree; with neither, the first missing file says so.
TEST(Player, WithoutGfxHereTheAssetsBesideTheProgramServe) {
    for (const char* assets : {"bin/assets", "share/sixbit"}) {
        const std::string root = fresh_dir("player_beside");
        std::filesystem::create_directories(root + "/bin");
        const std::string copy = root + "/bin/player";
        std::filesystem::copy_file(player_path(), copy);
        const std::string elsewhere = root + "/elsewhere";
        std::filesystem::create_directories(elsewhere);

        const PlayerRun lost = run_player(elsewhere, {"-nosound"}, {"OUTPUT_TEST_QUIT_FRAMES=3"}, copy);
        EXPECT_EQ(lost.status, 1) << assets;
        EXPECT_EQ(lost.output, "Fatal Error: File not found:gfx/border.chk at :0.000000\n") << assets;

        write_test_assets(root + "/" + assets, true, 0);
        const PlayerRun found = run_player(elsewhere, {"-nosound"}, {"OUTPUT_TEST_QUIT_FRAMES=3"}, copy);
        EXPECT_EQ(found.status, 0) << assets << ": " << found.output;
        EXPECT_EQ(report_mismatch(found.output, 3), "") << assets;
    }
}

// With no display to reach and no driver asked for, SDL 1.2 falls back to
// drawing the show as text into the terminal: the player refuses that with
// one line instead, and nothing reaches the terminal.
TEST(Player, ATextModeDisplayIsRefused) {
    struct stat fb;
    if (stat("/dev/fb0", &fb) == 0) GTEST_SKIP() << "a framebuffer console is a graphical display here";
    const std::string dir = fresh_dir("player_text");
    write_test_assets(dir, true, 0);
    const std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "SDL_VIDEODRIVER", "-u", "CACA_DRIVER",
                                           player_path(), "-nosound"};
    const int status = wait_exit(spawn(argv, dir, {"OUTPUT_TEST_QUIT_FRAMES=3"}, dir + "/text.txt"), 60);
    const std::string output = read_file(dir + "/text.txt");
    EXPECT_EQ(status, 1) << output;
    EXPECT_EQ(output.rfind("Fatal Error: No graphical display could be opened", 0), 0u) << output;
    EXPECT_TRUE(output.ends_with(" at :0.000000\n")) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << "terminal control codes written";
    EXPECT_EQ(read_file(dir + "/text.txt.err").find('\x1b'), std::string::npos) << "terminal control codes written";
}

}  // namespace
