// The player on a real X server: virtual screens of 16 and 24 bits, full
// screen, in a window and scaled to fit, each screenshot checked pixel by
// pixel against where the border and the frame belong, and the show ended by
// Escape typed on the server's keyboard, by SIGINT and by SIGTERM.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "output/screen.h"
#include "tests/output/patterns.h"
#include "tests/output/player_run.h"
#include "tests/support/child.h"

namespace {

// An Xvfb that picks a free display number itself (-displayfd), so that tests
// running side by side never collide; stopped by its own pid.
struct VirtualScreen {
    pid_t pid = -1;
    std::string display;  // ":<n>", empty if the server did not come up

    VirtualScreen(const std::string& xvfb, const std::string& geometry, const std::string& logPath) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", geometry, "-nolisten", "tcp", "-noreset"}, ".",
                    {}, logPath, fds[1]);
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
    int channel(int x, int y, int c) const {
        const int bytes = maxval > 255 ? 2 : 1;
        const std::size_t at = ((static_cast<std::size_t>(y) * width + x) * 3 + c) * bytes;
        const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
        return bytes == 2 ? p[0] << 8 | p[1] : p[0];
    }
    // The pixel as RGB565: the top bits of each channel. xwdtopnm widens a
    // 16-bit screen's channels to maxval 65535 in its own way (not by
    // repeating bits), but always keeps them on top.
    std::uint16_t rgb565(int x, int y) const {
        const auto top = [&](int c, int bits) {
            const int v16 = maxval > 255 ? channel(x, y, c) : channel(x, y, c) * 257;
            return v16 >> (16 - bits);
        };
        return static_cast<std::uint16_t>(top(0, 5) << 11 | top(1, 6) << 5 | top(2, 5));
    }
    // The pixel in 8 bits a channel (a 24-bit screen dumped at maxval 65535
    // holds each byte twice).
    std::uint32_t rgb888(int x, int y) const {
        const auto byte = [&](int c) { return (channel(x, y, c) * 255 + maxval / 2) / maxval; };
        return static_cast<std::uint32_t>(byte(0) << 16 | byte(1) << 8 | byte(2));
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

// SIXBIT_XVFB_TOLERANCE=1 lets a channel of a 16-bit screen be one step off:
// under sdl12-compat a window's picture passes through SDL2's renderer and
// an 8-bit texture, which rounds some channels by one step on the way back
// to 16 bits (scripts/check-sdl12-compat). Classic SDL is checked exactly.
bool near_565(std::uint16_t got, std::uint16_t expected) {
    static const int tolerance = std::getenv("SIXBIT_XVFB_TOLERANCE") ? std::atoi(std::getenv("SIXBIT_XVFB_TOLERANCE")) : 0;
    const auto off = [&](int shift, int mask) { return std::abs((got >> shift & mask) - (expected >> shift & mask)); };
    return off(11, 31) <= tolerance && off(5, 63) <= tolerance && off(0, 31) <= tolerance;
}

enum class End { Escape, Interrupt, Terminate };

struct Case {
    const char* geometry;  // the virtual screen, WxHxDEPTH
    std::vector<std::string> args;
    End end;
    int areaW, areaH;  // what the player draws on: the screen, or its window
    int scale;
};

// The part of the screenshot the player draws on.
struct Area {
    int x, y, w, h;
};

// Border (640N x 400N) and frame (640N x 256N) centred on the area, each
// frame pixel 4N x 2N and border pixel 2N x 2N, black around both. On a
// 24-bit screen the colours are RGB565 widened by repeating the top bits,
// checked exactly; on a 16-bit one, as RGB565. Returns the first few pixels
// that differ, one line each; empty when the picture is right.
std::string picture_mismatch(const Image& image, const Area& area, const Case& c, bool deep) {
    const int n = c.scale;
    const int bx = area.w / 2 - 320 * n, by = area.h / 2 - 200 * n;
    const int fy = area.h / 2 - 128 * n;
    std::ostringstream bad;
    int count = 0;
    for (int y = 0; y < area.h && count < 8; ++y) {
        for (int x = 0; x < area.w && count < 8; ++x) {
            std::uint16_t expected = 0;
            const char* what = "outside";
            if (x >= bx && x < bx + 640 * n && y >= fy && y < fy + 256 * n) {
                expected = test_frame_565((y - fy) / (2 * n) * 160 + (x - bx) / (4 * n));
                what = "frame";
            } else if (x >= bx && x < bx + 640 * n && y >= by && y < by + 400 * n) {
                expected = test_border_565((y - by) / (2 * n) * 320 + (x - bx) / (2 * n));
                what = "border";
            }
            const int ix = area.x + x, iy = area.y + y;
            const bool same = deep ? image.rgb888(ix, iy) == rgb32_from_565(expected, XRGB8888)
                                   : near_565(image.rgb565(ix, iy), expected);
            if (!same) {
                ++count;
                bad << c.geometry << " " << what << " pixel " << x << "," << y << " is " << std::hex
                    << image.rgb888(ix, iy) << ", expected RGB565 " << expected << std::dec << "\n";
            }
        }
    }
    return bad.str();
}

class Xvfb : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb = find_on_path("Xvfb");
        if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    }

    // The player on the display, its output in dir/stdout.txt; the file
    // dir/ready appears once it has drawn its first frames. SDL's X11 code
    // leaves a few strings of libX11 unreleased at exit; a sanitizer build
    // must not count those against the player.
    static pid_t start_player(const std::string& dir, const std::string& displayVar,
                              const std::vector<std::string>& args) {
        write_file(dir + "/lsan.supp", "leak:libX11.so\n");
        std::vector<std::string> argv = {player_path()};
        argv.insert(argv.end(), args.begin(), args.end());
        return spawn(argv, dir,
                     {displayVar, "SDL_AUDIODRIVER=dummy", "OUTPUT_TEST_READY_FILE=" + dir + "/ready",
                      "LSAN_OPTIONS=suppressions=" + dir + "/lsan.supp"},
                     dir + "/stdout.txt");
    }

    void show(const Case& c) {
        SCOPED_TRACE(std::string(c.geometry) + (c.args.empty() ? "" : " " + c.args[0]));
        const std::string dir = fresh_dir("xvfb");
        write_test_assets(dir, true, 300000);
        VirtualScreen screen(xvfb, c.geometry, dir + "/xvfb.log");
        ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start: " << read_file(dir + "/xvfb.log.err");
        const std::string displayVar = "DISPLAY=" + screen.display;

        const pid_t player = start_player(dir, displayVar, c.args);
        if (!wait_for_file(dir + "/ready", 60)) {
            kill(player, SIGKILL);
            wait_exit(player, 10);
            FAIL() << "the player drew no frames: " << read_file(dir + "/stdout.txt")
                   << read_file(dir + "/stdout.txt.err");
        }

        // The whole screen; a window is found by its title.
        Area area{0, 0, c.areaW, c.areaH};
        if (!c.args.empty() && c.args[0] == "-window") {
            const int found = run_tool({"xdotool", "search", "--name", "^sixbit$", "getwindowgeometry"}, {displayVar},
                                       dir + "/window.txt");
            const std::string geometry = read_file(dir + "/window.txt");
            const std::size_t at = geometry.find("Position: ");
            ASSERT_TRUE(found == 0 && at != std::string::npos) << geometry << read_file(dir + "/window.txt.err");
            std::istringstream position(geometry.substr(at + 10));
            char comma;
            position >> area.x >> comma >> area.y;
            EXPECT_NE(geometry.find("Geometry: " + std::to_string(c.areaW) + "x" + std::to_string(c.areaH)),
                      std::string::npos)
                << geometry;
        }
        // The screen as the X server holds it. A display may show a frame a
        // little after the player drew it: SDL2 under sdl12-compat presents
        // the screen surface on its own schedule, at most once per refresh, so
        // the first frames can still be missing from a screenshot taken at
        // once. The shot is taken again until it shows them (or for up to ten
        // seconds), and the last one is checked.
        const std::string shot = dir + "/shot.xwd";
        int xwd = 0, convert = 0;
        Image image;
        bool parsed = false;
        std::string mismatch;
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (attempt > 0) usleep(100000);
            unlink((dir + "/shot.ppm").c_str());  // the tools' output is appended
            xwd = run_tool({"xwd", "-silent", "-root", "-out", shot}, {displayVar}, dir + "/xwd.txt");
            convert = run_tool({"xwdtopnm", shot}, {}, dir + "/shot.ppm");
            parsed = convert == 0 && parse_ppm(read_file(dir + "/shot.ppm"), image) &&
                     image.width >= area.x + area.w && image.height >= area.y + area.h;
            if (!parsed) break;
            mismatch = picture_mismatch(image, area, c, std::string(c.geometry).ends_with("x24"));
            if (mismatch.empty()) break;
        }
        int ended = 0;
        switch (c.end) {
            case End::Escape: ended = run_tool({"xdotool", "key", "Escape"}, {displayVar}, dir + "/xdotool.txt"); break;
            case End::Interrupt: ended = kill(player, SIGINT); break;
            case End::Terminate: ended = kill(player, SIGTERM); break;
        }
        const int status = wait_exit(player, 60);
        const std::string output = read_file(dir + "/stdout.txt");

        EXPECT_EQ(xwd, 0) << read_file(dir + "/xwd.txt.err");
        EXPECT_EQ(ended, 0) << read_file(dir + "/xdotool.txt.err");
        EXPECT_EQ(status, 0) << output << read_file(dir + "/stdout.txt.err");
        EXPECT_EQ(report_mismatch(output, -1), "");

        ASSERT_EQ(convert, 0) << read_file(dir + "/shot.ppm.err");
        ASSERT_TRUE(parsed) << "the screenshot is not a " << area.x + area.w << "x" << area.y + area.h
                            << " picture";
        EXPECT_EQ(mismatch, "");
    }

    std::string xvfb;
};

// The display going away under the show, its window destroyed by another
// client or the server killed: one "Fatal Error:" line and status 1, as for
// every fatal end, and none of Xlib's own text on standard error.
TEST_F(Xvfb, TheDisplayGoingAwayEndsWithOneFatalLine) {
    const struct {
        const char* name;
        bool killServer;
        const char* says;
    } cases[] = {
        {"the window destroyed", false, "Fatal Error: The X server refused a request: "},
        {"the server killed", true, "Fatal Error: Lost the connection to the X server :"},
    };
    for (const auto& c : cases) {
        const std::string dir = fresh_dir("xvfb_gone");
        write_test_assets(dir, true, 300000);
        VirtualScreen screen(xvfb, "1280x800x16", dir + "/xvfb.log");
        ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start: " << read_file(dir + "/xvfb.log.err");
        const std::string displayVar = "DISPLAY=" + screen.display;
        const pid_t player = start_player(dir, displayVar, {"-window"});
        if (!wait_for_file(dir + "/ready", 60)) {
            kill(player, SIGKILL);
            wait_exit(player, 10);
            FAIL() << c.name << ": the player drew no frames: " << read_file(dir + "/stdout.txt.err");
        }
        if (c.killServer) {
            kill(screen.pid, SIGKILL);
            wait_exit(screen.pid, 10);
            screen.pid = -1;
        } else {
            EXPECT_EQ(run_tool({"xdotool", "search", "--name", "^sixbit$", "windowclose"}, {displayVar},
                               dir + "/xdotool.txt"),
                      0)
                << read_file(dir + "/xdotool.txt.err");
        }
        const int status = wait_exit(player, 60);
        const std::string output = read_file(dir + "/stdout.txt");
        EXPECT_EQ(status, 1) << c.name << ": " << output;
        EXPECT_EQ(output.rfind(c.says, 0), 0u) << c.name << ": " << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << c.name << ": " << output;
        EXPECT_EQ(read_file(dir + "/stdout.txt.err"), "") << c.name;
    }
}

TEST_F(Xvfb, FullScreenShowsTheBorderAndFrameCentred) {
    show({"1280x800x16", {}, End::Escape, 1280, 800, 1});
    show({"1920x1080x16", {}, End::Interrupt, 1920, 1080, 1});
    show({"1920x1080x24", {}, End::Terminate, 1920, 1080, 1});
}

TEST_F(Xvfb, FitScalesTheWholePictureToTheScreen) {
    show({"1920x1080x16", {"-fit"}, End::Terminate, 1920, 1080, 2});
    show({"1920x1080x24", {"-fit"}, End::Escape, 1920, 1080, 2});
}

TEST_F(Xvfb, AWindowHoldsTheEnlargedBorder) {
    show({"1920x1080x16", {"-window"}, End::Interrupt, 640, 400, 1});
    show({"1920x1080x24", {"-window", "-scale", "2"}, End::Escape, 1280, 800, 2});
}

}  // namespace
