// Outputs under temporary names: a table of what was begun, renamed by
// outputs_commit, removed by outputs_discard. The signal handler reads the
// table, so every change to it is made with the guarded signals blocked.
#include "tools/common/output_files.h"

#include <fcntl.h>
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
    std::string temp;    // the temporary's name
    std::string target;  // what the temporary becomes; empty for a scratch file
    int fd;              // the temporary, open from its creation to its end
    dev_t dev;           // and which file that is
    ino_t ino;
    mode_t mode;         // given to it at the commit
    bool keepOwner;      // a file replaced: its owner and group, where we may
    uid_t uid;
    gid_t gid;
    volatile bool settled;  // renamed or removed
};

std::vector<Entry> entries;
std::vector<std::string> createdFolders;
volatile sig_atomic_t writerPid = 0;

constexpr int GUARDED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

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

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool failed(const std::string& name, int err, std::string& error) {
    error = "cannot write " + name + ": " + std::strerror(err);
    return false;
}

// The name a child process or a library opens to reach descriptor fd: the
// same file whatever becomes of the temporary's name. Without /proc, the
// temporary's own name (which the commit still checks).
std::string descriptor_path(int fd, const std::string& temp) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    struct stat byPath {}, byFd {};
    if (stat(path.c_str(), &byPath) == 0 && fstat(fd, &byFd) == 0 && byPath.st_dev == byFd.st_dev &&
        byPath.st_ino == byFd.st_ino)
        return path;
    return temp;
}

// ".<file>.XXXXXX<extension>" in the folder of `beside`, within the folder's
// limit on the length of a name: a long file name is shortened, and an
// extension too long to keep beside any of it is left off.
std::string temp_pattern(const std::string& beside, std::string extension, int& suffix) {
    const std::size_t slash = beside.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : beside.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? beside : beside.substr(slash + 1);
    const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const std::size_t room = (limit > 0 ? static_cast<std::size_t>(limit) : 255) - 8;  // "." and ".XXXXXX"
    if (extension.size() > room / 2) extension.clear();
    if (file.size() + extension.size() > room) file.resize(room - extension.size());
    suffix = static_cast<int>(extension.size());
    return folder + "." + file + ".XXXXXX" + extension;
}

// Creates the temporary for `beside` (mode 0600 until the commit gives it
// `mode`), records it (target empty makes it a scratch file) and hands back
// a descriptor of the caller's own. With `keep`, this module holds one more,
// which child processes inherit and reach by `path`; without, nothing stays
// open once the caller closes its own (a run may write thousands of files).
bool make_temp(const std::string& name, const std::string& beside, const std::string& extension, mode_t mode,
               const struct stat* replaced, const std::string& target, bool keep, OutputFile& file,
               std::string& error) {
    int suffix = 0;
    std::string temp = temp_pattern(beside, extension, suffix);
    const SignalsHeld held;
    const int made = mkstemps(temp.data(), suffix);
    if (made < 0) return failed(name, errno, error);
    struct stat st {};
    // Above the standard descriptors and those a child is handed at fixed
    // numbers.
    const int own = fstat(made, &st) == 0 ? fcntl(made, F_DUPFD_CLOEXEC, 10) : -1;
    const int kept = own >= 0 && keep ? fcntl(made, F_DUPFD, 10) : -1;
    const int err = errno;
    close(made);
    if (own < 0 || (keep && kept < 0)) {
        if (own >= 0) close(own);
        unlink(temp.c_str());
        return failed(name, err, error);
    }
    entries.push_back({name, temp, target, kept, st.st_dev, st.st_ino, mode, replaced != nullptr,
                       replaced ? replaced->st_uid : 0, replaced ? replaced->st_gid : 0, false});
    file.fd = own;
    file.path = descriptor_path(keep ? kept : own, temp);
    return true;
}

// Whether the temporary's name still leads to the file created for it.
bool still_ours(const Entry& e) {
    struct stat st {};
    return lstat(e.temp.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == e.dev && st.st_ino == e.ino;
}

// What would make the rename of e fail, checked before any is made.
bool check_rename(const Entry& e, std::string& error) {
    if (!still_ours(e)) {
        error = "cannot write " + e.name + ": its temporary " + e.temp + " was replaced by another file";
        return false;
    }
    struct stat st {};
    if (lstat(e.target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return failed(e.name, EISDIR, error);
    const std::string folder = folder_of(e.target);
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return failed(e.name, errno, error);
    return true;
}

void settle(Entry& e, bool removeTemp) {
    if (removeTemp) unlink(e.temp.c_str());
    if (e.fd >= 0) close(e.fd);
    e.fd = -1;
    e.settled = true;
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
    // Past the file size limit a write fails with EFBIG, reported as any
    // other failed write, instead of the process ending on the spot.
    signal(SIGXFSZ, SIG_IGN);
}

namespace {

// output_open; a device or a pipe is opened only with openInPlace (a FIFO
// opened and closed again would show its reader an end).
bool begin(const std::string& name, bool openInPlace, OutputFile& file, std::string& error) {
    std::string target = name;
    mode_t mode = new_file_mode();
    struct stat st {};
    const bool exists = stat(name.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return failed(name, EISDIR, error);
        if (!S_ISREG(st.st_mode)) {
            file.fd = openInPlace ? open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
            if (openInPlace && file.fd < 0) return failed(name, errno, error);
            file.path = name;
            return true;
        }
        // A file replaced keeps its permissions.
        mode = st.st_mode & 07777;
        if (char* real = realpath(name.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    return make_temp(name, target, extension_of(target), mode, exists ? &st : nullptr, target, !openInPlace, file,
                     error);
}

}  // namespace

bool output_open(const std::string& name, OutputFile& file, std::string& error) {
    return begin(name, true, file, error);
}

bool output_begin(const std::string& name, std::string& path, std::string& error) {
    OutputFile file;
    if (!begin(name, false, file, error)) return false;
    path = file.path;
    if (file.fd >= 0) close(file.fd);
    return true;
}

bool output_scratch(const std::string& name, const std::string& extension, std::string& path, std::string& error) {
    struct stat st {};
    std::string beside = name;
    if (stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        const char* tmp = std::getenv("TMPDIR");
        const std::string folder = tmp && *tmp ? tmp : "/tmp";
        beside = folder + "/sixbit";
        // Said as what it is: the folder for scratch files, not the output.
        struct stat dir {};
        const int err = stat(folder.c_str(), &dir) != 0 ? errno : S_ISDIR(dir.st_mode) ? 0 : ENOTDIR;
        if (err) {
            error = "cannot write " + name + ": no scratch file can be made in " + folder +
                    (tmp && *tmp ? " (TMPDIR)" : "") + ": " + std::strerror(err);
            return false;
        }
    }
    OutputFile file;
    if (!make_temp(name, beside, extension, 0600, nullptr, "", true, file, error)) {
        if (beside != name) error = "cannot write " + name + ": no scratch file can be made in " + folder_of(beside) +
                                    error.substr(error.rfind(':'));
        return false;
    }
    close(file.fd);
    path = file.path;
    return true;
}

void output_created_folder(const std::string& path) {
    const SignalsHeld held;
    createdFolders.push_back(path);
}

void outputs_set_writer(pid_t pid) { writerPid = pid; }

bool outputs_commit(std::string& error) {
    const SignalsHeld held;
    bool ok = true;
    for (const Entry& e : entries)
        if (ok && !e.settled && !e.target.empty()) ok = check_rename(e, error);
    for (Entry& e : entries) {
        if (e.settled) continue;
        if (ok && !e.target.empty()) {
            // Through a descriptor of the file itself (a link put in the
            // temporary's place is not followed, a FIFO not waited on).
            const int fd = e.fd >= 0 ? e.fd : open(e.temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat st {};
            if (fd < 0 || fstat(fd, &st) != 0 || st.st_dev != e.dev || st.st_ino != e.ino) {
                error = "cannot write " + e.name + ": its temporary " + e.temp + " was replaced by another file";
                ok = false;
            }
            // The owner first: changing it clears the set-user and set-group
            // bits. Whoever is not allowed the owner may still keep the group.
            if (ok && e.keepOwner && fchown(fd, e.uid, e.gid) != 0 && fchown(fd, static_cast<uid_t>(-1), e.gid) != 0) {
            }
            if (ok && fchmod(fd, e.mode) != 0) ok = failed(e.name, errno, error);
            if (fd >= 0 && fd != e.fd) close(fd);
            if (ok && std::rename(e.temp.c_str(), e.target.c_str()) != 0) ok = failed(e.name, errno, error);
            if (ok) {
                // Swapped between the check and the rename: what now has the
                // name is not the output.
                struct stat st {};
                if (lstat(e.target.c_str(), &st) != 0 || st.st_dev != e.dev || st.st_ino != e.ino) {
                    error = "cannot write " + e.name + ": its temporary " + e.temp + " was replaced by another file";
                    ok = false;
                }
                settle(e, false);
                continue;
            }
        }
        // Scratch files, and what is left after a failure.
        settle(e, true);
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
        settle(e, true);
    }
    for (auto f = createdFolders.rbegin(); f != createdFolders.rend(); ++f) rmdir(f->c_str());
    errno = savedErrno;
}

std::string output_key(const std::string& name) {
    if (name == "-") return "-";
    struct stat st {};
    if (stat(name.c_str(), &st) == 0)
        return "i" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(name, ec), ec);
    // A name that cannot be resolved is compared as it is written.
    return ec ? "n" + name : "p" + p.string();
}

bool same_output(const std::string& a, const std::string& b) { return output_key(a) == output_key(b); }

bool names_standard_output(const std::string& name) {
    if (name == "-") return false;
    struct stat out {}, st {};
    if (fstat(1, &out) != 0 || stat(name.c_str(), &st) != 0) return false;
    return !S_ISCHR(out.st_mode) && out.st_dev == st.st_dev && out.st_ino == st.st_ino;
}
