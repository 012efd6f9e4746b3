// console-state: prints the state of the Linux console that a program on the
// framebuffer must give back as it found it: the active virtual terminal, and
// for it and the first three terminals the display mode (text or graphics)
// and the keyboard mode. One line, for scripts/check-board to compare before
// and after each run of the player:
//   vt 1 active; tty1 text xlate; tty2 text xlate; tty3 text xlate
// Built statically by scripts/check-board for the emulated board.
#include <fcntl.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace {

const char* keyboard_name(int mode) {
    switch (mode) {
        case K_RAW: return "raw";
        case K_XLATE: return "xlate";
        case K_MEDIUMRAW: return "mediumraw";
        case K_UNICODE: return "unicode";
        case K_OFF: return "off";
        default: return "unknown";
    }
}

}  // namespace

int main() {
    const int tty0 = open("/dev/tty0", O_RDONLY);
    vt_stat state{};
    if (tty0 < 0 || ioctl(tty0, VT_GETSTATE, &state) != 0) {
        std::printf("console-state: no virtual terminals (/dev/tty0)\n");
        return 1;
    }
    std::printf("vt %d active", state.v_active);
    for (int n = 1; n <= 3; ++n) {
        char path[16];
        std::snprintf(path, sizeof path, "/dev/tty%d", n);
        const int fd = open(path, O_RDONLY | O_NOCTTY);
        int display = -1;
        int keyboard = -1;
        if (fd < 0 || ioctl(fd, KDGETMODE, &display) != 0 || ioctl(fd, KDGKBMODE, &keyboard) != 0) {
            std::printf("; tty%d unreadable", n);
        } else {
            std::printf("; tty%d %s %s", n, display == KD_TEXT ? "text" : "graphics", keyboard_name(keyboard));
        }
        if (fd >= 0) close(fd);
    }
    std::printf("\n");
    return 0;
}
