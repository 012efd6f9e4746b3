// The screen on SDL 1.2: a full-screen 16-bit mode at the desktop's size, the
// border drawn once, and each frame drawn into the locked surface and flipped.
// The pixel work itself is in output/screen.cpp.
#include <SDL.h>

#include <array>
#include <string>

#include "output/screen.h"
#include "output/video.h"
#include "runtime/fatal.h"

namespace {

SDL_Surface* screenSurface = nullptr;                // kept for the whole run
std::array<std::uint8_t, BORDER_BYTES> borderPixels;  // gfx/border.chk

Target16 target_of(SDL_Surface* s) {
    return {static_cast<std::uint16_t*>(s->pixels), s->w, s->h, s->pitch};
}

bool is_rgb565(const SDL_PixelFormat* f) {
    return f->BitsPerPixel == 16 && f->Rmask == 0xf800 && f->Gmask == 0x07e0 && f->Bmask == 0x001f;
}

}  // namespace

void video_init() {
    // A failure here (no display, no sound device) shows up below as a mode
    // that cannot be set, or later as silence.
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO);

    // The desktop's own size when it can hold the whole border; drivers that
    // know no desktop report 0 x 0.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    int width = info ? info->current_w : 0;
    int height = info ? info->current_h : 0;
    if (width < SCREEN_MIN_W || height < SCREEN_MIN_H) {
        width = SCREEN_MIN_W;
        height = SCREEN_MIN_H;
    }

    screenSurface = SDL_SetVideoMode(width, height, 16, SDL_HWSURFACE | SDL_FULLSCREEN);
    if (!screenSurface) {
        const std::string message = "Video mode " + std::to_string(width) + "x" + std::to_string(height) +
                                    "x16 not available: " + SDL_GetError();
        fatal_error(message.c_str());
    }
    if (!is_rgb565(screenSurface->format)) fatal_error("Video mode is not 16-bit RGB565");
    SDL_ShowCursor(SDL_DISABLE);

    border_load(borderPixels);
    if (SDL_LockSurface(screenSurface) == 0) {
        draw_border(target_of(screenSurface), borderPixels);
        SDL_UnlockSurface(screenSurface);
    }
    SDL_Flip(screenSurface);
}

void present_frame(const std::uint32_t* pixels) {
    // A surface that cannot be locked this frame is not written; the flip
    // shows the previous picture again.
    if (SDL_LockSurface(screenSurface) == 0) {
        draw_frame(target_of(screenSurface), pixels);
        SDL_UnlockSurface(screenSurface);
    }
    SDL_Flip(screenSurface);
}
