// CopyXfade: a moving rectangle of two equally sized CLUT pictures, crossfaded
// by level (1 shows src1, 0 shows src2) and added onto a truecolour
// destination. Timed as "Crossfade Scrollers".
#pragma once
#include "effects/compositing/copy_blit.h"
#include "runtime/effect.h"

// The state is the entry's CopyFadeParams record.
EffectRender copyxfade_render;
constexpr Effect COPYXFADE = record_effect(copyxfade_render);
