// Running the test player (and the X tools) as separate processes from the
// device tests: asset folders, spawning with a working folder and extra
// environment, bounded waits, and the shape of the player's report.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Writes the test assets into dir: gfx/01.pcx always, gfx/border.chk and
// sound/sound.raw (soundBytes long) when asked for.
void write_test_assets(const std::string& dir, bool border, std::int32_t soundBytes);

// Starts argv[0] (a path) with the arguments in folder cwd, the current
// environment plus env ("NAME=value" each), standard output appended to
// outPath and standard error to outPath + ".err". keepFd, if not -1, stays open in the child.
pid_t spawn(const std::vector<std::string>& argv, const std::string& cwd, const std::vector<std::string>& env,
            const std::string& outPath, int keepFd = -1);

// Waits up to seconds for pid to end: its exit status, or -1 when it was
// killed by a signal or had to be killed because it did not end in time.
int wait_exit(pid_t pid, int seconds);

// Runs a tool to its end (bounded like wait_exit), output to outPath.
int run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outPath);

// The full path of an executable found on PATH, or "".
std::string find_on_path(const std::string& name);

std::string read_file(const std::string& path);

// Waits up to seconds for path to exist.
bool wait_for_file(const std::string& path, int seconds);

// The player's closing report: frames, FPS, the timing header and seven rows,
// one line each, the Refresh row a number; frames < 0 accepts any count.
// Empty when it matches, else the output.
std::string report_mismatch(const std::string& output, int frames);

// The test player built beside the tests.
std::string player_path();
