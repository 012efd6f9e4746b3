// The flight scene: the timeline's walk, then the plane's work bitmap added
// onto the screen during the plane's entries.
#include "script/flight.h"

#include <algorithm>

#include "bitmap/bitmap.h"
#include "bitmap/slots.h"
#include "effects/particles3d/plane.h"
#include "runtime/scheduler.h"
#include "script/timeline.h"

namespace {

// Length of the rise and of the fall in microseconds; a span of 2 s or less never reaches level
// 256.
constexpr std::int32_t RAMP_US = 1'000'000;

FlightSpan span{0, 0, SLOT_NONE};

void load_flight() {
    TIMELINE_SCENE.load();
    // Read once here, so trackList must be installed before the load.
    span = flight_span();
}

void walk_flight(std::int32_t t) {
    // The walk goes first, so the add finds this frame's screen and plane picture.
    TIMELINE_SCENE.walk(t);
    const std::int32_t level = flight_level(span, t);
    // With no plane entry the span is empty and the level 0, so SLOT_NONE is never looked up.
    if (level > 0) flight_add(*slot_get(span.view), *slot_get(SLOT_SCREEN), level);
}

const std::uint32_t* frame_flight() { return TIMELINE_SCENE.frame(); }
void release_flight() { TIMELINE_SCENE.release(); }

}  // namespace

FlightSpan flight_span() {
    FlightSpan s{0, 0, SLOT_NONE};
    for (int i = 0; trackList && i < MAX_TRACKS && trackList[i]; ++i)
        for (const TrackEntry* e = trackList[i]; e->prepareUs != TRACK_END; ++e) {
            if (e->render != PLANE.render) continue;
            // The first match seeds both times; otherwise the minimum would stay at the initial 0.
            if (s.view == SLOT_NONE) s = {e->startUs, e->endUs, e->dst};
            s.fromUs = std::min(s.fromUs, e->startUs);
            s.toUs = std::max(s.toUs, e->endUs);
        }
    return s;
}

std::int32_t flight_level(const FlightSpan& s, std::int32_t t) {
    if (t < s.fromUs || t >= s.toUs) return 0;
    // 64 bits, as edge * 256 passes int32 beyond about 8.4 s. Half a second in, 500000 * 256 /
    // 1000000 gives 128.
    const std::int64_t edge = std::min(std::int64_t{t} - s.fromUs, std::int64_t{s.toUs} - 1 - t);
    return static_cast<std::int32_t>(std::min<std::int64_t>(256, edge * 256 / RAMP_US));
}

void flight_add(const Bitmap& view, Bitmap& screen, std::int32_t level) {
    // One index runs over both bitmaps, so their sizes must agree.
    if (view.depth != DEPTH_CLUT || screen.depth != DEPTH_TRUE || view.width != screen.width ||
        view.height != screen.height || level <= 0)
        return;
    std::uint32_t palette[256];
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t c = view.palette[i];
        std::uint32_t scaled = 0;
        // Each byte is scaled alone: 63 at level 128 gives 31. Up to level 256 no product exceeds
        // 63, so none spills into the next byte.
        for (int shift = 0; shift < 32; shift += 8)
            scaled |= (((c >> shift) & 63u) * static_cast<std::uint32_t>(level) / 256u) << shift;
        palette[i] = scaled;
    }
    palette[0] = 0;  // what the plane's clear leaves: nothing drawn there
    const auto* in = static_cast<const std::uint8_t*>(view.pixels);
    std::uint32_t* out = screen.words();
    const std::int32_t n = view.width * view.height;
    for (std::int32_t i = 0; i < n; ++i) out[i] = sat_add18(out[i], palette[in[i]]);
}

const ShowScene FLIGHT_SCENE = {load_flight, walk_flight, frame_flight, release_flight};
