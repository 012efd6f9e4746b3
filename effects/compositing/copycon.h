// CopyCon and Copyadd: the plain moving-rectangle blits. CopyCon replaces the
// destination's pixels, Copyadd adds onto them with saturation; a CLUT source
// goes through its working palette onto a truecolour destination.
#pragma once
#include "effects/compositing/copy_blit.h"
#include "runtime/effect.h"

// The state is the entry's CopyParams record. src1 is the source picture,
// dst the destination; src2 is ignored.
EffectRender copycon_render;
constexpr Effect COPYCON = record_effect(copycon_render);

EffectRender copyadd_render;
constexpr Effect COPYADD = record_effect(copyadd_render);
