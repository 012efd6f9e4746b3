// The preloading pass: every picture the timeline names, loaded before the
// first frame.
#include "bitmap/assets.h"

#include "bitmap/bitmap.h"
#include "bitmap/pcx.h"

// All the pictures preloaded before the first frame together: 16 Mi pixels
// (16 MiB of palette indices), nearly five times the 87 pictures the show
// preloads (3,451,200 pixels) and room for four of the largest picture one
// may be, well within a small board's memory. Damaged headers, each under
// PCX_MAX_PIXELS, are refused at the picture that would pass it.
constexpr std::int64_t PRELOAD_PIXEL_BUDGET = std::int64_t{1} << 24;

void preload_assets(const Track* tracks) {
    if (!tracks) return;
    PixelBudget budget{PRELOAD_PIXEL_BUDGET};
    // Each entry is read through a pointer of its own: the cursors still
    // point at each track's first entry for the first frame.
    for (int i = 0; i < MAX_TRACKS && tracks[i]; ++i) {
        for (const TrackEntry* e = tracks[i]; e->prepareUs != TRACK_END; ++e) {
            // Work slots exist already; anything else is left to slot_get,
            // which rejects it when the entry runs.
            slot_load(e->src1, budget);
            slot_load(e->src2, budget);
        }
    }
}
