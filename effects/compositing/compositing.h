// Every compositing effect and the shared blit machinery, for the timeline.
#pragma once
#include "effects/compositing/blur.h"
#include "effects/compositing/copy_blit.h"
#include "effects/compositing/copycon.h"
#include "effects/compositing/copytrans.h"
#include "effects/compositing/copyxfade.h"
#include "effects/compositing/frame_arith.h"
#include "effects/compositing/paladjust.h"
#include "effects/compositing/shadem.h"
#include "effects/compositing/utility.h"
#include "effects/compositing/xfade.h"
