// The player's command line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "output/video.h"

struct PlayerOptions {
    bool help = false;
    bool version = false;    // -version / --version
    bool sound = true;       // "-nosound" / "-NOSOUND" turn it off
    VideoOptions video;      // -window, -scale N, -fit
    std::int32_t fps = 0;    // -fps N: frames paced to N a second; 0 runs free
    bool flight = false;     // -flight: the 3D flight over fire shown (2:15-2:35)
};

// Reads argv into options. Every argument, the program name included, is
// compared whole and exactly with "-nosound" and "-NOSOUND". An argument the
// player does not know is added to unknown and otherwise ignored. A known
// option with a missing or bad value gives false with a message in error.
bool parse_player_options(int argc, char** argv, PlayerOptions& options, std::vector<std::string>& unknown,
                          std::string& error);

// The text of -help.
extern const char* const PLAYER_USAGE;
