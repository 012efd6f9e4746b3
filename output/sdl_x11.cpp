// The X handlers of output/sdl_x11.h. Xlib ends the process when an I/O
// error handler returns, so that one ends the run itself; an error handler
// only keeps the first error, which x11_check_errors reports.
#include "output/sdl_x11.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/fatal.h"

#if SIXBIT_X11
#include <X11/Xlib.h>

namespace {

bool lost = false;
bool reported = false;
char firstError[256] = "";  // the first refused request, until reported

int on_io_error(Display* display) {
    lost = true;
    const std::string message =
        std::string("Lost the connection to the X server ") + (display ? DisplayString(display) : "");
    fatal_error(message.c_str());
}

int on_error(Display* display, XErrorEvent* event) {
    // The first one counts; the ones the shutdown after it causes do not.
    if (firstError[0] || reported) return 0;
    char text[160] = "";
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::snprintf(firstError, sizeof firstError, "The X server refused a request: %s (request %d.%d)", text,
                  static_cast<int>(event->request_code), static_cast<int>(event->minor_code));
    return 0;
}

}  // namespace

void x11_guard_connection(bool videoOpen) {
    char driver[32] = "";
    if (videoOpen && (!SDL_VideoDriverName(driver, sizeof driver) || std::strcmp(driver, "x11") != 0)) return;
    XSetIOErrorHandler(on_io_error);
    XSetErrorHandler(on_error);
}

void x11_check_errors() {
    if (!firstError[0] || reported) return;
    reported = true;
    fatal_error(firstError);
}

bool x11_connection_lost() { return lost; }

#else

void x11_guard_connection(bool) {}
void x11_check_errors() {}
bool x11_connection_lost() { return false; }

#endif
