// The track list in drawing order and the timing rows of the six effects the
// report names.
#include "script/timeline.h"

#include <array>
#include <type_traits>

#include "effects/particles3d/mesh.h"
#include "runtime/timing.h"
#include "script/score.h"

// The preloader reads at most MAX_TRACKS tracks.
static_assert(TRACK_COUNT <= MAX_TRACKS, "more tracks than preload_assets walks");

namespace {

// Cursor array for the scheduler: the walk moves each cursor along its track.
using Cursors = std::array<Track, TRACK_COUNT + 1>;
Cursors cursors;

}  // namespace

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

    timing_bind(ROW_BACKGROUND_ZOOM, BACKGROUND_ZOOM.render);
    timing_bind(ROW_TWIRL, TWIRL.render);
    timing_bind(ROW_ADD_CLAMP, ADD_CLAMP.render);
    timing_bind(ROW_ZOOMROTATOR, ROTZOOMER.render);
    timing_bind(ROW_CROSSFADE_SCROLLERS, COPYXFADE.render);
    timing_bind(ROW_PLANE, PLANE.render);

    // The 3D plane's trig tables (4095 sines and cosines) now, before the
    // first frame: built at the plane's first entry they doubled that frame.
    build_trig_tables();
}
