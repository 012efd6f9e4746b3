// The note for a scale larger than the screen.
#include "output/scale_note.h"

#include "output/screen.h"

// Compares the enlarged picture with the desktop and words the result; video_init prints it only
// when it isn't empty.
std::string scale_note(const VideoOptions& options, std::int32_t width, std::int32_t height) {
    // An unknown 0 x 0 desktop would otherwise look too small for every scale.
    if (options.fit || options.scale <= 1 || width <= 0 || height <= 0) return "";
    const std::int32_t needW = SCREEN_MIN_W * options.scale, needH = SCREEN_MIN_H * options.scale;
    // Both sides must fit: scale 3 on 1920x1080 needs 1920x1200, so the height fails and fit_scale
    // gives min(3, 2) = 2.
    if (needW <= width && needH <= height) return "";
    const std::string size = std::to_string(needW) + "x" + std::to_string(needH);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height);
    return "-scale " + std::to_string(options.scale) + " needs " + size + " screen pixels, more than this " + screen +
           " screen: " +
           (options.window ? "the window reaches past its edges" : "the picture stays centred, its edges cut off") +
           " (-fit would choose scale " + std::to_string(fit_scale(width, height)) + ")";
}
