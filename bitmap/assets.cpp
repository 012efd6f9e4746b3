// The preloading pass and the timeline as the show loop plays it.
#include "bitmap/assets.h"

#include "bitmap/bitmap.h"

void preload_assets(const Track* tracks) {
    if (!tracks) return;
    // Each entry is read through a pointer of its own: the cursors still
    // point at each track's first entry for the first frame.
    for (int i = 0; i < MAX_TRACKS && tracks[i]; ++i) {
        for (const TrackEntry* e = tracks[i]; e->prepareUs != TRACK_END; ++e) {
            // Work slots exist already; anything else is left to slot_get,
            // which rejects it when the entry runs.
            slot_load(e->src1);
            slot_load(e->src2);
        }
    }
}

namespace {

void load_scene() {
    create_work_bitmaps();
    preload_assets(trackList);
}

void walk_scene(std::int32_t t) { walk_timeline(t, slot_get); }

const std::uint32_t* screen_words() { return slot_get(SLOT_SCREEN)->words(); }

}  // namespace

const ShowScene TIMELINE_SCENE = {load_scene, walk_scene, screen_words, release_all_slots};
