// walk_timeline: per track, retire the current entry when its span is over,
// initialise the next, and render whatever has started.
#include "runtime/scheduler.h"

#include "runtime/timing.h"

Track* trackList = nullptr;

void walk_timeline(std::int32_t t, SlotResolver slots) {
    if (!trackList) return;
    for (Track* cursor = trackList; *cursor; ++cursor) {
        TrackEntry* e = *cursor;
        if (e->prepareUs == TRACK_END) continue;

        // At most one advance per frame: a track that fell behind catches up
        // one entry per frame.
        if (t >= e->endUs) {
            e->deinit(e->state);
            *cursor = ++e;
            if (e->prepareUs == TRACK_END) continue;
        }

        if (t >= e->prepareUs && !e->state) {
            Bitmap* src1 = slots(e->src1);
            Bitmap* src2 = slots(e->src2);
            e->state = e->init(e->param, src1, src2, e->endUs - e->startUs);
        }

        // An entry never renders before its prepare time, so render never sees
        // an entry whose init has not had its chance.
        if (t >= e->startUs && t >= e->prepareUs) {
            timing_start();
            Bitmap* src1 = slots(e->src1);
            Bitmap* src2 = slots(e->src2);
            Bitmap* dst = slots(e->dst);
            e->render(e->state, src1, src2, dst, t - e->startUs, e->endUs - e->startUs);
            timing_stop(timing_key(e->render));
        }
    }
}
