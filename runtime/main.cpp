// The player: the demo's timeline on SDL.
#include "runtime/driver.h"
#include "script/timeline.h"

int main(int argc, char** argv) {
    script_install();
    return demo_main(argc, argv);
}
