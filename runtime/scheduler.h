// The timeline: tracks of entries, and the walk that retires, initialises and
// renders them once per frame.
#pragma once
#include <cstdint>

#include "runtime/effect.h"

constexpr std::int32_t TRACK_END = -1;

// One effect over a span of demo time. Times are microseconds since the
// timeline origin; slots are bitmap slot numbers or SLOT_NONE.
struct TrackEntry {
    std::int32_t prepareUs;  // init may run from here; TRACK_END closes a track
    std::int32_t startUs;    // first render
    std::int32_t endUs;      // retired from here
    EffectInitFn init;
    EffectRenderFn render;
    EffectDeinitFn deinit;
    std::int32_t src1;
    std::int32_t src2;
    std::int32_t dst;
    const void* param;  // the effect's parameter record, or null
    EffectState state;  // what init returned; 0 until init has run
};

// A track is addressed by a cursor to its current entry; its entries run in
// time order up to an entry whose prepareUs is TRACK_END.
using Track = TrackEntry*;

// The cursors of every track, in drawing order, closed by a null pointer; at
// most MAX_TRACKS before the terminator. The program installs its timeline
// here before preloading; the walk advances the cursors in place.
constexpr int MAX_TRACKS = 63;
extern Track* trackList;

// The bitmap of a slot number, null for SLOT_NONE: how the walk reaches the
// bitmaps an entry names (the slot table's slot_get in the programs).
using SlotResolver = Bitmap* (*)(std::int32_t slot);

// One pass over trackList for demo time t (microseconds), each slot number
// turned into a bitmap by slots.
void walk_timeline(std::int32_t t, SlotResolver slots);
