// The framebuffer console's choice and its messages.
#include "output/console.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string framebuffer_path(const char* framebufferEnv) {
    // A variable set to an empty string counts as unset; the null test must come first.
    return framebufferEnv && *framebufferEnv ? framebufferEnv : "/dev/fb0";
}

bool wants_framebuffer_console(const char* videoDriver, const char* display, bool framebufferExists) {
    // A named driver decides alone: "x11" gives false even without a display, and "fbcon" gives
    // true even if the device is missing, so the failed open gets reported.
    if (videoDriver && *videoDriver) return std::strcmp(videoDriver, "fbcon") == 0;
    return (!display || !*display) && framebufferExists;
}

std::string framebuffer_error(const std::string& path, int error, const std::string& group) {
    std::string line = "Cannot open the framebuffer " + path + ": " + std::strerror(error);
    if (error == EACCES || error == EPERM) {
        // The group is empty when its id has no name; joining root is never suggested.
        if (group.empty() || group == "root") {
            line += " (only root may open it here)";
        } else {
            line += " (join the group " + group + ": sudo adduser $USER " + group + ", then log in again)";
        }
    }
    return line;
}

std::string console_error(const std::string& sdlError) {
    // SDL gives only text, so the case is recognised by this phrase within it.
    if (sdlError.find("console terminal") != std::string::npos) {
        return "Cannot open the console for the keyboard (" + sdlError +
               "): start sixbit from a text console of this computer (Ctrl+Alt+F1 to F6 and log in there), "
               "not over ssh nor in a terminal window, or as root";
    }
    return "The framebuffer console could not be started: " + sdlError;
}

bool choose_framebuffer_console(std::string& error) {
    const std::string path = framebuffer_path(std::getenv("FRAMEBUFFER"));
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    if (!wants_framebuffer_console(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"), exists)) return false;
    const int fd = open(path.c_str(), O_RDWR);
    if (fd < 0) {
        // Saved at once, because getgrgid may overwrite errno.
        const int why = errno;
        // st holds the device's group only if stat succeeded.
        const group* g = exists ? getgrgid(st.st_gid) : nullptr;
        error = framebuffer_error(path, why, g ? g->gr_name : "");
        return true;
    }
    close(fd);
    // SDL reads both variables when its video starts, so this must run earlier.
    setenv("SDL_VIDEODRIVER", "fbcon", 0);
    setenv("SDL_NOMOUSE", "1", 0);
    // error stays untouched here, so pass it in empty to tell success from failure.
    return true;
}
