// sixbit-record: the show played on a fixed clock instead of the wall clock,
// written to files: the screen as video, PNG shots and frame hashes, the sound
// as WAV, both muxed by ffmpeg on request, and the player's final report.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/slots.h"
#include "output/memory_backend.h"
#include "output/screen.h"
#include "output/sound_stream.h"
#include "runtime/demo_state.h"
#include "runtime/fatal.h"
#include "runtime/hash.h"
#include "runtime/show.h"
#include "runtime/timing.h"
#include "script/flight.h"
#include "script/timeline.h"
#include "tools/common/cli.h"
#include "tools/common/asset_folder.h"
#include "tools/common/output_files.h"
#include "tools/record/chapters.h"
#include "tools/record/capture.h"
#include "tools/record/options.h"
#include "tools/record/show_sheet.h"
#include "version/version.h"

extern char** environ;

namespace {

// The sound file, read once.
std::array<std::uint8_t, SOUND_BYTES> soundBytes;

// Standard output when --video or --audio is "-"; the lines printed on
// standard output otherwise go to standard error instead.
std::FILE* dataOut = nullptr;
// --mp4 and --archive: one ffmpeg encoding the video it reads on a pipe and
// the sound of a WAV file into each.
struct Encoded {
    std::string name;  // the file as the user named it
    std::string path;  // where ffmpeg writes it
    bool archive;      // --archive, or else --mp4
};
struct Muxer {
    std::FILE* pipe = nullptr;     // the YUV4MPEG2 stream ffmpeg reads
    pid_t pid = 0;
    std::vector<Encoded> outputs;  // the MP4 first, then the archive
    std::string log;               // ffmpeg's standard error
};
Muxer muxer;

// The outputs' names as messages give them: "a.mp4" or "a.mp4 and b.mkv".
std::string muxer_names() {
    std::string names;
    for (const Encoded& e : muxer.outputs) names += (names.empty() ? "" : " and ") + e.name;
    return names;
}

[[noreturn]] void usage_error(const std::string& message) { usage_exit("sixbit-record", message); }
[[noreturn]] void run_error(const std::string& message) { fail_exit("sixbit-record", message); }

std::uint32_t steady_ms() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

[[noreturn]] void write_error(const std::string& name) {
    run_error("cannot write " + name + ": " + std::strerror(errno ? errno : EIO));
}

// Standard output carries the hash lines, the show's "." lines and the
// report: a write that fails there fails the run like any other output, and a
// reader that went away (a closed pipe) stops it.
void check_stdout() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return;
    write_error("standard output");
}

// What ffmpeg said, passed on with the MP4's own name where it named the
// temporary one.
void relay_ffmpeg_log() {
    std::string text;
    if (std::FILE* f = std::fopen(muxer.log.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    for (const Encoded& e : muxer.outputs)
        for (std::size_t at = 0; (at = text.find(e.path, at)) != std::string::npos; at += e.name.size())
            text.replace(at, e.path.size(), e.name);
    std::fputs(text.c_str(), stderr);
}

// Closes the video stream and waits for ffmpeg to finish the MP4; true when
// it did.
bool wait_ffmpeg() {
    if (muxer.pipe) std::fclose(muxer.pipe);
    muxer.pipe = nullptr;
    if (!muxer.pid) return true;
    int status = 0;
    while (waitpid(muxer.pid, &status, 0) < 0 && errno == EINTR) {
    }
    muxer.pid = 0;
    outputs_set_writer(0);
    relay_ffmpeg_log();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

// One output file as the recorder writes it: its stream, and its name as the
// user gave it, which every message uses.
struct Sink {
    std::FILE* file = nullptr;
    std::string name;
};

// "-" is standard output; any other name is written under a temporary name
// that outputs_commit renames once the run has succeeded.
Sink open_output(const std::string& name) {
    if (name == "-") return {dataOut, "standard output"};
    OutputFile out;
    std::string error;
    if (!output_open(name, out, error)) run_error(error);
    std::FILE* f = fdopen(out.fd, "wb");
    if (!f) write_error(name);
    return {f, name};
}

// Flushes and closes; false, with errno saying why, when a write failed.
bool close_stream(std::FILE* f) {
    errno = 0;
    const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    const int err = errno ? errno : EIO;
    const bool closed = std::fclose(f) == 0;
    if (!flushed) errno = err;
    return flushed && closed;
}

void close_output(Sink& sink) {
    if (!close_stream(sink.file)) write_error(sink.name);
    sink.file = nullptr;
}

// --png-at's file for a demo time: <png-dir>/shot-<ms in six digits>.png.
std::string shot_path(const RecordOptions& opt, std::int32_t ms) {
    char name[32];
    std::snprintf(name, sizeof name, "/shot-%06d.png", static_cast<int>(ms));
    return opt.pngDir + name;
}

// The container ffmpeg writes for a file name: the one its extension names
// (the path ffmpeg is given leads to a descriptor and has none), the
// output's own container without one.
std::string ffmpeg_format(const std::string& name, const char* fallback) {
    const std::size_t slash = name.rfind('/'), dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == name.size())
        return fallback;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const struct {
        const char* ext;
        const char* format;
    } aliases[] = {{"m4v", "mp4"}, {"mkv", "matroska"}, {"ts", "mpegts"}, {"mpg", "mpeg"}, {"ogv", "ogg"}};
    for (const auto& a : aliases)
        if (ext == a.ext) return a.format;
    return ext;
}

// Where ffmpeg writes: each output's temporary, and its messages in a
// scratch file beside the first output.
void ffmpeg_targets() {
    std::string error;
    for (Encoded& e : muxer.outputs)
        if (!output_begin(e.name, e.path, error)) run_error(error);
    if (!output_scratch(muxer.outputs.front().name, ".log", muxer.log, error)) run_error(error);
}

// The encoder's threads: x264's own choice, one and a half per processor the
// recorder may run on (a taskset narrows it), given explicitly so that the
// two outputs of one run share the same count.
int encoder_threads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::max(1, cpus * 3 / 2);
}

// The MP4: H.264 and AAC. The settings were chosen by measuring the whole
// show on two cores against the lossless frames (scripts/bench-capture;
// docs/recording.md has the figures). The frame is made of sharp 4x2
// blocks: x264's veryfast preset with 4x4 transforms only (8x8 ones spread
// the blocks' edges; without them the file is smaller, sharper and faster to
// make), no P-frame sub-partitions, the diamond search, no deblocking filter
// (which only blurs the blocks' edges) and no weighted prediction (which
// saves nothing here); five B-frames in a fixed pattern and a lookahead of
// five frames, which take a fifth off the time for 0.3 dB; at CRF 16: about
// 39.4 dB PSNR in about 175 MB for the whole show, in under three times the
// time of x264's fastest preset. Without 8x8 transforms the stream is of
// the Main profile, which every decoder plays. BT.601 limited range, as the
// YUV4MPEG2 stream is converted, tagged so that a player does not assume
// BT.709 for a large picture; the index at the front, for playing while
// downloading. AAC at 192 kb/s adds no peak of its
// own to the sound.
void add_mp4_args(std::vector<std::string>& args, const std::string& name, const std::string& path) {
    args.insert(args.end(), {"-map", "0:v", "-map", "1:a", "-map_chapters", "2",
                             "-c:v", "libx264", "-preset", "veryfast", "-crf", "16",
                             "-x264-params",
                             "partitions=i4x4:8x8dct=0:me=dia:no-deblock=1:weightp=0:bframes=5:b-adapt=0:"
                             "rc-lookahead=5",
                             "-threads", std::to_string(encoder_threads()), "-pix_fmt", "yuv420p",
                             "-colorspace", "smpte170m", "-color_primaries", "bt709", "-color_trc", "bt709",
                             "-color_range", "tv", "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart",
                             "-shortest", "-f", ffmpeg_format(name, "mp4"), path});
}

// The archive: FFV1 version 3, every frame a key frame with checksummed
// slices, and FLAC, in Matroska; smaller and faster than lossless H.264 here
// (docs/recording.md).
void add_archive_args(std::vector<std::string>& args, const std::string& name, const std::string& path) {
    args.insert(args.end(), {"-map", "0:v", "-map", "1:a", "-map_chapters", "2", "-c:v", "ffv1", "-level", "3",
                             "-g", "1", "-coder", "1", "-context", "1", "-slices", "4", "-slicecrc", "1",
                             "-threads", std::to_string(encoder_threads()), "-c:a", "flac", "-shortest",
                             "-f", ffmpeg_format(name, "matroska"), path});
}

// ffmpeg reading the YUV4MPEG2 stream on its standard input, the WAV file
// and the chapters from a pipe it inherits at the pipe's own number (the
// outputs' descriptors are inherited at theirs, so none is moved), writing
// each output, its messages kept in muxer.log.
void start_ffmpeg(const std::string& audio, const std::string& chapters) {
    int fds[2], meta[2];
    if (pipe(fds) != 0 || pipe(meta) != 0) run_error(std::string("cannot start ffmpeg: ") + std::strerror(errno));
    // The chapters are a few hundred bytes: the pipe holds them whole.
    if (write(meta[1], chapters.data(), chapters.size()) != static_cast<ssize_t>(chapters.size()))
        run_error(std::string("cannot start ffmpeg: ") + std::strerror(errno));
    close(meta[1]);
    // A megabyte of pipe (the most an unprivileged process may ask for)
    // holds more than two frames, so that the recorder renders the next
    // while ffmpeg reads the last.
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 2, muxer.log.c_str(), O_WRONLY | O_TRUNC, 0600);
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                     "-f", "yuv4mpegpipe", "-i", "pipe:0", "-i", audio,
                                     "-f", "ffmetadata", "-i", "pipe:" + std::to_string(meta[0])};
    for (const Encoded& e : muxer.outputs) (e.archive ? add_archive_args : add_mp4_args)(args, e.name, e.path);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&muxer.pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    close(meta[0]);
    if (rc != 0) run_error(std::string("cannot start ffmpeg: ") + std::strerror(rc));
    outputs_set_writer(muxer.pid);
    muxer.pipe = fdopen(fds[1], "wb");
    if (!muxer.pipe) run_error(std::string("cannot start ffmpeg: ") + std::strerror(errno));
}

// The sound of output frames first..last-1: the player's sound starts with the
// timeline and never skips, so frame k plays over samples k*44100/fps on. The
// samples come from sound_expand in the callback's buffer size, from the first
// byte of the file, as the device asks for them.
void write_audio(const Sink& out, std::int32_t fps, std::int64_t first, std::int64_t last) {
    const std::int64_t from = first * SOUND_RATE / fps;
    const std::int64_t to = last * SOUND_RATE / fps;
    std::FILE* f = out.file;
    wav_write_header(f, to - from);
    SoundCursor cursor{soundBytes, 0};
    constexpr std::int32_t CHUNK = 4096 * 2;  // bytes per callback of the player
    static std::array<std::uint8_t, CHUNK> chunk;
    for (std::int64_t sample = 0; sample < to; sample += CHUNK / 2) {
        sound_expand(cursor, chunk.data(), CHUNK);
        const std::int64_t a = std::max(from, sample), b = std::min(to, sample + CHUNK / 2);
        if (a < b && std::fwrite(chunk.data() + 2 * (a - sample), 2, static_cast<std::size_t>(b - a), f) !=
                         static_cast<std::size_t>(b - a))
            write_error(out.name);
    }
}

// Whether the progress bar is drawn: on a terminal, unless the hash lines
// scroll through the same one.
bool hashesOnTerminal = false;
bool progress_shown() { return isatty(2) && !hashesOnTerminal; }

// A bar redrawn in place on a terminal; nothing when standard error is a file
// or a pipe, where a hundred carriage returns would only clutter it.
void progress(std::int64_t k, std::int64_t total, double wallSeconds) {
    static const bool terminal = progress_shown();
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

// Which frames a run on this clock draws: the show loop itself, played once
// on the same clock and keys with nothing to draw, decides where the written
// span starts and where the run ends.
struct FramePlan {
    std::int64_t firstOut = -1;  // the first frame at or after --from, or -1
    ShowResult run{};            // frames drawn and the demo time reached
    // For each part of the show, the first frame drawn at or after its start
    // (the frame count when none is): where the chapters begin.
    std::vector<std::int64_t> partFirstFrame;
};

FramePlan plan_frames(const RecordOptions& opt, const ShowConfig& config) {
    class Planner final : public MemoryBackend {
    public:
        explicit Planner(const RecordOptions& o)
            : MemoryBackend(o.fps, o.skipAtMs, false), fromUs_(std::int64_t{o.fromMs} * 1000) {}
        void present(const std::uint32_t* words, std::int32_t t) override {
            if (firstOut < 0 && t >= fromUs_) firstOut = frames();
            for (; parts.size() < SHOW_PARTS.size() && t >= std::int64_t{SHOW_PARTS[parts.size()].startMs} * 1000;)
                parts.push_back(frames());
            MemoryBackend::present(words, t);
        }
        std::int64_t firstOut = -1;
        std::vector<std::int64_t> parts;

    private:
        std::int64_t fromUs_;
    };
    static const std::array<std::uint32_t, FRAME_WORDS> blank{};
    const ShowScene nothing = {[] {}, [](std::int32_t) {}, [] { return blank.data(); }, [] {}};
    ShowConfig quiet = config;
    quiet.report = false;

    Planner planner(opt);
    FramePlan plan;
    plan.run = show_run(planner, nothing, quiet);
    plan.firstOut = planner.firstOut;
    plan.partFirstFrame = planner.parts;
    plan.partFirstFrame.resize(SHOW_PARTS.size(), plan.run.frames);
    timing_reset();
    return plan;
}

// The show on the fixed clock, each frame from the first written one on
// turned into the requested files.
class Recorder final : public MemoryBackend {
public:
    Recorder(const RecordOptions& opt, const FramePlan& plan)
        : MemoryBackend(opt.fps, opt.skipAtMs, true), opt_(opt), plan_(plan) {
        if (!opt.sheet.empty()) sheet_.emplace(opt.sheetEveryMs);
    }

    // The sound file is read with the start-up's sound step; the files are
    // opened once the pictures are in, as the show starts.
    void open_audio() override {
        if (wants_sound()) sound_load(soundBytes);
    }
    void start_audio() override;
    void present(const std::uint32_t* words, std::int32_t t) override;
    // After the run, and on a fatal error: the video closed and ffmpeg's
    // muxing waited for; a failure is kept for finish().
    void close() override;

    // The outcome of close(): ends the run when an output could not be
    // completed. Writes the contact sheet; prints the shots that never came.
    void finish();

    double wall_seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    }

private:
    bool wants_sound() const { return !opt_.audio.empty() || !opt_.mp4.empty() || !opt_.archive.empty(); }
    void write_hashes(const std::uint32_t* words, std::int32_t t) const;
    void write_shot(const Sink& shot);
    void mute_dots();
    void unmute_dots();

    const RecordOptions& opt_;
    const FramePlan& plan_;
    Sink video_;
    std::optional<Y4mFrame> y4m_;        // the video frame, for --video and ffmpeg
    std::vector<std::uint16_t> large_;  // the screen enlarged, for shots at a scale
    int terminal_ = -1;                 // standard output while the dots are muted
    std::optional<ShowSheet> sheet_;
    std::size_t nextShot_ = 0;
    std::string failure_;
    std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
};

void Recorder::start_audio() {
    if (!opt_.pngAtMs.empty()) {
        if (mkdir(opt_.pngDir.c_str(), 0777) == 0) {
            output_created_folder(opt_.pngDir);
        } else if (errno != EEXIST) {
            run_error("cannot create " + opt_.pngDir + ": " + std::strerror(errno));
        }
    }
    if (!opt_.audio.empty()) {
        Sink audio = open_output(opt_.audio);
        write_audio(audio, opt_.fps, plan_.firstOut, plan_.run.frames);
        close_output(audio);
    }
    if (!opt_.mp4.empty()) muxer.outputs.push_back({opt_.mp4, "", false});
    if (!opt_.archive.empty()) muxer.outputs.push_back({opt_.archive, "", true});
    if (!muxer.outputs.empty()) {
        // ffmpeg reads the sound from a scratch file of its own, which goes
        // when the outputs are complete; a failure there is theirs.
        const std::string& first = muxer.outputs.front().name;
        std::string wav, error;
        if (!output_scratch(first, ".wav", wav, error)) run_error(error);
        std::FILE* f = std::fopen(wav.c_str(), "wb");
        if (!f) write_error(first);
        Sink scratch{f, first};
        write_audio(scratch, opt_.fps, plan_.firstOut, plan_.run.frames);
        close_output(scratch);
        ffmpeg_targets();
        start_ffmpeg(wav, chapters_metadata(plan_.partFirstFrame, plan_.firstOut, plan_.run.frames, opt_.fps));
        y4m_write_header(muxer.pipe, opt_.fps, opt_.scale);
    }
    if (!opt_.video.empty()) {
        video_ = open_output(opt_.video);
        y4m_write_header(video_.file, opt_.fps, opt_.scale);
    }
    // The border is converted here, once, from the screen open_video drew.
    if (video_.file || muxer.pipe) y4m_.emplace(screen(), opt_.scale);
    if (opt_.scale > 1 && !opt_.pngAtMs.empty())
        large_.resize(static_cast<std::size_t>(SCREEN_W * SCREEN_H) * opt_.scale * opt_.scale);
    mute_dots();
    wallStart_ = std::chrono::steady_clock::now();
}

// On a terminal the progress line stands for the show's "." lines (a dot a
// frame for twenty seconds would scroll it away): standard output goes to
// /dev/null while the show plays, unless it carries the hash lines. A pipe or
// a file gets every line, as the player prints them.
void Recorder::mute_dots() {
    if (opt_.hashes || !isatty(1)) return;
    std::fflush(stdout);
    terminal_ = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    if (terminal_ < 0 || null < 0 || dup2(null, 1) < 0) write_error("standard output");
    ::close(null);
}

// Before the report, and before a fatal error's line.
void Recorder::unmute_dots() {
    if (terminal_ < 0) return;
    std::fflush(stdout);
    std::clearerr(stdout);
    dup2(terminal_, 1);
    ::close(terminal_);
    terminal_ = -1;
}

void Recorder::write_shot(const Sink& shot) {
    errno = 0;
    bool written;
    if (large_.empty()) {
        written = png_write_screen(shot.file, screen());
    } else {
        enlarge_rgb565(screen(), SCREEN_W, SCREEN_H, opt_.scale, large_.data());
        written = png_write_rgb565(shot.file, large_, SCREEN_W * opt_.scale, SCREEN_H * opt_.scale);
    }
    if (!written) write_error(shot.name);
}

void Recorder::write_hashes(const std::uint32_t* words, std::int32_t t) const {
    std::printf("%d %016llx", static_cast<int>(t), static_cast<unsigned long long>(fnv1a_words({words, FRAME_WORDS})));
    if (opt_.hashSlot >= 0) {
        const Bitmap* b = slot_get(opt_.hashSlot);  // a work slot: never loads
        const std::size_t n = std::size_t(b->width) * b->height;
        const std::uint64_t h = b->depth == DEPTH_TRUE ? fnv1a_words({b->words(), n}) : fnv1a_bytes({b->indices(), n});
        std::printf(" %016llx", static_cast<unsigned long long>(h));
    }
    std::putchar('\n');
}

void Recorder::present(const std::uint32_t* words, std::int32_t t) {
    const std::int64_t k = frames();
    MemoryBackend::present(words, t);
    if (k >= plan_.firstOut) {
        if (sheet_) sheet_->add(t, screen());
        if (y4m_) y4m_->set_frame(screen());
        if (video_.file && (!y4m_write_frame(video_.file, *y4m_) || std::ferror(video_.file)))
            write_error(video_.name);
        if (muxer.pipe && !y4m_write_frame(muxer.pipe, *y4m_)) {
            wait_ffmpeg();
            run_error("ffmpeg could not write " + muxer_names());
        }
        if (opt_.hashes) write_hashes(words, t);
    }
    // The hash lines, and the show's own "." lines written in the walk.
    check_stdout();
    for (; nextShot_ < opt_.pngAtMs.size() && std::int64_t{opt_.pngAtMs[nextShot_]} * 1000 <= t; ++nextShot_) {
        Sink shot = open_output(shot_path(opt_, opt_.pngAtMs[nextShot_]));
        write_shot(shot);
        close_output(shot);
    }
    progress(k + 1, plan_.run.frames, wall_seconds());
}

void Recorder::close() {
    unmute_dots();
    if (video_.file && !close_stream(video_.file) && failure_.empty())
        failure_ = "cannot write " + video_.name + ": " + std::strerror(errno);
    video_.file = nullptr;
    const bool muxed = wait_ffmpeg();
    if (!muxed && failure_.empty()) failure_ = "ffmpeg could not write " + muxer_names();
    std::fflush(stdout);
}

void Recorder::finish() {
    if (progress_shown()) std::fputc('\n', stderr);
    if (!failure_.empty()) run_error(failure_);
    if (sheet_) {
        Sink sheet = open_output(opt_.sheet);
        errno = 0;
        if (!sheet_->write(sheet.file)) write_error(sheet.name);
        close_output(sheet);
    }
    for (; nextShot_ < opt_.pngAtMs.size(); ++nextShot_)
        std::fprintf(stderr, "sixbit-record: no frame at %d ms before the show ended; no shot\n",
                     static_cast<int>(opt_.pngAtMs[nextShot_]));
}

// Two outputs naming one file would write over each other.
void refuse_shared_outputs(const RecordOptions& opt) {
    struct Named {
        std::string option, file;
    };
    std::vector<Named> outputs;
    if (opt.hashes) outputs.push_back({"--hashes", "-"});
    if (!opt.video.empty()) outputs.push_back({"--video", opt.video});
    if (!opt.audio.empty()) outputs.push_back({"--audio", opt.audio});
    if (!opt.mp4.empty()) outputs.push_back({"--mp4", opt.mp4});
    if (!opt.archive.empty()) outputs.push_back({"--archive", opt.archive});
    if (!opt.sheet.empty()) outputs.push_back({"--sheet", opt.sheet});
    for (const std::int32_t ms : opt.pngAtMs) outputs.push_back({"--png-at", shot_path(opt, ms)});
    // Standard output by another name is standard output, which the report
    // and the "." lines take when no output is "-".
    for (const Named& o : outputs)
        if (names_standard_output(o.file))
            usage_error(o.option + " " + o.file + " is standard output" +
                        (o.option == "--video" || o.option == "--audio" ? ": write " + o.option + " - to stream it there"
                                                                        : ", which carries the report"));
    // Sorted by what names them, outputs naming one file lie side by side:
    // the first two of the earliest such group are said.
    std::vector<std::pair<std::string, std::size_t>> keys;
    for (std::size_t i = 0; i < outputs.size(); ++i) keys.emplace_back(output_key(outputs[i].file), i);
    std::sort(keys.begin(), keys.end());
    std::size_t first = outputs.size(), second = 0;
    for (std::size_t k = 1; k < keys.size(); ++k)
        if (keys[k].first == keys[k - 1].first && keys[k - 1].second < first &&
            (k < 2 || keys[k - 2].first != keys[k].first)) {
            first = keys[k - 1].second;
            second = keys[k].second;
        }
    if (first < outputs.size())
        usage_error(outputs[first].option + " and " + outputs[second].option + " both write " +
                    (outputs[first].file == "-" ? std::string("standard output") : outputs[first].file));
}

// A closed standard descriptor would be handed to the first file opened, and
// the report written into the video: /dev/null, read-only, holds its place,
// so that writes to it fail as they would have.
void hold_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        const int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) close(held);
    }
}

// With "-" the file takes standard output over; what is printed there
// otherwise (the show's "." lines, the report) goes to standard error.
void hand_stdout_to_data(const RecordOptions& opt) {
    if (opt.video != "-" && opt.audio != "-") return;
    const int fd = dup(1);
    dataOut = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!dataOut || dup2(2, 1) < 0) write_error("standard output");
}

}  // namespace

int main(int argc, char** argv) {
    hold_standard_descriptors();
    script_install();

    RecordOptions opt;
    std::string error;
    if (!parse_options(argc, argv, opt, error)) usage_error(error);
    if (opt.help) {
        std::fputs(RECORD_USAGE, stdout);
        return 0;
    }
    if (opt.version) {
        std::printf("sixbit-record %s\n", SIXBIT_VERSION_LINE);
        return 0;
    }
    refuse_shared_outputs(opt);
    hashesOnTerminal = opt.hashes && isatty(1);
    if ((!opt.mp4.empty() || !opt.archive.empty()) && !on_path("ffmpeg"))
        usage_error(std::string(opt.mp4.empty() ? "--archive" : "--mp4") +
                    " needs ffmpeg, which is not installed here; write --video and --audio and mux them "
                    "with any tool that reads YUV4MPEG2 and WAV");

    // The show ends at 185 s, or where the recording stops (--to).
    ShowConfig config;
    config.lastUs = std::min<std::int32_t>(DEMO_LAST_US, opt.toMs * 1000 - 1);
    config.timingClock = steady_ms;     // the timing rows tell where the CPU time went
    config.report = false;              // printed once every file is complete

    // Which frames are written: the clock alone decides, before anything is
    // drawn. Every frame from 0 is played all the same, since the effects
    // carry state from frame to frame (particles, fire, palettes, the camera).
    const FramePlan plan = plan_frames(opt, config);
    if (plan.firstOut < 0) usage_error("no frame falls between --from and --to at this frame rate");

    // The show's files: here, or in the asset folder beside the program, whose
    // folder then becomes the working one; the files named on the command
    // line stay where they were named.
    struct stat gfx {};
    if (stat("gfx", &gfx) != 0 || !S_ISDIR(gfx.st_mode)) {
        const std::string here = working_folder();
        if (here.empty() || enter_asset_folder().empty())
            usage_error("no gfx/ folder here, and no asset folder beside the program (assets/, or ../share/sixbit "
                        "when installed)");
        outputs_relative_to(here, opt);
    }

    // A failed write ends the run with its message, not with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    hand_stdout_to_data(opt);
    outputs_guard();
    Recorder recorder(opt, plan);
    const ShowResult run = show_run(recorder, opt.flight ? FLIGHT_SCENE : TIMELINE_SCENE, config);
    const double wall = recorder.wall_seconds();
    recorder.finish();

    // The player's report: frames, the demo time reached, the timing rows.
    // The files take their names once it is out.
    show_report(run);
    check_stdout();
    if (!outputs_commit(error)) run_error(error);
    std::fprintf(stderr, "sixbit-record: %d frames in %.1f s (%.1f frames per second)\n",
                 static_cast<int>(run.frames), wall, wall > 0 ? run.frames / wall : 0.0);
    return 0;
}
