// The player: the demo's timeline on SDL.
#include "runtime/driver.h"
#include "runtime/scheduler.h"

namespace {
Track noTracks[] = {nullptr};
}

int main(int argc, char** argv) {
    trackList = noTracks;
    return demo_main(argc, argv);
}
