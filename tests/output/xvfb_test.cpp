// The player on a real X server: a virtual 1280x800 screen of 16 bits, a
// screenshot checked pixel by pixel against where the border and the frame
// belong, and Escape typed on the server's keyboard.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/output/patterns.h"
#include "tests/output/player_run.h"
#include "tests/support/child.h"

namespace {

constexpr int SCREEN_W = 1280;
constexpr int SCREEN_H = 800;

// An Xvfb that picks a free display number itself (-displayfd), so that tests
// running side by side never collide; stopped by its own pid.
struct VirtualScreen {
    pid_t pid = -1;
    std::string display;  // ":<n>", empty if the server did not come up

    explicit VirtualScreen(const std::string& xvfb, const std::string& logPath) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                     std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H) + "x16", "-nolisten", "tcp"},
                    ".", {}, logPath, fds[1]);
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display = ":" + number;
    }
    ~VirtualScreen() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            wait_exit(pid, 10);
        }
    }
};

// A binary PPM (P6) as written by xwdtopnm.
struct Image {
    int width = 0, height = 0, maxval = 0;
    std::string data;
    // The pixel as RGB565, channels scaled back from maxval.
    std::uint16_t rgb565(int x, int y) const {
        const int bytes = maxval > 255 ? 2 : 1;
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3 * bytes;
        int v[3];
        for (int c = 0; c < 3; ++c) {
            const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at + c * bytes);
            v[c] = bytes == 2 ? p[0] << 8 | p[1] : p[0];
        }
        const auto scale = [this](int value, int top) { return (value * top + maxval / 2) / maxval; };
        return static_cast<std::uint16_t>(scale(v[0], 31) << 11 | scale(v[1], 63) << 5 | scale(v[2], 31));
    }
};

bool parse_ppm(const std::string& file, Image& image) {
    std::istringstream in(file);
    std::string magic;
    in >> magic >> image.width >> image.height >> image.maxval;
    if (magic != "P6" || !in || image.maxval <= 0) return false;
    in.get();  // the single whitespace before the samples
    image.data = file.substr(static_cast<std::size_t>(in.tellg()));
    const std::size_t need = static_cast<std::size_t>(image.width) * image.height * 3 * (image.maxval > 255 ? 2 : 1);
    return image.data.size() >= need;
}

TEST(Xvfb, BorderAndFrameShowCentredOnTheScreenAndEscapeEndsTheRun) {
    const std::string xvfb = find_on_path("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";

    const std::string dir = fresh_dir("xvfb");
    write_test_assets(dir, true, 300000);
    VirtualScreen screen(xvfb, dir + "/xvfb.log");
    ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start: " << read_file(dir + "/xvfb.log.err");
    const std::string displayVar = "DISPLAY=" + screen.display;

    // SDL's X11 code leaves a few strings of libX11 unreleased at exit; a
    // sanitizer build must not count those against the player.
    write_file(dir + "/lsan.supp", "leak:libX11.so\n");
    const pid_t player = spawn({player_path()}, dir,
                               {displayVar, "SDL_AUDIODRIVER=dummy", "OUTPUT_TEST_READY_FILE=" + dir + "/ready",
                                "LSAN_OPTIONS=suppressions=" + dir + "/lsan.supp"},
                               dir + "/stdout.txt");
    if (!wait_for_file(dir + "/ready", 60)) {
        kill(player, SIGKILL);
        wait_exit(player, 10);
        FAIL() << "the player drew no frames: " << read_file(dir + "/stdout.txt")
               << read_file(dir + "/stdout.txt.err");
    }

    const std::string shot = dir + "/shot.xwd";
    const int xwd = run_tool({"xwd", "-root", "-silent", "-out", shot}, {displayVar}, dir + "/xwd.txt");
    const int convert = run_tool({"xwdtopnm", shot}, {}, dir + "/shot.ppm");
    const int key = run_tool({"xdotool", "key", "Escape"}, {displayVar}, dir + "/xdotool.txt");
    const int status = wait_exit(player, 60);
    const std::string output = read_file(dir + "/stdout.txt");

    EXPECT_EQ(xwd, 0) << read_file(dir + "/xwd.txt.err");
    EXPECT_EQ(key, 0) << read_file(dir + "/xdotool.txt.err");
    EXPECT_EQ(status, 0) << output << read_file(dir + "/stdout.txt.err");
    EXPECT_EQ(report_mismatch(output, -1), "");

    ASSERT_EQ(convert, 0) << read_file(dir + "/shot.ppm.err");
    Image image;
    ASSERT_TRUE(parse_ppm(read_file(dir + "/shot.ppm"), image));
    ASSERT_EQ(image.width, SCREEN_W);
    ASSERT_EQ(image.height, SCREEN_H);

    // Border at (320, 200), 640x400; frame at (320, 272), 640x256, over the
    // border's middle rows; black around both.
    int bad = 0;
    for (int y = 0; y < SCREEN_H && bad < 8; ++y) {
        for (int x = 0; x < SCREEN_W && bad < 8; ++x) {
            std::uint16_t expected = 0;
            const char* what = "outside";
            if (x >= 320 && x < 960 && y >= 272 && y < 528) {
                expected = test_frame_565((y - 272) / 2 * 160 + (x - 320) / 4);
                what = "frame";
            } else if (x >= 320 && x < 960 && y >= 200 && y < 600) {
                expected = test_border_565((y - 200) / 2 * 320 + (x - 320) / 2);
                what = "border";
            }
            const std::uint16_t got = image.rgb565(x, y);
            if (got != expected) {
                ++bad;
                ADD_FAILURE() << what << " pixel " << x << "," << y << " is " << std::hex << got << ", expected "
                              << expected;
            }
        }
    }
}

}  // namespace
