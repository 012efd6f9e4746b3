// sixbit-band-hashes: what scripts/check-board compares a board's screen
// with. The show is played on a fixed clock at FPS frames a second, like the
// recorder plays it, and each frame from FROM_MS to TO_MS of demo time is
// printed as the screen shows it: "<demo ms> <hash>", the hash the 64-bit
// FNV-1a of the frame's 160x128 RGB565 pixels (each as two little-endian
// bytes, rows from the top). Run from the asset folder.
//   sixbit-band-hashes FPS FROM_MS TO_MS
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bitmap/assets.h"
#include "output/memory_backend.h"
#include "output/screen.h"
#include "runtime/hash.h"
#include "runtime/show.h"
#include "script/timeline.h"

namespace {

constexpr std::int32_t FRAME_PIXELS = 160 * 128;

class Bands final : public MemoryBackend {
public:
    Bands(std::int32_t fps, std::int32_t fromMs) : MemoryBackend(fps, {}, false), fromMs_(fromMs) {}
    void present(const std::uint32_t* words, std::int32_t t) override {
        MemoryBackend::present(words, t);
        if (t / 1000 < fromMs_) return;
        std::uint64_t h = FNV1A_BASIS;
        for (std::int32_t i = 0; i < FRAME_PIXELS; ++i) {
            const std::uint16_t c = rgb565_from_word(words[i]);
            const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)};
            h = fnv1a_bytes(bytes, h);
        }
        std::printf("%d %016llx\n", static_cast<int>(t / 1000), static_cast<unsigned long long>(h));
    }

private:
    std::int32_t fromMs_;
};

long number(const char* text) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 185000) {
        std::fprintf(stderr, "sixbit-band-hashes: '%s' is not a whole number from 0 to 185000\n", text);
        std::exit(2);
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("Usage: sixbit-band-hashes FPS FROM_MS TO_MS (from the asset folder)\n", stderr);
        return 2;
    }
    const auto fps = static_cast<std::int32_t>(number(argv[1]));
    const auto fromMs = static_cast<std::int32_t>(number(argv[2]));
    const auto toMs = static_cast<std::int32_t>(number(argv[3]));
    if (fps < 1 || fps > 1000) {
        std::fputs("sixbit-band-hashes: FPS is 1 to 1000\n", stderr);
        return 2;
    }
    script_install();
    ShowConfig config;
    config.lastUs = toMs * 1000;
    config.report = false;
    Bands bands(fps, fromMs);
    show_run(bands, TIMELINE_SCENE, config);
    return 0;
}
