// sixbit: the demo's timeline on SDL.
#include "player/player.h"
#include "script/timeline.h"

int main(int argc, char** argv) {
    script_install();
    return player_main(argc, argv);
}
