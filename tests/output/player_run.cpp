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
#include <initializer_list>
#include <sstream>
#include <thread>

#include "tests/output/patterns.h"
#include "tests/support/child.h"

// Builds asset folders, runs programs as child processes and checks what they print. A child
// started by spawn is later reaped by wait_exit; run_tool joins the two for programs that simply
// run to their end. Nothing but the process id and the files named after outPath links a child to
// the test, so its output is read back from disk and can then go to report_mismatch. Waits poll
// every 20 ms against a steady clock, so changes to the system time do not alter their limits.
void write_test_assets(const std::string& dir, bool border, std::int32_t soundBytes) {
    write_file(dir + "/gfx/01.pcx", test_pcx(16, 8));
    // 256000 bytes are the full border: 320 x 200 pixels of four bytes.
    if (border) write_file(dir + "/gfx/border.chk", test_border_file(256000));
    if (soundBytes > 0) write_file(dir + "/sound/sound.raw", test_sound_file(soundBytes));
}

pid_t spawn(const std::vector<std::string>& argv, const std::string& cwd, const std::vector<std::string>& env,
            const std::string& outPath, int keepFd) {
    // putenv and execvp take writable char pointers, which the const parameters cannot give, hence
    // the copies.
    std::vector<std::string> args = argv;
    std::vector<std::string> vars = env;
    const pid_t pid = fork();
    if (pid != 0) return pid;

    // Child: only async-signal-safe work would be strictly proper here, but the
    // test process is single-threaded at this point.
    if (chdir(cwd.c_str()) != 0) _exit(127);
    // Opened after chdir, so a relative outPath is taken from cwd, not from the caller's folder.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int err = open((outPath + ".err").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out < 0 || err < 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    const int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, STDIN_FILENO);
    // Descriptors inherited from the test are closed here, as are the spare out, err and devnull,
    // which live on as 0 to 2.
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepFd) close(fd);
    }
    // putenv stores the pointer itself, so vars must stay alive and unchanged until execvp. A
    // later entry replaces an earlier one of the same name, which lets run_player's callers
    // override its dummy video driver.
    for (std::string& v : vars) putenv(v.data());
    std::vector<char*> cargs;
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    // Returns only on failure; status 127 then stands for any failed step of the child's set-up.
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
        // Tested after waitpid, so a child that has already ended keeps its real status even past
        // the deadline.
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child, which would otherwise remain a zombie.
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
        // An empty PATH entry means the current folder: "/usr/bin::/bin" also tries "./" + name.
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened yields "", the same as an empty one.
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

namespace {

// printf's "%f": digits, a point, six digits.
bool is_fixed6(const std::string& s) {
    const std::size_t dot = s.find('.');
    // For "16.683000" dot is 2 and the size 9. "inf" and "nan" have no point and fail here.
    if (dot == std::string::npos || dot == 0 || s.size() != dot + 7) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i != dot && (s[i] < '0' || s[i] > '9')) return false;
    }
    return true;
}

// line is prefix + a value + suffix, the value "%f" or one of the others.
bool matches(const std::string& line, const std::string& prefix, const std::string& suffix,
             std::initializer_list<const char*> others = {}) {
    // The length test keeps prefix and suffix from overlapping, which would make the length passed
    // to substr wrap around.
    if (line.size() < prefix.size() + suffix.size() || line.rfind(prefix, 0) != 0 || !line.ends_with(suffix))
        return false;
    const std::string value = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
    for (const char* o : others) {
        if (value == o) return true;
    }
    return is_fixed6(value);
}

}  // namespace

std::string report_mismatch(const std::string& output, int frames) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const auto fail = [&] { return "unexpected report:\n" + output; };
    // getline drops the newlines, so the last line's own is checked on the whole output. Ten lines
    // are four fixed ones and the six rows below.
    if (lines.size() != 10 || !output.ends_with("\n")) return fail();

    const std::string& first = lines[0];
    const std::size_t space = first.find(' ');
    // Without a space this is the whole line, refused just below. The count then becomes part of
    // the prefix that matches expects.
    const std::string count = first.substr(0, space);
    if (space == std::string::npos || count.empty() || count.find_first_not_of("0123456789") != std::string::npos ||
        (frames >= 0 && count != std::to_string(frames)))
        return fail();
    // 0 secs gives inf or nan frames per second; rows that never ran, nan.
    if (!matches(first, count + " Frames rendered in ", " secs.") ||
        !matches(lines[1], "", " FPS", {"inf", "nan", "-nan"}) || lines[2] != "Timing results (average):" ||
        !matches(lines[3], "Refresh ", "ms"))
        return fail();
    const char* rows[] = {"Background zoom ", "Twirl ", "Adding with clamping ", "Zoomrotator ", "Crossfade Scrollers ",
                          "3D plane "};
    for (int i = 0; i < 6; ++i) {
        if (!matches(lines[4 + i], rows[i], "ms", {"nan", "-nan"})) return fail();
    }
    return "";
}

std::string player_path() { return OUTPUT_TEST_PLAYER; }
