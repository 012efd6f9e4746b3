// The player: the command line, the asset folder, and the show loop on the
// SDL backend, playing whatever timeline the program installed.
#pragma once

// Returns the process's exit status: 0 after the show (ended by time or by a
// quit), 0 after -help, 2 for a bad option value. A fatal error ends the
// process with status 1.
int player_main(int argc, char** argv);
