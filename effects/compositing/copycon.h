// CopyCon and Copyadd: the plain moving-rectangle blits. CopyCon replaces the
// destination's pixels, Copyadd adds onto them with saturation; a CLUT source
// goes through its working palette onto a truecolour destination.
#pragma once
#include <cstdint>

#include "effects/compositing/copy_blit.h"
#include "runtime/effect.h"

struct Bitmap;

// param is a CopyParams record; init hands it through as the state. src1 is the
// source picture, dst the destination; src2 is ignored.
EffectState copycon_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void copycon_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                    std::int32_t elapsedUs, std::int32_t durationUs);
void copycon_deinit(EffectState state);

EffectState copyadd_init(const void* param, Bitmap* src1, Bitmap* src2, std::int32_t durationUs);
void copyadd_render(EffectState state, Bitmap* src1, Bitmap* src2, Bitmap* dst,
                    std::int32_t elapsedUs, std::int32_t durationUs);
void copyadd_deinit(EffectState state);
