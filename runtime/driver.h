// The program driver: start-up, the frame loop and shutdown.
#pragma once

// Runs the whole demo from the installed trackList. Returns 0 after a normal
// end (by time or Escape); a fatal error ends the process with status 1.
int demo_main(int argc, char** argv);
