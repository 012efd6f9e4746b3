// The Linux framebuffer console as the player's screen when no desktop is
// there: SDL 1.2's fbcon driver draws into the framebuffer device and reads
// the keys from the console terminal, and gives both back as they were when
// SDL quits. What is chosen, and the lines for what cannot be opened.
#pragma once
#include <string>

// The framebuffer device SDL's fbcon opens: $FRAMEBUFFER, or /dev/fb0.
std::string framebuffer_path(const char* framebufferEnv);

// True when the player runs on the framebuffer console: SDL_VIDEODRIVER asks
// for fbcon, or it names no driver, no X display is set (DISPLAY unset or
// empty) and the framebuffer device is there.
bool wants_framebuffer_console(const char* videoDriver, const char* display, bool framebufferExists);

// The line for a framebuffer device that cannot be opened for reading and
// writing: the device, the system's reason, and for a permission refused the
// group whose members may open it (the device's own group).
std::string framebuffer_error(const std::string& path, int error, const std::string& group);

// The line for SDL's fbcon failing to start, given SDL's error text: a
// console terminal that cannot be opened is said plainly, with where the
// player must be started from.
std::string console_error(const std::string& sdlError);

// Chooses the framebuffer console when wants_framebuffer_console says so:
// checks that the device opens, then sets SDL_VIDEODRIVER to fbcon and
// SDL_NOMOUSE (the show has no pointer, and fbcon refuses to start without
// a mouse otherwise) unless the user set them. Returns false when the
// console is not wanted; fills error (framebuffer_error) and returns true
// when it is wanted but the device does not open.
bool choose_framebuffer_console(std::string& error);
