/*
 * Forks a child whose standard output feeds a pipe, which the parent drains to its end before
 * collecting the exit status or signal. The folder helper records each path in one static list,
 * whose destructor deletes them at normal exit. A text filter evens out NaN signs in captured
 * output.
 */
#include "tests/support/child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

ChildResult run_in_child(const std::function<void()>& body) {
    // Text still buffered here would be copied by the fork and show up in the child's output too.
    std::fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        body();
        std::fflush(stdout);
        // _exit skips static destructors and stdio flushing, hence the flush just before.
        _exit(99);
    }
    // While the parent holds this write end open, read never reports end of file and the loop
    // would hang.
    close(fds[1]);
    ChildResult result{-1, 0, {}};
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

void write_file(const std::string& path, const std::string& bytes) {
    const std::filesystem::path p(path);
    // A bare file name has an empty parent path, so there is no folder to create.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// The folders this process made, removed when it ends, and only by it: a
// child forked by run_in_child that calls exit() runs the same destructors.
struct MadeFolders {
    pid_t owner = getpid();
    std::vector<std::filesystem::path> paths;
    ~MadeFolders() {
        if (getpid() != owner) return;
        std::error_code ignored;
        for (const std::filesystem::path& p : paths) std::filesystem::remove_all(p, ignored);
    }
};

}  // namespace

std::string fresh_dir(const std::string& name) {
    // Unique per process and call: CTest runs tests of one file in parallel.
    static int serial = 0;
    static MadeFolders made;
    const std::filesystem::path p = std::filesystem::current_path() /
                                    ("tmp_" + name + "_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    made.paths.push_back(p);
    return p.string();
}

std::string unsigned_nans(std::string text) {
    // Erases just the minus, so "-nanms" becomes "nanms"; each pass shortens the text, so the loop
    // ends.
    for (std::size_t at; (at = text.find("-nan")) != std::string::npos;) text.erase(at, 1);
    return text;
}
