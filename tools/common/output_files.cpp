// Outputs under temporary names: a table of what was begun, renamed by
// outputs_commit, removed by outputs_discard. The signal handler reads the
// table, so every change to it is made with the guarded signals blocked.
#include "tools/common/output_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

struct Entry {
    std::string name;    // as the user gave it
    std::string temp;    // where the bytes go
    std::string target;  // what the temporary becomes; empty for a scratch file
    volatile bool settled;  // renamed or removed
};

std::vector<Entry> entries;
std::vector<std::string> createdFolders;
volatile sig_atomic_t writerPid = 0;

constexpr int GUARDED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// The guarded signals wait while the table changes.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : GUARDED_SIGNALS) sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

void on_signal(int sig) {
    outputs_discard();
    // Blocked while this handler runs; delivered with the default action,
    // which ends the process, as soon as it returns.
    signal(sig, SIG_DFL);
    raise(sig);
}

void discard_at_exit() { outputs_discard(); }

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string extension_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && dot > base ? path.substr(dot) : "";
}

bool failed(const std::string& name, int err, std::string& error) {
    error = "cannot write " + name + ": " + std::strerror(err);
    return false;
}

// Creates "<folder of beside>/.<file>.XXXXXX<extension>" with the given mode
// and records it; target empty makes it a scratch file.
bool make_temp(const std::string& name, const std::string& beside, const std::string& extension, mode_t mode,
               const std::string& target, std::string& path, std::string& error) {
    const std::size_t slash = beside.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : beside.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? beside : beside.substr(slash + 1);
    std::string temp = folder + "." + file + ".XXXXXX" + extension;
    const SignalsHeld held;
    const int fd = mkstemps(temp.data(), static_cast<int>(extension.size()));
    if (fd < 0) return failed(name, errno, error);
    const bool ok = fchmod(fd, mode) == 0;
    const int err = errno;
    close(fd);
    if (!ok) {
        unlink(temp.c_str());
        return failed(name, err, error);
    }
    entries.push_back({name, temp, target, false});
    path = temp;
    return true;
}

}  // namespace

void outputs_guard() {
    std::atexit(discard_at_exit);
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (const int s : GUARDED_SIGNALS) sigaddset(&action.sa_mask, s);
    for (const int s : GUARDED_SIGNALS) {
        // A signal the caller's parent ignored (nohup, a background job) stays ignored.
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

bool output_begin(const std::string& name, std::string& path, std::string& error) {
    std::string target = name;
    mode_t mode = new_file_mode();
    struct stat st {};
    if (stat(name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return failed(name, EISDIR, error);
        if (!S_ISREG(st.st_mode)) {
            path = name;
            return true;
        }
        // A file replaced keeps its permissions.
        mode = st.st_mode & 07777;
        if (char* real = realpath(name.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    return make_temp(name, target, extension_of(target), mode, target, path, error);
}

bool output_scratch(const std::string& name, const std::string& extension, std::string& path, std::string& error) {
    struct stat st {};
    std::string beside = name;
    if (stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        const char* tmp = std::getenv("TMPDIR");
        beside = std::string(tmp && *tmp ? tmp : "/tmp") + "/sixbit";
    }
    return make_temp(name, beside, extension, 0600, "", path, error);
}

void output_created_folder(const std::string& path) {
    const SignalsHeld held;
    createdFolders.push_back(path);
}

void outputs_set_writer(pid_t pid) { writerPid = pid; }

bool outputs_commit(std::string& error) {
    const SignalsHeld held;
    bool ok = true;
    for (Entry& e : entries) {
        if (e.settled) continue;
        if (ok && !e.target.empty() && std::rename(e.temp.c_str(), e.target.c_str()) != 0)
            ok = failed(e.name, errno, error);
        // Scratch files, and what is left after a failed rename.
        if (e.target.empty() || !ok) unlink(e.temp.c_str());
        e.settled = true;
    }
    entries.clear();
    createdFolders.clear();
    return ok;
}

void outputs_discard() {
    const int savedErrno = errno;
    if (const pid_t pid = writerPid; pid > 0) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        writerPid = 0;
    }
    for (Entry& e : entries) {
        if (e.settled) continue;
        unlink(e.temp.c_str());
        e.settled = true;
    }
    for (auto f = createdFolders.rbegin(); f != createdFolders.rend(); ++f) rmdir(f->c_str());
    errno = savedErrno;
}

bool same_output(const std::string& a, const std::string& b) {
    if (a == "-" || b == "-") return a == b;
    struct stat sa {}, sb {};
    if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ea), ea);
    const fs::path pb = fs::weakly_canonical(fs::absolute(b, eb), eb);
    return !ea && !eb && pa == pb;
}
