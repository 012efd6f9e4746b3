// "Background zoom": two 128-wide CLUT pictures zooming and crossfading on a
// drifting circle, the backdrop of the demo; and the single-picture zoom.
#pragma once
#include <cstdint>

#include "runtime/effect.h"

// Widest destination the per-frame column tables hold.
constexpr std::int32_t ZOOM_MAX_WIDTH = 256;

// Zoom z shows 2 (z - 1) texture widths across and z - 1 heights down; values
// below 1.0 are mirrored to 2.0 - z.
struct BackgroundZoomParams {
    float zoom1From = 0;   // picture 1 (src1) at the entry's start
    float zoom1To = 0;     // picture 1 at the entry's end
    float zoom2From = 0;   // picture 2 (src2) at the entry's start
    float zoom2To = 0;     // picture 2 at the entry's end
    float drift = 0;       // radius of the drift circle, texels before zooming
    float brightFrom = 0;  // palette brightness factor at the start
    float brightTo = 0;    // palette brightness factor at the end
};

// Same values as the parameters, drift after the brightness fields.
struct BackgroundZoomState {
    float zoom1From;
    float zoom1To;
    float zoom2From;
    float zoom2To;
    float brightFrom;
    float brightTo;
    float drift;
    std::int32_t duration_us;  // what init received; render uses its own argument
};

// The init copies the BackgroundZoomParams record into a
// BackgroundZoomState, which the deinit frees. src1, src2: 128 wide CLUT
// pictures; dst: truecolour, at most 256 wide. Timed as "Background zoom".
EffectInit background_zoom_init;
EffectRender background_zoom_render;
inline void background_zoom_deinit(EffectState state) { free_state(state); }
constexpr Effect BACKGROUND_ZOOM{background_zoom_init, background_zoom_render, background_zoom_deinit};

// Single picture, no crossfade, no drift, no mirroring below 1.0.
struct ZoomParams {
    float zoomFrom = 0;
    float zoomTo = 0;
};

// The state is a copy of the record and the duration (RecordCopy). src1: 128
// wide CLUT picture; dst: truecolour or CLUT, at most 256 wide.
using ZoomState = RecordCopy<ZoomParams>;
EffectRender zoom_render;
inline EffectState zoom_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t duration_us) {
    return record_copy_init<ZoomParams>(param, src1, src2, duration_us);
}
inline void zoom_deinit(EffectState state) { free_state(state); }
constexpr Effect ZOOM{zoom_init, zoom_render, zoom_deinit};
