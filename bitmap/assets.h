// The picture files behind slots 0-168, and the pass that loads the
// timeline's sources before the first frame.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "bitmap/slots.h"
#include "runtime/scheduler.h"

// The picture of each slot 0-168 as "gfx/<name>.pcx", relative to the
// working directory: 0-43 the numbered pictures (there is no 10), 44-72 the m
// family, 73-104 the t textures, then the named pictures.
inline constexpr std::array<const char*, SLOT_PICTURES> assetPaths = {{
    "gfx/01.pcx", "gfx/02.pcx", "gfx/03.pcx", "gfx/04.pcx", "gfx/05.pcx", "gfx/06.pcx",
    "gfx/07.pcx", "gfx/08.pcx", "gfx/09.pcx", "gfx/11.pcx", "gfx/12.pcx", "gfx/13.pcx",
    "gfx/14.pcx", "gfx/15.pcx", "gfx/16.pcx", "gfx/17.pcx", "gfx/18.pcx", "gfx/19.pcx",
    "gfx/20.pcx", "gfx/21.pcx", "gfx/22.pcx", "gfx/23.pcx", "gfx/24.pcx", "gfx/25.pcx",
    "gfx/26.pcx", "gfx/27.pcx", "gfx/28.pcx", "gfx/29.pcx", "gfx/30.pcx", "gfx/31.pcx",
    "gfx/32.pcx", "gfx/33.pcx", "gfx/34.pcx", "gfx/35.pcx", "gfx/36.pcx", "gfx/37.pcx",
    "gfx/38.pcx", "gfx/39.pcx", "gfx/40.pcx", "gfx/41.pcx", "gfx/42.pcx", "gfx/43.pcx",
    "gfx/44.pcx", "gfx/45.pcx", "gfx/m01.pcx", "gfx/m02.pcx", "gfx/m03.pcx", "gfx/m04.pcx",
    "gfx/m05.pcx", "gfx/m06.pcx", "gfx/m07.pcx", "gfx/m08.pcx", "gfx/m09.pcx", "gfx/m11.pcx",
    "gfx/m12.pcx", "gfx/m13.pcx", "gfx/m14.pcx", "gfx/m15.pcx", "gfx/m16.pcx", "gfx/m17.pcx",
    "gfx/m18.pcx", "gfx/m19.pcx", "gfx/m20.pcx", "gfx/m21.pcx", "gfx/m22.pcx", "gfx/m23.pcx",
    "gfx/m24.pcx", "gfx/m25.pcx", "gfx/m26.pcx", "gfx/m27.pcx", "gfx/m28.pcx", "gfx/m29.pcx",
    "gfx/m30.pcx", "gfx/t01.pcx", "gfx/t02.pcx", "gfx/t03.pcx", "gfx/t04.pcx", "gfx/t05.pcx",
    "gfx/t06.pcx", "gfx/t07.pcx", "gfx/t08.pcx", "gfx/t09.pcx", "gfx/t11.pcx", "gfx/t12.pcx",
    "gfx/t13.pcx", "gfx/t14.pcx", "gfx/t15.pcx", "gfx/t16.pcx", "gfx/t17.pcx", "gfx/t18.pcx",
    "gfx/t19.pcx", "gfx/t20.pcx", "gfx/t21.pcx", "gfx/t22.pcx", "gfx/t23.pcx", "gfx/t24.pcx",
    "gfx/t25.pcx", "gfx/t26.pcx", "gfx/t27.pcx", "gfx/t28.pcx", "gfx/t29.pcx", "gfx/t30.pcx",
    "gfx/t31.pcx", "gfx/t32.pcx", "gfx/t33.pcx", "gfx/balls01.pcx", "gfx/balls02.pcx", "gfx/balls03.pcx",
    "gfx/balls04.pcx", "gfx/black.pcx", "gfx/combel.pcx", "gfx/combelb.pcx", "gfx/combelb2.pcx", "gfx/combelb3.pcx",
    "gfx/dorn.pcx", "gfx/dornb.pcx", "gfx/dornb2.pcx", "gfx/dornb3.pcx", "gfx/cvetch.pcx", "gfx/cvetchbh.pcx",
    "gfx/cvetchb2.pcx", "gfx/cvetchb3.pcx", "gfx/cpask.pcx", "gfx/cpaskb.pcx", "gfx/cpaskb2.pcx", "gfx/end.pcx",
    "gfx/endb.pcx", "gfx/kelp2.pcx", "gfx/ifive.pcx", "gfx/ithreee.pcx", "gfx/ione.pcx", "gfx/quorel.pcx",
    "gfx/schnee.pcx", "gfx/gay.pcx", "gfx/gayb.pcx", "gfx/gayb2.pcx", "gfx/good.pcx", "gfx/goodb.pcx",
    "gfx/rulez.pcx", "gfx/rulezb.pcx", "gfx/usa.pcx", "gfx/usab.pcx", "gfx/words.pcx", "gfx/wordsb.pcx",
    "gfx/mwrap01.pcx", "gfx/mwrap02.pcx", "gfx/mwrap03.pcx", "gfx/twrap01.pcx", "gfx/twrap02.pcx", "gfx/twrap03.pcx",
    "gfx/flare.pcx", "gfx/tessel.pcx", "gfx/tesselb.pcx", "gfx/pal.pcx", "gfx/white.pcx", "gfx/pal2.pcx",
    "gfx/black2.pcx", "gfx/goodw.pcx", "gfx/goodwb.pcx", "gfx/pal3.pcx", "gfx/pal4.pcx", "gfx/pal5.pcx",
    "gfx/pal6.pcx", "gfx/pal3b.pcx", "gfx/pal4b.pcx", "gfx/pal5b.pcx", "gfx/pal6b.pcx", "gfx/palbig.pcx",
    "gfx/kelp3.pcx",
}};

void picture_not_in_assetPaths();  // never defined: reaching it stops the compile

// The slot of the picture gfx/<name>.pcx: picture_slot("dorn") is 114. A name
// that is not in assetPaths does not compile.
consteval std::int32_t picture_slot(std::string_view name) {
    for (std::int32_t slot = 0; slot < SLOT_PICTURES; ++slot) {
        const std::string_view path = assetPaths[slot];
        if (path.size() == name.size() + 8 && path.substr(4, name.size()) == name) return slot;
    }
    picture_not_in_assetPaths();
    return SLOT_NONE;
}

// Loads, once each and in order of first mention, every picture slot that an
// entry of the first MAX_TRACKS tracks names as src1 or src2, within one
// budget of pixels for all of them (the picture that would pass it ends the
// run, named). Reads the cursors (a track list closed by a null pointer, as
// trackList) and leaves them untouched.
void preload_assets(const Track* tracks);
