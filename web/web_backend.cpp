// The canvas, the sound and the keys of a web page, reached from C++ through
// small JavaScript functions. The pixel and sample work is the core's: the
// screen code draws into the canvas's pixels and sound_expand makes the
// samples, so the page shows and plays what the player does.
#include "web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

#include "output/sound_stream.h"
#include "runtime/demo_state.h"
#include "runtime/hash.h"

namespace {

// Canvas pixels are RGBA bytes: as little-endian words, red in the low byte.
constexpr Rgb32Layout CANVAS_RGBA = {0, 8, 16};
// The alpha byte, which the screen code leaves 0: a canvas shows such a pixel
// as transparent.
constexpr std::uint32_t OPAQUE = 0xff000000;

// Samples per call into JavaScript while the track is filled in.
constexpr std::int32_t CHUNK_SAMPLES = 4096;

std::array<std::uint8_t, BORDER_BYTES> borderBytes;  // gfx/border.chk
std::array<std::uint8_t, SOUND_BYTES> soundBytes;    // sound/sound.raw
alignas(4) std::array<std::uint8_t, CHUNK_SAMPLES * 2> soundChunk;

// The canvas keeps an ImageData over the pixels in the module's memory, made
// again only when that memory has grown (and so moved).
EM_JS(void, js_canvas_open, (int width, int height), {
    const canvas = Module['canvas'];
    canvas.width = width;
    canvas.height = height;
    Module['screen'] = {context: canvas.getContext('2d', {alpha: false}), image: null};
});

EM_JS(void, js_canvas_put, (const void* pixels, int width, int height, int x, int y, int w, int h), {
    const screen = Module['screen'];
    if (!screen.image || screen.image.data.buffer !== HEAPU8.buffer || screen.image.data.byteOffset !== pixels ||
        screen.image.width !== width || screen.image.height !== height) {
        screen.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    }
    screen.context.putImageData(screen.image, 0, 0, x, y, w, h);
});

// The track as one buffer of the whole loop, played by the browser's audio
// thread. The page makes it once: its later runs (a seek starts the show
// again) find it in Module.sound and only start it at another place. Gives 1
// when the buffer is new and waits for its samples. Without Web Audio the
// show runs silent, as the player does without a sound device.
EM_JS(int, js_audio_open, (int samples, int rate), {
    if (Module['sound'] !== undefined) return 0;
    try {
        const context = new AudioContext();
        Module['sound'] = {context: context, buffer: context.createBuffer(1, samples, rate), source: null,
                           offset: 0, startedAt: 0};
        return 1;
    } catch (e) {
        console.warn('sixbit: no sound: ' + e);
        Module['sound'] = null;
        return 0;
    }
});

EM_JS(void, js_audio_fill, (int offset, const void* samples, int count), {
    if (!Module['sound']) return;
    const channel = Module['sound'].buffer.getChannelData(0);
    const first = samples >> 1;
    for (let i = 0; i < count; ++i) channel[offset + i] = HEAP16[first + i] / 32768;
});

// The track from the given second of its loop (the source before it
// stopped), playing or held.
EM_JS(void, js_audio_play, (double seconds, int paused), {
    const sound = Module['sound'];
    if (!sound) return;
    if (sound.source) sound.source.stop();
    const source = sound.context.createBufferSource();
    source.buffer = sound.buffer;
    source.loop = true;
    source.connect(sound.context.destination);
    source.start(0, seconds % sound.buffer.duration);
    sound.source = source;
    sound.offset = seconds;
    sound.startedAt = sound.context.currentTime;
    if (paused) sound.context.suspend(); else sound.context.resume();
});

EM_JS(void, js_audio_pause, (int paused), {
    const sound = Module['sound'];
    if (!sound) return;
    if (paused) sound.context.suspend(); else sound.context.resume();
});

EM_JS(void, js_audio_halt, (), {
    const sound = Module['sound'];
    if (!sound) return;
    if (sound.source) sound.source.stop();
    sound.source = null;
    sound.context.suspend();
});

EM_JS(void, js_show_closed, (), {
    if (Module['onShowClosed']) Module['onShowClosed']();
});

// The document's key presses, one call of web_key_pressed each: Escape
// INPUT_QUIT, Space INPUT_SKIP, any other key INPUT_NONE. A listener of the
// page's own rather than emscripten's, which keeps its event record in the
// module's memory: the page starts each run from the memory of before the
// first, where that record would lie in free memory.
EM_JS(void, js_keys_listen, (), {
    Module['showKeys'] = (event) => {
        const escape = event.key === 'Escape', space = event.key === ' ';
        // Key repeat is off, as in the player: holding Space skips once.
        if (!event.repeat) Module['_web_key_pressed'](escape ? 1 : space ? 57 : 0);
        // The page neither scrolls on Space nor stops loading on Escape;
        // every other key keeps its meaning in the browser.
        if (escape || space) event.preventDefault();
    };
    document.addEventListener('keydown', Module['showKeys']);
});

EM_JS(void, js_keys_stop, (), {
    document.removeEventListener('keydown', Module['showKeys']);
});

WebBackend* listener = nullptr;  // the backend listening to keys

}  // namespace

WebBackend::WebBackend(const WebOptions& options) : options_(options) {}

std::uint32_t WebBackend::wall_ms() const {
    // Milliseconds since the page loaded, wrapping like SDL's ticks.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
}

std::uint32_t WebBackend::ticks_ms() {
    if (!wall_) return static_cast<std::uint32_t>(frames_ * 1000 / options_.fixedFps + sleptMs_);
    if (paused_) return wallBase_;
    return wallBase_ + (wall_ms() - wallStart_);
}

Target32 WebBackend::canvas() {
    const std::int32_t width = SCREEN_MIN_W * options_.scale, height = SCREEN_MIN_H * options_.scale;
    return {pixels_.data(), width, height, width * 4, CANVAS_RGBA};
}

void WebBackend::show(const ScreenRect& rect) {
    const Target32 target = canvas();
    for (std::int32_t y = rect.y; y < rect.y + rect.h; ++y) {
        std::uint32_t* row = target.pixels + static_cast<std::size_t>(y) * target.width;
        for (std::int32_t x = rect.x; x < rect.x + rect.w; ++x) row[x] |= OPAQUE;
    }
    js_canvas_put(target.pixels, target.width, target.height, rect.x, rect.y, rect.w, rect.h);
}

void WebBackend::open_canvas() {
    const std::int32_t width = SCREEN_MIN_W * options_.scale, height = SCREEN_MIN_H * options_.scale;
    pixels_.assign(static_cast<std::size_t>(width) * height, 0);
    band_ = frame_rect(width, height, options_.scale);
    draw_border(canvas(), borderBytes, options_.scale);
    js_canvas_open(width, height);
    show({0, 0, width, height});
}

void WebBackend::open_video() {
    border_load(borderBytes);
    open_canvas();
    if (options_.keys) {
        static_assert(INPUT_QUIT == 1 && INPUT_SKIP == 57, "the listener's codes");
        listener = this;
        js_keys_listen();
        listening_ = true;
    }
}

void WebBackend::open_audio() {
    if (!options_.sound) return;
    audioOpen_ = true;
    constexpr std::int32_t TRACK_SAMPLES = SOUND_BYTES * SAMPLES_PER_BYTE;
    if (!js_audio_open(TRACK_SAMPLES, SOUND_RATE)) return;
    sound_load(soundBytes);
    // The samples of one pass through the file, in the order and the chunk
    // size the player's callback hands them out; the buffer loops as its
    // play position wraps.
    SoundCursor cursor{soundBytes, 0};
    for (std::int32_t at = 0; at < TRACK_SAMPLES; at += CHUNK_SAMPLES) {
        sound_expand(cursor, soundChunk.data(), static_cast<std::int32_t>(soundChunk.size()));
        js_audio_fill(at, soundChunk.data(), std::min(CHUNK_SAMPLES, TRACK_SAMPLES - at));
    }
}

void WebBackend::start_audio() {
    if (audioOpen_ && wall_) js_audio_pause(paused_);
}

void WebBackend::stop_audio() {
    if (audioOpen_) js_audio_pause(1);
}

void WebBackend::draw(const std::uint32_t* words) {
    draw_frame(canvas(), words, options_.scale);
    show(band_);
    pending_ = false;
}

void WebBackend::present(const std::uint32_t* words, std::int32_t t) {
    lastWords_ = words;
    pending_ = true;
    if (wall_ || options_.presentAll) draw(words);
    if (options_.hashes) {
        std::printf("%d %016llx\n", static_cast<int>(t), static_cast<unsigned long long>(fnv1a_words({words, FRAME_WORDS})));
    }
    lastTimeUs_ = t;
    ++frames_;
}

void WebBackend::flush() {
    if (pending_) draw(lastWords_);
}

void WebBackend::follow_wall(bool paused) {
    flush();
    wallBase_ = ticks_ms();
    wallStart_ = wall_ms();
    wall_ = true;
    paused_ = paused;
    if (audioOpen_) js_audio_play(lastTimeUs_ / 1000000.0, paused);
}

void WebBackend::pause(bool paused) {
    if (paused == paused_) return;
    if (wall_) {
        if (paused) {
            wallBase_ = ticks_ms();
        } else {
            wallStart_ = wall_ms();
        }
        if (audioOpen_) js_audio_pause(paused);
    }
    paused_ = paused;
}

bool WebBackend::take_quit() {
    for (std::size_t i = 0; i < keyCount_; ++i) {
        if (keys_[(keyHead_ + i) % keys_.size()] != INPUT_QUIT) continue;
        keyCount_ = 0;  // what was pressed before Escape has no frame left to act on
        return true;
    }
    return false;
}

void WebBackend::rescale(std::int32_t scale) {
    if (scale == options_.scale || closed_) return;
    options_.scale = scale;
    open_canvas();
    if (lastWords_) draw(lastWords_);
}

void WebBackend::key_pressed(int input) {
    if (keyCount_ == keys_.size()) return;
    keys_[(keyHead_ + keyCount_++) % keys_.size()] = input;
}

int WebBackend::poll_input() {
    if (!wall_ || keyCount_ == 0) return INPUT_NONE;
    const int input = keys_[keyHead_];
    keyHead_ = (keyHead_ + 1) % keys_.size();
    --keyCount_;
    return input;
}

void WebBackend::sleep_ms(std::uint32_t ms) {
    if (!wall_) sleptMs_ += ms;
}

void WebBackend::close() {
    if (closed_) return;
    closed_ = true;
    if (listening_) {
        js_keys_stop();
        listener = nullptr;
    }
    listening_ = false;
    if (audioOpen_) js_audio_halt();
    js_show_closed();
}

// Called by the page's key listener.
extern "C" EMSCRIPTEN_KEEPALIVE void web_key_pressed(int input) {
    if (listener) listener->key_pressed(input);
}
