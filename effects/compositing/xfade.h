// xfade: a whole-picture crossfade from src1 (at the entry's start) to src2
// (at its end) that replaces a truecolour dst.
#pragma once
#include "runtime/effect.h"

EffectRender xfade_render;
constexpr Effect XFADE = stateless_effect(xfade_render);
