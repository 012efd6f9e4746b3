// The player's connection to an X server, when SDL draws through one. SDL
// 1.2 hands X's errors on to Xlib's defaults, which end the process with
// status 1 and their own text: a dump of several lines for a request the
// server refused (a window destroyed under the show), "X connection ...
// broken" for a server gone. These handlers end the run through fatal_error
// instead: one "Fatal Error:" line like every other fatal end.
#pragma once

// Installs the handlers before SDL opens the display, so that an SDL that
// keeps the handlers it found to put back at its shutdown (SDL2 under
// sdl12-compat) puts back these, and again once the video mode is set, over
// the ones classic SDL installs itself; the second call does nothing when
// SDL's video driver is not x11.
void x11_guard_connection(bool videoOpen);

// A request the server refused: ends the run with its message. Called
// outside Xlib (an X error handler must not make requests itself), once a
// frame, after the events are read.
void x11_check_errors();

// Whether the connection to the server is gone: SDL's video must not be shut
// down then, since every request would fail again.
bool x11_connection_lost();
