// The framebuffer console: when it is chosen, and the lines for a device or
// a console that cannot be opened.
#include "output/console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

TEST(Console, IsChosenWithoutADisplayWhenAFramebufferIsThere) {
    struct Case {
        const char* driver;
        const char* display;
        bool framebuffer;
        bool wanted;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, true},   // a board's console
        {nullptr, "", true, true},        // DISPLAY set empty is no display
        {"", nullptr, true, true},        // nor is an empty driver name a choice
        {nullptr, ":0", true, false},     // a desktop wins over the framebuffer
        {nullptr, nullptr, false, false}, // nothing to draw on: SDL's own choice
        {"x11", nullptr, true, false},    // a driver asked by name is SDL's
        {"dummy", nullptr, true, false},
        {"fbcon", ":0", false, true},     // fbcon asked by name, even beside X
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wants_framebuffer_console(c.driver, c.display, c.framebuffer), c.wanted)
            << "driver " << (c.driver ? c.driver : "(unset)") << ", display " << (c.display ? c.display : "(unset)")
            << ", framebuffer " << c.framebuffer;
    }
    EXPECT_EQ(framebuffer_path(nullptr), "/dev/fb0");
    EXPECT_EQ(framebuffer_path(""), "/dev/fb0");
    EXPECT_EQ(framebuffer_path("/dev/fb1"), "/dev/fb1");
}

TEST(Console, AFramebufferRefusedNamesTheGroupToJoin) {
    const std::string refused = framebuffer_error("/dev/fb0", EACCES, "video");
    EXPECT_EQ(refused.rfind("Cannot open the framebuffer /dev/fb0: ", 0), 0u) << refused;
    EXPECT_NE(refused.find("join the group video"), std::string::npos) << refused;
    EXPECT_NE(refused.find("adduser $USER video"), std::string::npos) << refused;
    // A device of root's group: no group helps.
    EXPECT_NE(framebuffer_error("/dev/fb0", EACCES, "root").find("only root"), std::string::npos);
    // Any other reason is the system's alone, without advice on groups.
    const std::string missing = framebuffer_error("/dev/fb1", ENODEV, "video");
    EXPECT_EQ(missing.find("group"), std::string::npos) << missing;
    EXPECT_NE(missing.find("/dev/fb1"), std::string::npos) << missing;
}

TEST(Console, AConsoleThatCannotBeOpenedSaysWhereToStartFrom) {
    const std::string line = console_error("Unable to open a console terminal");
    EXPECT_NE(line.find("text console"), std::string::npos) << line;
    EXPECT_NE(line.find("not over ssh"), std::string::npos) << line;
    EXPECT_NE(line.find("Unable to open a console terminal"), std::string::npos) << line;
    const std::string other = console_error("Unable to open /dev/fb0");
    EXPECT_NE(other.find("Unable to open /dev/fb0"), std::string::npos) << other;
}

// The choice in this process's environment: a framebuffer that is not there
// is not chosen; one asked for by name that cannot be opened is refused with
// its line, and nothing is set for SDL.
TEST(Console, ChoosingChecksTheDeviceBeforeSdlIsAsked) {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_NOMOUSE");
    setenv("DISPLAY", "", 1);
    setenv("FRAMEBUFFER", "/nonexistent/fb9", 1);
    std::string error;
    EXPECT_FALSE(choose_framebuffer_console(error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(std::getenv("SDL_VIDEODRIVER"), nullptr);

    setenv("SDL_VIDEODRIVER", "fbcon", 1);
    EXPECT_TRUE(choose_framebuffer_console(error));
    EXPECT_NE(error.find("Cannot open the framebuffer /nonexistent/fb9"), std::string::npos) << error;
    EXPECT_EQ(std::getenv("SDL_NOMOUSE"), nullptr);

    // A device that opens (a stand-in file): fbcon, and no mouse unless set.
    error.clear();
    unsetenv("SDL_VIDEODRIVER");
    setenv("FRAMEBUFFER", "/dev/null", 1);
    EXPECT_TRUE(choose_framebuffer_console(error));
    EXPECT_EQ(error, "");
    ASSERT_NE(std::getenv("SDL_VIDEODRIVER"), nullptr);
    EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "fbcon");
    ASSERT_NE(std::getenv("SDL_NOMOUSE"), nullptr);
    EXPECT_STREQ(std::getenv("SDL_NOMOUSE"), "1");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_NOMOUSE");
    unsetenv("FRAMEBUFFER");
}

}  // namespace
