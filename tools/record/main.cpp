// sixbit-record: the show played on a fixed clock instead of the wall clock,
// written to files: the screen as video, PNG shots and frame hashes, the sound
// as WAV, both muxed by ffmpeg on request, and the player's final report.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bitmap/assets.h"
#include "bitmap/bitmap.h"
#include "bitmap/slots.h"
#include "output/screen.h"
#include "output/sound_stream.h"
#include "runtime/clock.h"
#include "runtime/demo_state.h"
#include "runtime/fatal.h"
#include "runtime/scheduler.h"
#include "runtime/timing.h"
#include "script/timeline.h"
#include "tools/record/capture.h"
#include "tools/record/frame_clock.h"
#include "tools/record/options.h"
#include "tools/record/show_sheet.h"

extern char** environ;

namespace {

// The screen the frames are drawn into, border included, and the sound file.
std::array<std::uint16_t, SCREEN_W * SCREEN_H> screenPixels;
std::array<std::uint8_t, BORDER_BYTES> borderBytes;
std::array<std::uint8_t, SOUND_BYTES> soundBytes;

std::FILE* videoFile = nullptr;  // --video
std::FILE* ffmpegPipe = nullptr;  // --mp4: ffmpeg reads the video from here
pid_t ffmpegPid = 0;
std::string tempAudio;  // --mp4 without --audio: removed after muxing

[[noreturn]] void usage_error(const std::string& message) {
    std::fprintf(stderr, "sixbit-record: %s\nTry 'sixbit-record --help'.\n", message.c_str());
    std::exit(2);
}

[[noreturn]] void run_error(const std::string& message) {
    std::fprintf(stderr, "sixbit-record: %s\n", message.c_str());
    std::exit(1);
}

std::uint32_t steady_ms() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool wait_ffmpeg() {
    if (ffmpegPipe) std::fclose(ffmpegPipe);
    ffmpegPipe = nullptr;
    if (!ffmpegPid) return true;
    int status = 0;
    while (waitpid(ffmpegPid, &status, 0) < 0 && errno == EINTR) {
    }
    ffmpegPid = 0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// On a fatal error: what was written so far stays readable.
void close_outputs() {
    if (videoFile) std::fclose(videoFile);
    videoFile = nullptr;
    wait_ffmpeg();
    if (!tempAudio.empty()) std::remove(tempAudio.c_str());
    std::fflush(stdout);
}

bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t colon = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = colon > start ? dirs.substr(start, colon - start) : ".";
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        start = colon + 1;
    }
    return false;
}

std::FILE* open_output(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) run_error("cannot write " + path + ": " + std::strerror(errno));
    return f;
}

// ffmpeg reading the YUV4MPEG2 stream on its standard input and the WAV file.
void start_ffmpeg(const std::string& audio, const std::string& mp4) {
    int fds[2];
    if (pipe(fds) != 0) run_error(std::string("cannot start ffmpeg: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                     "-f", "yuv4mpegpipe", "-i", "pipe:0", "-i", audio,
                                     "-pix_fmt", "yuv420p", "-shortest", mp4};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&ffmpegPid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (rc != 0) run_error(std::string("cannot start ffmpeg: ") + std::strerror(rc));
    ffmpegPipe = fdopen(fds[1], "wb");
    if (!ffmpegPipe) run_error(std::string("cannot start ffmpeg: ") + std::strerror(errno));
}

// The sound of output frames first..last-1: the player's sound starts with the
// timeline and never skips, so frame k plays over samples k*44100/fps on. The
// samples come from sound_expand in the callback's buffer size, from the first
// byte of the file, as the device asks for them.
void write_audio(const std::string& path, std::int32_t fps, std::int64_t first, std::int64_t last) {
    const std::int64_t from = first * SOUND_RATE / fps;
    const std::int64_t to = last * SOUND_RATE / fps;
    std::FILE* f = open_output(path);
    wav_write_header(f, to - from);
    SoundCursor cursor{soundBytes, 0};
    constexpr std::int32_t CHUNK = 4096 * 2;  // bytes per callback of the player
    static std::array<std::uint8_t, CHUNK> chunk;
    for (std::int64_t sample = 0; sample < to; sample += CHUNK / 2) {
        sound_expand(cursor, chunk.data(), CHUNK);
        const std::int64_t a = std::max(from, sample), b = std::min(to, sample + CHUNK / 2);
        if (a < b && std::fwrite(chunk.data() + 2 * (a - sample), 2, static_cast<std::size_t>(b - a), f) !=
                         static_cast<std::size_t>(b - a))
            run_error("cannot write " + path + ": " + std::strerror(errno));
    }
    if (std::fclose(f) != 0) run_error("cannot write " + path + ": " + std::strerror(errno));
}

// A bar redrawn in place on a terminal; nothing when standard error is a file
// or a pipe, where a hundred carriage returns would only clutter it.
void progress(std::int64_t k, std::int64_t total, double wallSeconds) {
    static const bool terminal = isatty(2);
    static int shown = -1;
    if (!terminal) return;
    const int percent = total ? static_cast<int>(k * 100 / total) : 100;
    if (percent == shown) return;
    shown = percent;
    char bar[41];
    for (int i = 0; i < 40; ++i) bar[i] = i < percent * 40 / 100 ? '#' : '.';
    bar[40] = 0;
    std::fprintf(stderr, "\r[%s] %3d%%  frame %lld/%lld  %.0f s", bar, percent, static_cast<long long>(k),
                 static_cast<long long>(total), wallSeconds);
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    script_install();

    RecordOptions opt;
    std::string error;
    if (!parse_options(argc, argv, opt, error)) usage_error(error);
    if (opt.help) {
        std::fputs(RECORD_USAGE, stdout);
        return 0;
    }
    if (!opt.mp4.empty() && !on_path("ffmpeg"))
        usage_error("--mp4 needs ffmpeg, which is not installed here; write --video and --audio and mux them "
                    "with any tool that reads YUV4MPEG2 and WAV");

    // Which frames are written: the clock alone decides, before anything is
    // drawn. Every frame from 0 is played all the same, since the effects
    // carry state from frame to frame (particles, fire, palettes, the camera).
    std::int64_t firstOut = -1, endFrame = 0;
    std::int32_t endTime = 0;
    {
        FrameClock clock(opt.fps, opt.skipAtMs);
        for (std::int64_t k = 0;; ++k) {
            const std::int32_t t = clock.frame_time(k);
            if (t > DEMO_LAST_US || t >= std::int64_t{opt.toMs} * 1000) {
                endFrame = k;
                endTime = t;
                break;
            }
            if (firstOut < 0 && t >= std::int64_t{opt.fromMs} * 1000) firstOut = k;
            clock.poll(t);
        }
    }
    if (firstOut < 0) usage_error("no frame falls between --from and --to at this frame rate");

    struct stat gfx {};
    if (stat("gfx", &gfx) != 0 || !S_ISDIR(gfx.st_mode))
        usage_error("no gfx/ folder here: run sixbit-record from the asset folder (build/assets)");

    std::signal(SIGPIPE, SIG_IGN);
    fatal_set_shutdown(close_outputs);
    clock_set_source(steady_ms);
    clock_start();

    // Start-up in the player's order: border, sound, work bitmaps, pictures.
    border_load(borderBytes);
    const Target16 target{screenPixels.data(), SCREEN_W, SCREEN_H, SCREEN_W * 2};
    draw_border(target, borderBytes);
    const bool wantSound = !opt.audio.empty() || !opt.mp4.empty();
    if (wantSound) sound_load(soundBytes);
    create_work_bitmaps();
    preload_assets();

    // The work bitmaps are not cleared when created; every frame the show
    // presents is drawn before it is read, but a hashed work slot may be looked
    // at before the show first draws it, so start them at 0.
    for (std::int32_t slot = SLOT_WORK_FIRST; slot < SLOT_COUNT; ++slot) {
        const Bitmap* b = bitmapSlots[slot];
        const std::size_t bytes = std::size_t(b->width) * b->height * (b->depth == DEPTH_TRUE ? 4 : 1);
        std::memset(b->pixels, 0, bytes);
        if (b->palette) {
            std::memset(b->palette, 0, 256 * 4);
            std::memset(b->basePalette, 0, 256 * 4);
        }
    }

    if (!opt.pngAtMs.empty() && mkdir(opt.pngDir.c_str(), 0777) != 0 && errno != EEXIST)
        run_error("cannot create " + opt.pngDir + ": " + std::strerror(errno));
    std::string audioPath = opt.audio;
    if (!opt.mp4.empty() && audioPath.empty()) audioPath = tempAudio = opt.mp4 + ".audio.wav";
    if (wantSound) write_audio(audioPath, opt.fps, firstOut, endFrame);
    if (!opt.video.empty()) {
        videoFile = open_output(opt.video);
        y4m_write_header(videoFile, opt.fps);
    }
    if (!opt.mp4.empty()) {
        start_ffmpeg(audioPath, opt.mp4);
        y4m_write_header(ffmpegPipe, opt.fps);
    }

    std::optional<ShowSheet> sheet;
    if (!opt.sheet.empty()) sheet.emplace(opt.sheetEveryMs);
    FrameClock clock(opt.fps, opt.skipAtMs);
    std::size_t nextShot = 0;
    std::int32_t frameCount = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    const auto wall_seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    };
    for (std::int64_t k = 0; k < endFrame; ++k) {
        // The loop of the player, with the clock readings replaced by frame k's
        // time: the timeline walk, then the presentation, timed as "Refresh".
        const std::int32_t t = clock.frame_time(k);
        demo_time_us = t;
        walk_timeline(t);

        timing_start();
        const Bitmap* screen = slot_get(SLOT_SCREEN);
        ++frameCount;
        draw_frame(target, screen->words());
        timing_stop(REFRESH_KEY);

        if (k >= firstOut) {
            if (sheet) sheet->add(t, screenPixels);
            if (videoFile && !y4m_write_frame(videoFile, screenPixels))
                run_error("cannot write " + opt.video + ": " + std::strerror(errno));
            if (ffmpegPipe && !y4m_write_frame(ffmpegPipe, screenPixels)) run_error("ffmpeg stopped reading the video");
            if (opt.hashes) {
                std::printf("%d %016llx", static_cast<int>(t),
                            static_cast<unsigned long long>(fnv1a_words({screen->words(), FRAME_WORDS})));
                if (opt.hashSlot >= 0) {
                    const Bitmap* b = bitmapSlots[opt.hashSlot];
                    const std::size_t n = std::size_t(b->width) * b->height;
                    const std::uint64_t h = b->depth == DEPTH_TRUE ? fnv1a_words({b->words(), n})
                                                                   : fnv1a_bytes({b->indices(), n});
                    std::printf(" %016llx", static_cast<unsigned long long>(h));
                }
                std::putchar('\n');
            }
        }
        for (; nextShot < opt.pngAtMs.size() && std::int64_t{opt.pngAtMs[nextShot]} * 1000 <= t; ++nextShot) {
            char name[32];
            std::snprintf(name, sizeof name, "/shot-%06d.png", static_cast<int>(opt.pngAtMs[nextShot]));
            if (!png_write_screen((opt.pngDir + name).c_str(), screenPixels)) std::exit(1);
        }

        clock.poll(t);
        progress(k + 1, endFrame, wall_seconds());
    }
    const double wall = wall_seconds();
    if (isatty(2)) std::fputc('\n', stderr);

    if (videoFile && std::fclose(videoFile) != 0) run_error("cannot write " + opt.video + ": " + std::strerror(errno));
    videoFile = nullptr;
    if (!opt.mp4.empty()) {
        const bool muxed = wait_ffmpeg();
        if (!tempAudio.empty()) std::remove(tempAudio.c_str());
        if (!muxed) run_error("ffmpeg could not write " + opt.mp4);
    }
    if (sheet && !sheet->write(opt.sheet.c_str())) std::exit(1);
    for (; nextShot < opt.pngAtMs.size(); ++nextShot)
        std::fprintf(stderr, "sixbit-record: no frame at %d ms before the show ended; no shot\n",
                     static_cast<int>(opt.pngAtMs[nextShot]));

    // The player's report: frames, the demo time reached, the timing rows.
    release_all_slots();
    const float seconds = static_cast<float>(endTime) / 1000000.0f;
    std::printf("%i Frames rendered in %f secs.\n", static_cast<int>(frameCount), seconds);
    std::printf("%f FPS\n", static_cast<float>(frameCount) / seconds);
    timing_report();
    std::fflush(stdout);
    std::fprintf(stderr, "sixbit-record: %d frames in %.1f s (%.1f frames per second)\n",
                 static_cast<int>(frameCount), wall, wall > 0 ? frameCount / wall : 0.0);
    return 0;
}
