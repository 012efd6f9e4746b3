// The texture-mapping effects in one include: what the timeline names.
#pragma once

#include "effects/texture/background_zoom.h"
#include "effects/texture/grid_map.h"
#include "effects/texture/ripple.h"
#include "effects/texture/rotzoomer.h"
#include "effects/texture/sine_tables.h"
#include "effects/texture/twirl.h"
#include "effects/texture/wave.h"
