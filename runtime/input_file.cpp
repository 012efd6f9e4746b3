// stat before open, so that a FIFO is refused before open could block on it
// or a device be woken; O_NONBLOCK keeps a FIFO put in the file's place
// between the two calls from blocking the open, and fstat refuses it after.
#include "runtime/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "runtime/fatal.h"

namespace {

[[noreturn]] void fail(const std::string& message) { fatal_error(message.c_str()); }

// For a path that stat or open failed on, errno telling why.
[[noreturn]] void cannot_open(const char* path) {
    if (errno == ENOENT || errno == ENOTDIR) fail(std::string("File not found:") + path);
    fail(std::string("Cannot read ") + path + ": " + std::strerror(errno));
}

void refuse_unless_regular(const char* path, const struct stat& info) {
    if (S_ISREG(info.st_mode)) return;
    const mode_t mode = info.st_mode;
    const char* kind = S_ISDIR(mode)    ? "a directory"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "something else";
    fail(std::string("Not a regular file: ") + path + " is " + kind);
}

}  // namespace

int open_input_file(const char* path, std::int64_t& size) {
    struct stat info;
    if (stat(path, &info) != 0) cannot_open(path);
    refuse_unless_regular(path, info);
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &info) != 0) cannot_open(path);
    refuse_unless_regular(path, info);
    size = info.st_size;
    return fd;
}

void read_input_file(const char* path, std::span<std::uint8_t> bytes) {
    std::int64_t size = 0;
    const int fd = open_input_file(path, size);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // A read error reads as the end of the file, as a short file does.
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    std::memset(bytes.data() + got, 0, bytes.size() - got);
}
