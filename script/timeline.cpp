// The track list in drawing order, the timing report's rows and the scene
// that plays the timeline through the slots.
#include "script/timeline.h"

#include <array>
#include <type_traits>

#include "bitmap/assets.h"
#include "bitmap/bitmap.h"
#include "bitmap/slots.h"
#include "effects/particles3d/mesh.h"
#include "runtime/scheduler.h"
#include "runtime/timing.h"
#include "script/score.h"

// The preloader reads at most MAX_TRACKS tracks.
static_assert(TRACK_COUNT <= MAX_TRACKS, "more tracks than preload_assets walks");

namespace {

// Cursor array for the scheduler: the walk moves each cursor along its track.
using Cursors = std::array<Track, TRACK_COUNT + 1>;
Cursors cursors;

// The timing table's rows: the presentation and the six effects the report
// names, in report order.
struct TimingRowBinding {
    TimingRow row;
    TimingKey key;
    const char* label;
};
const TimingRowBinding TIMING_ROW_BINDINGS[] = {
    {ROW_REFRESH, REFRESH_KEY, "Refresh"},
    {ROW_BACKGROUND_ZOOM, timing_key(BACKGROUND_ZOOM.render), "Background zoom"},
    {ROW_TWIRL, timing_key(TWIRL.render), "Twirl"},
    {ROW_ADD_CLAMP, timing_key(ADD_CLAMP.render), "Adding with clamping"},
    {ROW_ZOOMROTATOR, timing_key(ROTZOOMER.render), "Zoomrotator"},
    {ROW_CROSSFADE_SCROLLERS, timing_key(COPYXFADE.render), "Crossfade Scrollers"},
    {ROW_PLANE, timing_key(PLANE.render), "3D plane"},
};
static_assert(std::size(TIMING_ROW_BINDINGS) == TIMING_ROWS, "one binding per row of the timing table");

void load_scene() {
    create_work_bitmaps();
    preload_assets(trackList);
}

void walk_scene(std::int32_t t) { walk_timeline(t, slot_get); }

const std::uint32_t* screen_words() { return slot_get(SLOT_SCREEN)->words(); }

}  // namespace

const ShowScene TIMELINE_SCENE = {load_scene, walk_scene, screen_words, release_all_slots};

void script_install() {
    using namespace score;
    const auto list = std::to_array<Track>({
        backgroundTrack,     // 0: the backdrop into the screen
        fadeTrack,           // 1: palette fades, clear, Balls into 198, the plane into 188
        layerTrack,          // 2: grid effects and Zoomrotator into 197
        combineTrack,        // 3: 197 onto the screen; the blur of 198
        screenBlurTrack,     // 4: blurs of the screen; Balls onto it
        secondFadeTrack,     // 5
        secondLayerTrack,    // 6: a second grid effect into 197
        secondCombineTrack,  // 7: and onto the screen
        creditsTrack,        // 8: pictures and scrollers onto the screen
        scrollerTrack,       // 9
        barTrack,            // 10
        nullptr,
    });
    // The list is the count: a track added or dropped here without
    // TRACK_COUNT does not compile.
    static_assert(std::is_same_v<decltype(list), const Cursors>, "TRACK_COUNT is not the number of tracks listed");
    cursors = list;
    trackList = cursors.data();

    for (const TimingRowBinding& b : TIMING_ROW_BINDINGS) timing_bind(b.row, b.key, b.label);

    // The 3D plane's trig tables (4095 sines and cosines) now, before the
    // first frame: built at the plane's first entry they doubled that frame.
    build_trig_tables();
}
