// The screen on SDL 1.2: a mode at the desktop's size (or a window), the
// border drawn once, and each frame drawn into the locked surface with only
// its band sent to the display. The pixel work itself is in output/screen.cpp.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "output/console.h"
#include "output/scale_note.h"
#include "output/screen.h"
#include "output/video.h"
#include "runtime/fatal.h"

namespace {

SDL_Surface* screenSurface = nullptr;                // kept for the whole run
std::array<std::uint8_t, BORDER_BYTES> borderPixels;  // gfx/border.chk
std::int32_t scale = 1;
bool wide = false;       // a 32-bit surface: drawn through Target32
Rgb32Layout layout{};    // its channels
ScreenRect band{};       // what each frame changes
bool flipWhole = false;  // a double-buffered hardware surface: SDL_Flip

// How a fatal error for a missing display begins: scripts/run records the
// show instead when it sees it.
constexpr const char* NO_DISPLAY = "No graphical display could be opened";

// SDL's fallback drivers that show nothing on a screen, and how to say so:
// classic SDL's text-mode ones draw the show as characters into the
// terminal; SDL2's offscreen one (under sdl12-compat) draws it nowhere.
const char* fallback_kind(const char* driver) {
    if (std::strcmp(driver, "aalib") == 0 || std::strcmp(driver, "caca") == 0) return "text-mode";
    if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return "offscreen";
    return nullptr;
}

bool is_rgb565(const SDL_PixelFormat* f) {
    return f->BitsPerPixel == 16 && f->Rmask == 0xf800 && f->Gmask == 0x07e0 && f->Bmask == 0x001f;
}

// 32 bits with each channel a whole byte.
bool is_rgb32(const SDL_PixelFormat* f) {
    const auto byte_at = [](Uint32 mask, Uint8 shift) { return shift % 8 == 0 && mask == Uint32{0xff} << shift; };
    return f->BitsPerPixel == 32 && byte_at(f->Rmask, f->Rshift) && byte_at(f->Gmask, f->Gshift) &&
           byte_at(f->Bmask, f->Bshift);
}

template <class Draw16, class Draw32>
void draw_locked(Draw16 draw16, Draw32 draw32) {
    // A surface that cannot be locked this time is not written; the display
    // shows the previous picture again.
    if (SDL_LockSurface(screenSurface) != 0) return;
    SDL_Surface* s = screenSurface;
    if (wide) {
        draw32(Target32{static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch, layout});
    } else {
        draw16(Target16{static_cast<std::uint16_t*>(s->pixels), s->w, s->h, s->pitch});
    }
    SDL_UnlockSurface(s);
}

void draw_border_locked() {
    draw_locked([](const Target16& t) { draw_border(t, borderPixels, scale); },
                [](const Target32& t) { draw_border(t, borderPixels, scale); });
}

// The first text-mode driver SDL may fall back to (libcaca) draws nothing
// while it is only probed: refused below, it must not take the terminal over
// for a moment either. A user who asks for it gets it as it is.
void quiet_text_drivers() {
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("CACA_DRIVER")) setenv("CACA_DRIVER", "null", 1);
}

}  // namespace

void video_init(const VideoOptions& options) {
    // Without a desktop, the framebuffer console (output/console.h).
    std::string consoleError;
    const bool console = choose_framebuffer_console(consoleError);
    if (!consoleError.empty()) fatal_error(consoleError.c_str());
    quiet_text_drivers();
    // The audio subsystem starts with the sound device (SDL_OpenAudio), so
    // that "-nosound" touches no sound system at all. A display that cannot
    // be opened is an error.
    // The timer first, on its own: it needs a thread, which a process short
    // of memory cannot have, and that is not a missing display.
    if (SDL_Init(SDL_INIT_TIMER) != 0)
        fatal_error((std::string("SDL could not start its timer (out of memory?): ") + SDL_GetError()).c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !SDL_WasInit(SDL_INIT_VIDEO)) {
        const std::string why = SDL_GetError();
        const bool memory = why.find("emory") != std::string::npos || why.find("resources") != std::string::npos;
        if (memory) fatal_error(("Out of memory opening the display: " + why).c_str());
        if (console) fatal_error(console_error(why).c_str());
        fatal_error((std::string(NO_DISPLAY) + ": " + why).c_str());
    }

    // Unless the user asked for it by name.
    char driver[32] = "";
    const char* kind = SDL_VideoDriverName(driver, sizeof driver) ? fallback_kind(driver) : nullptr;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (kind && (!asked || std::strcmp(asked, driver) != 0)) {
        const std::string message = std::string(NO_DISPLAY) + ": SDL found only its " + kind + " driver " + driver +
                                    " (is DISPLAY set to a running X server?)";
        fatal_error(message.c_str());
    }

    // The desktop's own size when it can hold the whole border; drivers that
    // know no desktop report 0 x 0.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    const int desktopW = info ? info->current_w : 0;
    const int desktopH = info ? info->current_h : 0;
    const int desktopBits = info && info->vfmt ? info->vfmt->BitsPerPixel : 0;
    scale = options.fit ? fit_scale(desktopW, desktopH) : std::clamp(options.scale, 1, SCALE_MAX);
    if (const std::string note = scale_note(options, desktopW, desktopH); !note.empty())
        std::fprintf(stderr, "sixbit: %s\n", note.c_str());

    int width = desktopW, height = desktopH;
    Uint32 flags = SDL_HWSURFACE | SDL_FULLSCREEN;
    if (options.window) {
        width = SCREEN_MIN_W * scale;
        height = SCREEN_MIN_H * scale;
        flags = SDL_HWSURFACE;
    } else if (width < SCREEN_MIN_W || height < SCREEN_MIN_H) {
        width = SCREEN_MIN_W;
        height = SCREEN_MIN_H;
    }
    // A 32-bit desktop gets a mode of its own depth, drawn here in the colours
    // of RGB565, which the display takes as it is. A 16-bit mode there makes
    // SDL convert every update: measured under Xvfb at 1920x1080x24, 1.5 ms a
    // frame against 0.18 ms (scripts/bench-present).
    const int bits = desktopBits == 32 ? 32 : 16;

    screenSurface = SDL_SetVideoMode(width, height, bits, flags);
    if (!screenSurface) {
        const std::string message = "Video mode " + std::to_string(width) + "x" + std::to_string(height) + "x" +
                                    std::to_string(bits) + " not available: " + SDL_GetError();
        fatal_error(message.c_str());
    }
    const SDL_PixelFormat* format = screenSurface->format;
    wide = is_rgb32(format);
    if (!wide && !is_rgb565(format)) fatal_error("Video mode is not 16-bit RGB565");
    layout = {format->Rshift, format->Gshift, format->Bshift};
    flipWhole = (screenSurface->flags & (SDL_HWSURFACE | SDL_DOUBLEBUF)) == (SDL_HWSURFACE | SDL_DOUBLEBUF);
    band = frame_rect(screenSurface->w, screenSurface->h, scale);

    if (options.window) {
        SDL_WM_SetCaption("sixbit", "sixbit");
    } else {
        SDL_ShowCursor(SDL_DISABLE);
    }

    border_load(borderPixels);
    draw_border_locked();
    SDL_Flip(screenSurface);
    // Both buffers of a double-buffered surface carry the border: frames
    // redraw only their band.
    if (flipWhole) {
        draw_border_locked();
        SDL_Flip(screenSurface);
    }
}

void present_frame(const std::uint32_t* pixels) {
    draw_locked([pixels](const Target16& t) { draw_frame(t, pixels, scale); },
                [pixels](const Target32& t) { draw_frame(t, pixels, scale); });
    if (flipWhole) {
        SDL_Flip(screenSurface);
    } else if (band.w > 0 && band.h > 0) {
        // On a single-buffered surface this shows the same picture as a flip,
        // at the cost of the band instead of the whole screen.
        SDL_UpdateRect(screenSurface, band.x, band.y, static_cast<Uint32>(band.w), static_cast<Uint32>(band.h));
    }
}
