// The pictures that carry words: the credits cards, the scrollers, the bar
// overlay, the closing picture and the word wallpapers. Text is drawn with
// sixbit's bitmap font, its pixels twice as tall as wide where the picture is
// shown 1:1 on the 4 x 2 enlarged screen, so that letters look upright there.
#pragma once
#include <cstdint>
#include <string_view>

#include "tools/assets/canvas.h"

namespace gen {

// Letters take palette entries TEXT_FACE_FIRST to 255 in every text picture;
// the entries below are their glow and shadow and the decoration.
constexpr int TEXT_FACE_FIRST = 128;

// Which brightness of a layout: the plain picture and the variants that
// flash or pulse in over it.
enum class Tone {
    Plain,
    Bright,   // lighter, stronger glow
    Shifted,  // other hues
    Flash,    // almost white
    Hot,      // warm and light
};

// The four credits cards: "dorn", "cpask", "cvetch", "combel" (128 x 128).
Picture make_credits(std::string_view card, Tone tone);

// The scrollers: "end" (160 x 1729), "gay" (160 x 1184), "rulez" (160 x 640),
// "tessel" (128 x 832), "goodw" (336 x 640).
Picture make_scroller(std::string_view name, Tone tone);

// The bar overlay "kelp2" (160 x 128; rows 56 to 71 are the bar) and the last
// picture "kelp3" (160 x 128).
Picture make_bar();
Picture make_finale();
// The ending (from 3:00): "black2" (160 x 128), the ground copied under the
// last picture, and "white" (160 x 128), the flash added from 2:58 and
// faded out over the last picture from 3:00.
Picture make_finale_ground();
Picture make_finale_flash();

// Small text cards that the show never reads ("good", "words"), 128 x 128.
Picture make_good(Tone tone);
Picture make_words(Tone tone);

}  // namespace gen
