// Process helpers for the device tests (see player_run.h).
#include "tests/output/player_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/output/patterns.h"
#include "tests/support/child.h"

void write_test_assets(const std::string& dir, bool border, std::int32_t soundBytes) {
    write_file(dir + "/gfx/01.pcx", test_pcx(16, 8));
    if (border) write_file(dir + "/gfx/border.chk", test_border_file(256000));
    if (soundBytes > 0) write_file(dir + "/sound/sound.raw", test_sound_file(soundBytes));
}

pid_t spawn(const std::vector<std::string>& argv, const std::string& cwd, const std::vector<std::string>& env,
            const std::string& outPath, int keepFd) {
    std::vector<std::string> args = argv;
    std::vector<std::string> vars = env;
    const pid_t pid = fork();
    if (pid != 0) return pid;

    // Child: only async-signal-safe work would be strictly proper here, but the
    // test process is single-threaded at this point.
    if (chdir(cwd.c_str()) != 0) _exit(127);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int err = open((outPath + ".err").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out < 0 || err < 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    const int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, STDIN_FILENO);
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepFd) close(fd);
    }
    for (std::string& v : vars) putenv(v.data());
    std::vector<char*> cargs;
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    execvp(cargs[0], cargs.data());
    _exit(127);
}

int wait_exit(pid_t pid, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (true) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outPath) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return -1;
    return wait_exit(spawn(argv, cwd, env, outPath), 60);
}

std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool wait_for_file(const std::string& path, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    struct stat st;
    while (stat(path.c_str(), &st) != 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string report_mismatch(const std::string& output, int frames) {
    const std::string number = "[0-9]+\\.[0-9]{6}";
    const std::string row = "(" + number + "|-?nan)ms\n";
    const std::regex report((frames < 0 ? std::string("[0-9]+") : std::to_string(frames)) + " Frames rendered in " + number + " secs\\.\n" +
                            // 0 secs gives inf or nan frames per second
                            "(" + number + "|inf|-?nan) FPS\n"
                            "Timing results \\(average\\):\n"
                            "Refresh " + number + "ms\n"
                            "Background zoom " + row + "Twirl " + row + "Adding with clamping " + row +
                            "Zoomrotator " + row + "Crossfade Scrollers " + row + "3D plane " + row);
    if (std::regex_match(output, report)) return "";
    return "unexpected report:\n" + output;
}

std::string player_path() { return OUTPUT_TEST_PLAYER; }
