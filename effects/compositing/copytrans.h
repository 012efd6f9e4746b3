// Copytrans: a moving rectangle of a CLUT picture added onto a truecolour
// destination at a level that changes over time; black adds nothing, so dark
// parts are transparent.
#pragma once
#include <cstdint>

#include "effects/compositing/copy_blit.h"
#include "runtime/effect.h"

struct Bitmap;

// param is a CopyFadeParams record; init hands it through as the state. src1 is
// the CLUT picture, dst the truecolour destination; src2 is ignored.
EffectState copytrans_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void copytrans_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                      std::int32_t elapsedUs, std::int32_t durationUs);
void copytrans_deinit(EffectState state);
