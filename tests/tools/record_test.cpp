// sixbit-record run as a program from the generated assets: the whole show
// without a fault and with its golden frame hashes, Space presses on the real
// timeline, --from, the file formats, repeatability, and its errors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child.h"

namespace {

std::string binary_dir() {
    const char* b = std::getenv("SIXBIT_BINARY_DIR");
    return b ? b : ".";
}
std::string source_dir() {
    const char* s = std::getenv("SIXBIT_SOURCE_DIR");
    return s ? s : ".";
}
const std::string RECORDER = binary_dir() + "/sixbit-record";
const std::string ASSETS = binary_dir() + "/assets";

struct Recording {
    int status;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Replaces the process with the recorder (or a copy of it) and its arguments.
void exec_recorder(const std::vector<std::string>& args, const std::string& program = RECORDER) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
}

// Runs the recorder in dir (the asset folder unless said otherwise). With
// noPath, PATH is empty, so that no ffmpeg can be found. inChild runs in the
// recorder's process just before it starts (to change its standard output or
// its limits). program runs a copy of the recorder instead.
Recording record(const std::vector<std::string>& args, const std::string& dir = ASSETS, bool noPath = false,
                 const std::function<void()>& inChild = nullptr, const std::string& program = RECORDER) {
    const std::string errFile = fresh_dir("stderr") + "/err.txt";
    const ChildResult r = run_in_child([&] {
        const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || chdir(dir.c_str()) != 0) return;
        dup2(fd, 2);
        if (noPath) setenv("PATH", "", 1);
        if (inChild) inChild();
        exec_recorder(args, program);
    });
    std::ifstream in(errFile, std::ios::binary);
    std::stringstream err;
    err << in.rdbuf();
    return {r.signal ? -r.signal : r.exitStatus, r.output, err.str()};
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The --hashes lines of a run: demo time (us) -> the hashes on the line.
struct HashLine {
    std::string frame;  // slot 196
    std::string extra;  // the --hash-slot column, if any
    bool operator==(const HashLine&) const = default;
};
bool all_of(const std::string& s, const char* digits) { return !s.empty() && s.find_first_not_of(digits) == std::string::npos; }

std::map<long long, HashLine> hashes_of(const std::string& out, std::vector<long long>* times = nullptr) {
    std::map<long long, HashLine> result;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        std::istringstream fields(l);
        std::string t, frame, extra, more;
        fields >> t >> frame >> extra >> more;
        const auto is_hash = [](const std::string& h) { return h.size() == 16 && all_of(h, "0123456789abcdef"); };
        if (!all_of(t, "0123456789") || !is_hash(frame) || (!extra.empty() && !is_hash(extra)) || !more.empty())
            continue;
        result[std::stoll(t)] = {frame, extra};
        if (times) times->push_back(std::stoll(t));
    }
    return result;
}

// The average printed on a timing report row ("<name> <average>ms"), or ""
// when the row is missing.
std::string report_average(const std::string& out, const std::string& row) {
    const std::size_t at = out.find("\n" + row + " ");
    if (at == std::string::npos) return "";
    const std::size_t from = at + row.size() + 2;
    const std::size_t end = out.find("ms\n", from);
    return end == std::string::npos ? "" : out.substr(from, end - from);
}

int count_lines(const std::string& out, const std::string& exact) {
    std::istringstream in(out);
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l == exact;
    return n;
}

// Every file and folder under dir, as paths relative to it, sorted.
std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        names.push_back(std::filesystem::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file the test wrote as "old", still holding just that (by its size first:
// a recording written over it is too long to print).
void expect_untouched(const std::string& path) {
    ASSERT_EQ(std::filesystem::file_size(path), 3u) << path;
    EXPECT_EQ(read_file(path), "old") << path;
}

constexpr std::size_t Y4M_HEADER = sizeof "YUV4MPEG2 W640 H400 F10:1 Ip A1:1 C420jpeg\n" - 1;
constexpr std::size_t Y4M_FRAME = 6 + 640 * 400 * 3 / 2;

bool tool_installed(const char* name) {
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

// What a run that went well ends with: no fatal error, no sanitizer report.
void expect_clean(const Recording& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("Fatal Error"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
}

class Recorder : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(RECORDER.c_str(), X_OK) != 0) GTEST_SKIP() << "no recorder at " << RECORDER;
        if (access((ASSETS + "/gfx/border.chk").c_str(), R_OK) != 0) GTEST_SKIP() << "no assets in " << ASSETS;
    }
};

// The whole show at the frame rate of the golden table (scripts/update-golden
// records it the same way).
TEST_F(Recorder, WholeShowPlaysCleanlyAndMatchesTheGoldenHashes) {
    const Recording r = record({"--fps", "30", "--hashes", "--hash-slot", "188"});
    expect_clean(r);

    // Frame k at k/30 s in whole milliseconds, every one hashed, up to the end
    // at 185 s.
    std::vector<long long> times;
    const auto hashes = hashes_of(r.out, &times);
    ASSERT_EQ(times.size(), 5550u);
    for (std::size_t k = 0; k < times.size(); ++k) ASSERT_EQ(times[k], static_cast<long long>(k) * 1000 / 30 * 1000);
    // The progress dot, 135 to 155 s.
    EXPECT_EQ(count_lines(r.out, "."), 600);

    // The player's report, with every timed row counted (an empty row
    // averages 0 / 0, a NaN).
    EXPECT_NE(r.out.find("5550 Frames rendered in 185.000000 secs.\n30.000000 FPS\nTiming results (average):\n"),
              std::string::npos);
    for (const char* row : {"Refresh", "Background zoom", "Twirl", "Adding with clamping", "Zoomrotator",
                            "Crossfade Scrollers", "3D plane"}) {
        const std::string average = report_average(r.out, row);
        const std::size_t dot = average.find('.');
        // Digits, a point and six decimals: not "nan" or "-nan".
        EXPECT_TRUE(dot != std::string::npos && all_of(average.substr(0, dot), "0123456789") &&
                    average.size() == dot + 7 && all_of(average.substr(dot + 1), "0123456789"))
            << row << " " << average;
    }

    // Golden hashes: "<demo time us> <slot> <hash> <what it shows>".
    std::ifstream golden(source_dir() + "/tests/tools/golden_frames.txt");
    ASSERT_TRUE(golden) << "tests/tools/golden_frames.txt missing";
    int checked = 0;
    for (std::string l; std::getline(golden, l);) {
        if (l.empty() || l[0] == '#') continue;
        std::istringstream fields(l);
        long long t = 0;
        int slot = 0;
        std::string hash;
        fields >> t >> slot >> hash;
        ASSERT_TRUE(hashes.count(t)) << "no frame at " << t << " us";
        const std::string& got = slot == 196 ? hashes.at(t).frame : hashes.at(t).extra;
        EXPECT_EQ(got, hash) << "slot " << slot << " at " << t
                             << " us changed; if the change is meant, run scripts/update-golden\n  " << l;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Space on the real timeline: at 4.5 s, across the boundary at 5 s of five
// tracks, and twice at 27.6 s, over the short credit entries of track 8 from
// 27.5 to 29 s, which then catch up one entry a frame. Every effect from 0 to
// 40 s draws from the time alone, so once the tracks have caught up, each
// frame equals the frame of a run without skips at the same demo time.
TEST_F(Recorder, SkipsRetireAndCatchUpWithoutFaults) {
    const Recording plain = record({"--fps", "10", "--to", "40", "--hashes"});
    const Recording skipped = record({"--fps", "10", "--to", "40", "--hashes", "--skip-at", "4.5,27.6,27.6"});
    expect_clean(plain);
    expect_clean(skipped);

    std::vector<long long> times;
    const auto a = hashes_of(plain.out);
    const auto b = hashes_of(skipped.out, &times);
    // The frame after a press is still at the old time; the next one is a
    // second on; a second press seen on that frame adds another second.
    const auto at = [&](long long t) { return std::find(times.begin(), times.end(), t) - times.begin(); };
    ASSERT_LT(at(4500000), static_cast<long>(times.size()));
    EXPECT_EQ(std::vector<long long>(times.begin() + at(4500000), times.begin() + at(4500000) + 3),
              (std::vector<long long>{4500000, 4600000, 5700000}));
    ASSERT_LT(at(27600000), static_cast<long>(times.size()));
    EXPECT_EQ(std::vector<long long>(times.begin() + at(27600000), times.begin() + at(27600000) + 6),
              (std::vector<long long>{27600000, 27700000, 28800000, 29900000, 30000000, 30100000}));
    EXPECT_EQ(times.size(), 400u - 30u);

    // 28.8 to 30.1 s: track 8 renders 28-28.25, 28.25-28.5, 28.5-29 and 29-30
    // once each, late; from 30.2 s it is on time again.
    int compared = 0;
    for (const long long t : times) {
        if (t >= 28800000 && t < 30200000) continue;
        ASSERT_TRUE(a.count(t));
        EXPECT_EQ(b.at(t).frame, a.at(t).frame) << "at " << t << " us";
        ++compared;
    }
    EXPECT_EQ(compared, 366);
}

// --flight adds the plane's picture onto the screen while its entries run
// (135-155 s) and nothing else: the frames around them are those of a run
// without it, the plane computes the same picture, and within them the
// screen shows it.
TEST_F(Recorder, FlightShowsThePlaneOnlyWhileItFlies) {
    const Recording plain = record({"--fps", "10", "--from", "133", "--to", "157", "--hashes", "--hash-slot", "188"});
    const Recording flight =
        record({"--flight", "--fps", "10", "--from", "133", "--to", "157", "--hashes", "--hash-slot", "188"});
    expect_clean(plain);
    expect_clean(flight);
    std::vector<long long> times;
    const auto a = hashes_of(plain.out);
    const auto b = hashes_of(flight.out, &times);
    ASSERT_EQ(times.size(), 240u);
    int shown = 0;
    for (const long long t : times) {
        ASSERT_TRUE(a.count(t));
        EXPECT_EQ(b.at(t).extra, a.at(t).extra) << "the plane's own picture at " << t << " us";
        if (t < 135000000 || t >= 155000000)
            EXPECT_EQ(b.at(t).frame, a.at(t).frame) << "at " << t << " us";
        else
            shown += b.at(t).frame != a.at(t).frame;
    }
    // Every frame of the flight but its first (the camera starts inside the
    // plane, which draws nothing) and the very ends of the fade.
    EXPECT_GE(shown, 195);
}

// --from still plays the show from 0: its frames are those of a whole run.
TEST_F(Recorder, FromWritesTheFramesOfAWholeRun) {
    const Recording whole = record({"--fps", "20", "--to", "22", "--hashes"});
    const Recording part = record({"--fps", "20", "--from", "20.5", "--to", "22", "--hashes"});
    expect_clean(whole);
    expect_clean(part);
    std::vector<long long> times;
    const auto a = hashes_of(whole.out);
    const auto b = hashes_of(part.out, &times);
    ASSERT_EQ(times.size(), 30u);
    EXPECT_EQ(times.front(), 20500000);
    for (const long long t : times) EXPECT_EQ(b.at(t).frame, a.at(t).frame) << "at " << t << " us";
    // Every frame is played and counted; the report's time is where it stopped.
    EXPECT_NE(part.out.find("440 Frames rendered in 22.000000 secs."), std::string::npos);
}

std::uint32_t le32(const std::string& s, std::size_t at) {
    return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8 |
           static_cast<std::uint8_t>(s[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}
std::uint32_t be32(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at])) << 24 | static_cast<std::uint8_t>(s[at + 1]) << 16 |
           static_cast<std::uint8_t>(s[at + 2]) << 8 | static_cast<std::uint8_t>(s[at + 3]);
}

TEST_F(Recorder, WritesYuv4mpegWavAndPng) {
    const std::string dir = fresh_dir("formats");
    const Recording r = record({"--fps", "10", "--from", "26", "--to", "27", "--video", dir + "/v.y4m", "--audio",
                                dir + "/a.wav", "--png-at", "26.55", "--png-dir", dir + "/shots"});
    expect_clean(r);
    // Each under its own name, no temporary left beside it.
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"a.wav", "shots", "shots/shot-026550.png", "v.y4m"}));

    // YUV4MPEG2: the header, then ten frames of 640x400 luma and two quarter
    // chroma planes.
    const std::string y4m = read_file(dir + "/v.y4m");
    const std::string header = "YUV4MPEG2 W640 H400 F10:1 Ip A1:1 C420jpeg\n";
    ASSERT_EQ(y4m.compare(0, header.size(), header), 0);
    constexpr std::size_t FRAME = 6 + 640 * 400 * 3 / 2;
    ASSERT_EQ(y4m.size(), header.size() + 10 * FRAME);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(y4m.compare(header.size() + k * FRAME, 6, "FRAME\n"), 0) << k;
    // Studio range: luma within 16..235.
    for (std::size_t i = header.size() + 6; i < header.size() + 6 + 640 * 400; ++i) {
        const auto y = static_cast<std::uint8_t>(y4m[i]);
        ASSERT_TRUE(y >= 16 && y <= 235) << i;
    }

    // WAV: 44100 Hz 16-bit mono PCM, one second, and the samples the
    // player's callback plays from 26 s on: each sound byte four times, as the
    // high byte of the sample.
    const std::string wav = read_file(dir + "/a.wav");
    ASSERT_EQ(wav.size(), 44u + 2 * 44100);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(wav, 20), 1u | 1u << 16);  // PCM, mono
    EXPECT_EQ(le32(wav, 24), 44100u);
    EXPECT_EQ(le32(wav, 28), 88200u);
    EXPECT_EQ(le32(wav, 32), 2u | 16u << 16);  // 2 bytes a frame, 16 bits
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(le32(wav, 40), 2u * 44100);
    const std::string sound = read_file(ASSETS + "/sound/sound.raw");
    for (int i = 0; i < 44100; i += 37) {
        const std::size_t byte = (26u * 44100 + i) / 4;
        ASSERT_EQ(wav[44 + 2 * i], 0) << i;
        ASSERT_EQ(wav[44 + 2 * i + 1], sound[byte]) << i;
    }

    // PNG: the signature and a 640x400 8-bit RGB header.
    const std::string png = read_file(dir + "/shots/shot-026550.png");
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(png, 16), 640u);
    EXPECT_EQ(be32(png, 20), 400u);
    EXPECT_EQ(png[24], 8);  // bits per channel
    EXPECT_EQ(png[25], 2);  // RGB

    if (!tool_installed("ffprobe")) GTEST_SKIP() << "ffprobe not installed: the files were checked by their headers only";
    const auto probe = [](const std::string& args) {
        const ChildResult p = run_in_child([&] {
            execl("/bin/sh", "sh", "-c", ("ffprobe -v error -of default=nw=1 " + args).c_str(), nullptr);
        });
        return p.output;
    };
    EXPECT_EQ(probe("-count_frames -show_entries stream=width,height,nb_read_frames " + dir + "/v.y4m"),
              "width=640\nheight=400\nnb_read_frames=10\n");
    EXPECT_EQ(probe("-show_entries stream=sample_rate,channels,codec_name " + dir + "/a.wav"),
              "codec_name=pcm_s16le\nsample_rate=44100\nchannels=1\n");
    EXPECT_EQ(probe("-show_entries stream=width,height " + dir + "/shots/shot-026550.png"), "width=640\nheight=400\n");
}

// The contact sheet: a cell for the frames at 0, 2.5 and 5 s in one row of
// eight, and each cell is the frame the screen shows at that time (every
// second pixel of the enlarged frame), as a PNG screenshot of it has it.
TEST_F(Recorder, ContactSheetHoldsTheFramesTheScreenShows) {
    if (!tool_installed("pngtopnm")) GTEST_SKIP() << "netpbm not installed";
    const std::string dir = fresh_dir("sheet");
    expect_clean(record({"--fps", "10", "--to", "6", "--sheet", dir + "/sheet.png", "--png-at", "2.5,5", "--png-dir", dir}));
    const auto decode = [](const std::string& png, int& w, int& h) {
        const ChildResult p = run_in_child([&] { execlp("pngtopnm", "pngtopnm", png.c_str(), nullptr); });
        int maxval = 0, consumed = 0;
        if (std::sscanf(p.output.c_str(), "P6 %d %d %d%n", &w, &h, &maxval, &consumed) != 3 || maxval != 255)
            return std::string();
        return p.output.substr(static_cast<std::size_t>(consumed) + 1);
    };
    int w = 0, h = 0;
    const std::string sheet = decode(dir + "/sheet.png", w, h);
    ASSERT_EQ(w, 4 + 8 * (320 + 4));
    ASSERT_EQ(h, 4 + 128 + 14 + 4);
    ASSERT_EQ(sheet.size(), static_cast<std::size_t>(w) * h * 3);
    for (const int cell : {1, 2}) {
        SCOPED_TRACE(cell);
        int sw = 0, sh = 0;
        const std::string shot = decode(dir + (cell == 1 ? "/shot-002500.png" : "/shot-005000.png"), sw, sh);
        ASSERT_EQ(shot.size(), 640u * 400 * 3);
        int differ = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 320; ++x)
                differ += sheet.compare((static_cast<std::size_t>(4 + y) * w + 4 + cell * 324 + x) * 3, 3, shot,
                                        (static_cast<std::size_t>(72 + 2 * y) * 640 + 2 * x) * 3, 3) != 0;
        EXPECT_EQ(differ, 0);
    }
    // The fourth cell of the row is left empty.
    EXPECT_EQ(sheet.substr((static_cast<std::size_t>(60) * w + 4 + 3 * 324 + 100) * 3, 3),
              sheet.substr((static_cast<std::size_t>(60) * w + 4 + 4 * 324 + 100) * 3, 3));
}

TEST_F(Recorder, Mp4HoldsTheVideoAndTheSound) {
    const std::string dir = fresh_dir("mp4");
    const Recording none = record({"--to", "1", "--mp4", dir + "/none.mp4"}, ASSETS, true);
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("--mp4 needs ffmpeg"), std::string::npos) << none.err;
    EXPECT_EQ(none.out, "");

    if (!tool_installed("ffmpeg") || !tool_installed("ffprobe")) GTEST_SKIP() << "ffmpeg not installed";
    const Recording r = record({"--fps", "10", "--from", "26", "--to", "27", "--mp4", dir + "/show.mp4"});
    expect_clean(r);
    const ChildResult p = run_in_child([&] {
        execl("/bin/sh", "sh", "-c",
              ("ffprobe -v error -of default=nw=1 -show_entries stream=codec_type,width,height " + dir + "/show.mp4")
                  .c_str(),
              nullptr);
    });
    // The chapters come as a text track of their own.
    EXPECT_EQ(p.output, "codec_type=video\nwidth=640\nheight=400\ncodec_type=audio\ncodec_type=data\n");
    // Neither the sound written for ffmpeg nor any temporary is left behind.
    EXPECT_EQ(listing(dir), std::vector<std::string>{"show.mp4"});
}

TEST_F(Recorder, SameInputSameBytes) {
    const std::string one = fresh_dir("same"), two = fresh_dir("same");
    for (const std::string& d : {one, two}) {
        const Recording r = record({"--fps", "30", "--to", "2", "--video", d + "/v.y4m", "--audio", d + "/a.wav",
                                    "--png-at", "1.5", "--png-dir", d});
        expect_clean(r);
    }
    for (const char* f : {"/v.y4m", "/a.wav", "/shot-001500.png"}) {
        const std::string a = read_file(one + f);
        EXPECT_FALSE(a.empty()) << f;
        EXPECT_TRUE(a == read_file(two + f)) << f;
    }
}

TEST_F(Recorder, BadArgumentsEndWithStatusTwoAndSayWhy) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--fps", "0"}, "--fps 0"},
        {{"--fps", "sixty"}, "--fps sixty"},
        {{"--fps"}, "--fps needs a value"},
        {{"--from", "186"}, "--from 186"},
        {{"--from", "1.2345"}, "--from 1.2345"},
        {{"--from", "10", "--to", "5"}, "--from must come before --to"},
        {{"--png-at", "1,x"}, "--png-at 1,x"},
        {{"--to", "10", "--png-at", "20"}, "--png-at 20.000"},
        {{"--skip-at", "-1"}, "--skip-at -1"},
        {{"--hashes", "--hash-slot", "150"}, "--hash-slot 150"},
        {{"--hash-slot", "190"}, "--hash-slot goes with --hashes"},
        {{"--video"}, "--video needs a value"},
        {{"--sheet", "s.png", "--sheet-every", "0"}, "--sheet-every 0"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
    };
    for (const auto& c : cases) {
        const Recording r = record(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.says;
    }

    const Recording help = record({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: sixbit-record", 0), 0u);

    // Started outside an asset folder, with none beside the program either.
    const std::string alone = fresh_dir("alone") + "/sixbit-record";
    std::filesystem::copy_file(RECORDER, alone);
    const Recording lost = record({"--to", "1"}, fresh_dir("nowhere"), false, nullptr, alone);
    EXPECT_EQ(lost.status, 2);
    EXPECT_NE(lost.err.find("no gfx/ folder here"), std::string::npos) << lost.err;
}

// Started from any folder, the recorder finds the asset folder beside itself
// (the build's assets/, or ../share/sixbit in an installed tree) and plays the
// same show, while the files it is given by relative names land in the folder
// it was started from.
TEST_F(Recorder, FromAnyFolderItFindsTheAssetsAndWritesWhereItWasStarted) {
    const Recording here = record({"--fps", "10", "--to", "2", "--hashes"});
    expect_clean(here);
    ASSERT_FALSE(hashes_of(here.out).empty());

    const std::string installed = fresh_dir("installed");
    std::filesystem::create_directories(installed + "/bin");
    std::filesystem::create_directories(installed + "/share");
    std::filesystem::create_directory_symlink(ASSETS, installed + "/share/sixbit");
    std::filesystem::copy_file(RECORDER, installed + "/bin/sixbit-record");
    for (const std::string& program : {RECORDER, installed + "/bin/sixbit-record"}) {
        const std::string home = fresh_dir("home");
        std::filesystem::create_directory(home + "/shots");
        const Recording r = record({"--fps", "10", "--to", "2", "--hashes", "--png-at", "1", "--png-dir", "shots",
                                    "--audio", "a.wav"},
                                   home, false, nullptr, program);
        expect_clean(r);
        EXPECT_EQ(hashes_of(r.out), hashes_of(here.out)) << program;
        EXPECT_TRUE(std::filesystem::exists(home + "/shots/shot-001000.png")) << program;
        EXPECT_TRUE(std::filesystem::exists(home + "/a.wav")) << program;
        EXPECT_FALSE(std::filesystem::exists(ASSETS + "/a.wav")) << program;
    }
}

// A picture missing from the asset folder: the fatal-error line, status 1.
TEST_F(Recorder, MissingPictureIsAFatalError) {
    const std::string dir = fresh_dir("missing");
    std::filesystem::create_directory(dir + "/gfx");
    for (const auto& f : std::filesystem::directory_iterator(ASSETS + "/gfx"))
        if (f.path().filename() != "kelp2.pcx")
            std::filesystem::create_symlink(f.path(), std::filesystem::path(dir) / "gfx" / f.path().filename());
    std::filesystem::create_directory_symlink(ASSETS + "/sound", dir + "/sound");

    const Recording r = record({"--to", "1", "--hashes"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Fatal Error: File not found:gfx/kelp2.pcx at :0.000000\n");
}

// Standard output is an output like the files: a write that fails there ends
// the run with one line and status 1, and leaves no file behind.
TEST_F(Recorder, AFailingStandardOutputFailsTheRun) {
    const struct {
        const char* name;
        std::function<void()> inChild;
        const char* reason;
    } cases[] = {
        {"full device", [] { dup2(open("/dev/full", O_WRONLY), 1); }, "No space left on device"},
        // Closed: the video must not take its descriptor and the report with it.
        {"closed", [] { close(1); }, "Bad file descriptor"},
    };
    for (const auto& c : cases) {
        const std::string dir = fresh_dir("stdout");
        const Recording r = record({"--fps", "10", "--to", "2", "--hashes", "--video", dir + "/v.y4m"}, ASSETS, false,
                                   c.inChild);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, std::string("sixbit-record: cannot write standard output: ") + c.reason + "\n") << c.name;
        EXPECT_EQ(listing(dir), std::vector<std::string>{}) << c.name;
    }
}

// `--hashes | head -1`: once the reader is gone the run stops, within the
// lines a pipe holds, instead of rendering the rest of the show into it. The
// video goes to a pipe of the test's, which counts the frames written.
TEST_F(Recorder, AClosedPipeStopsTheRun) {
    const std::string dir = fresh_dir("pipe");
    const std::string fifo = dir + "/v.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::size_t videoBytes = 0;
    int hashes[2];
    ASSERT_EQ(pipe(hashes), 0);
    fcntl(hashes[0], F_SETPIPE_SZ, 4096);  // about 120 lines
    const std::string errFile = dir + "/err.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(hashes[1], 1);
        close(hashes[0]);
        close(hashes[1]);
        dup2(open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        if (chdir(ASSETS.c_str()) == 0) exec_recorder({"--fps", "10", "--hashes", "--video", fifo});
        _exit(99);
    }
    close(hashes[1]);
    // The counter starts once the child exists: a thread alive at fork could
    // hold an allocator lock (AddressSanitizer's is not released in the
    // child), and the child allocates on its way to exec.
    std::thread counter([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        char buffer[1 << 16];
        for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) videoBytes += static_cast<std::size_t>(n);
        if (fd >= 0) close(fd);
    });
    std::string first;
    for (char ch; first.find('\n') == std::string::npos && read(hashes[0], &ch, 1) == 1;) first += ch;
    close(hashes[0]);  // head -1 is done
    int status = 0;
    waitpid(pid, &status, 0);
    // A recorder that ended before opening the video would leave the counter
    // waiting in open() for a writer: one that opens and closes at once lets
    // it go (and fails harmlessly when the counter is already done).
    if (const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
    counter.join();

    EXPECT_EQ(first.substr(0, 2), "0 ") << read_file(errFile);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_file(errFile), "sixbit-record: cannot write standard output: Broken pipe\n");
    // 1850 frames in the whole show; a few hundred at most fill the pipe.
    ASSERT_GE(videoBytes, Y4M_HEADER);
    EXPECT_LT((videoBytes - Y4M_HEADER) / Y4M_FRAME, 300u);
}

// Two outputs naming one file would write over each other: refused before
// anything is written, however the name is spelt.
TEST_F(Recorder, OutputsNamingOneFileAreRefused) {
    const std::string dir = fresh_dir("clash");
    write_file(dir + "/old.y4m", "old");
    ASSERT_EQ(link((dir + "/old.y4m").c_str(), (dir + "/linked.wav").c_str()), 0);
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--video", dir + "/x", "--audio", dir + "/x"}, "--video and --audio both write " + dir + "/x"},
        {{"--mp4", dir + "/y", "--video", dir + "/y"}, "--video and --mp4 both write " + dir + "/y"},
        {{"--video", dir + "/./sub/../x", "--audio", dir + "/x"}, "--video and --audio both write"},
        {{"--video", dir + "/old.y4m", "--audio", dir + "/linked.wav"}, "--video and --audio both write"},
        {{"--png-at", "0.5", "--png-dir", dir, "--video", dir + "/shot-000500.png"},
         "--video and --png-at both write " + dir + "/shot-000500.png"},
        {{"--video", "-", "--audio", "-"}, "--video and --audio both write standard output"},
        {{"--hashes", "--video", "-"}, "--hashes and --video both write standard output"},
        {{"--mp4", "-"}, "--mp4 -: an MP4 file cannot be streamed to standard output"},
        // Standard output by other names.
        {{"--hashes", "--video", "/dev/stdout"}, "--video /dev/stdout is standard output"},
        {{"--audio", "/proc/self/fd/1"}, "--audio /proc/self/fd/1 is standard output"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--fps", "10", "--to", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Recording r = record(args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out.size(), 0u) << c.says;
    }
    // Standard output a file that an output names: the report would go into
    // it, and the rename would replace it.
    const Recording intoStdout = record({"--fps", "10", "--to", "1", "--video", dir + "/linked.wav"}, ASSETS, false, [&] {
        const int fd = open((dir + "/old.y4m").c_str(), O_WRONLY | O_APPEND);
        dup2(fd, 1);
    });
    EXPECT_EQ(intoStdout.status, 2);
    EXPECT_NE(intoStdout.err.find("--video " + dir + "/linked.wav is standard output"), std::string::npos)
        << intoStdout.err;
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"linked.wav", "old.y4m"}));
    expect_untouched(dir + "/old.y4m");
}

// "-" is standard output, as most media tools read it: the same bytes as the
// file, and the report moves to standard error to leave the stream whole.
TEST_F(Recorder, DashWritesTheStreamToStandardOutput) {
    const std::string dir = fresh_dir("dash");
    const std::vector<std::string> span = {"--fps", "10", "--from", "26", "--to", "27"};
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), span.begin(), span.end());
        return more;
    };
    const Recording files = record(with({"--video", dir + "/v.y4m", "--audio", dir + "/a.wav"}));
    const Recording video = record(with({"--video", "-"}));
    const Recording audio = record(with({"--audio", "-"}));
    expect_clean(files);
    expect_clean(video);
    expect_clean(audio);
    EXPECT_EQ(video.out.size(), Y4M_HEADER + 10 * Y4M_FRAME);
    EXPECT_TRUE(video.out == read_file(dir + "/v.y4m"));
    EXPECT_TRUE(audio.out == read_file(dir + "/a.wav"));
    EXPECT_NE(video.err.find("270 Frames rendered in 27.000000 secs."), std::string::npos) << video.err;
    EXPECT_FALSE(std::filesystem::exists(ASSETS + "/-"));
}

// A run that fails leaves no file under a requested name and no temporary
// beside it; a file that was there before keeps its bytes.
TEST_F(Recorder, AFailedRunLeavesNoFileBehind) {
    const bool ffmpeg = tool_installed("ffmpeg");
    // The backdrop of the first frame at the wrong size: the Background zoom
    // rejects it as it renders, with every output started.
    const std::string wrong = fresh_dir("assets-wrong");
    std::filesystem::create_directory(wrong + "/gfx");
    for (const auto& f : std::filesystem::directory_iterator(ASSETS + "/gfx")) {
        const bool backdrop = f.path().filename() == "black.pcx";
        std::filesystem::create_symlink(backdrop ? std::filesystem::path(ASSETS + "/gfx/kelp2.pcx") : f.path(),
                                        std::filesystem::path(wrong) / "gfx" / f.path().filename());
    }
    std::filesystem::create_directory_symlink(ASSETS + "/sound", wrong + "/sound");

    const auto file_limit = [] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000000, 1000000};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const struct {
        const char* name;
        std::vector<std::string> args;  // OUT stands for the output folder
        std::string dir;                // where the recorder runs
        std::function<void()> inChild;
        const char* says;               // on standard error, OUT replaced
        bool needsFfmpeg;
    } cases[] = {
        {"a fatal error", {"--video", "OUT/v.y4m", "--audio", "OUT/a.wav", "--png-at", "0", "--png-dir", "OUT/shots"},
         wrong, nullptr, "", false},
        {"a file that grows too large", {"--fps", "10", "--to", "5", "--video", "OUT/v.y4m", "--audio", "OUT/a.wav"},
         ASSETS, file_limit, "sixbit-record: cannot write OUT/v.y4m: File too large\n", false},
        // SIGXFSZ as the shell leaves it: the write fails instead of the signal ending the run.
        {"a file limit under SIGXFSZ", {"--fps", "10", "--to", "5", "--video", "OUT/v.y4m", "--audio", "OUT/a.wav"},
         ASSETS, [] {
             const rlimit limit{1000000, 1000000};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         "sixbit-record: cannot write OUT/v.y4m: File too large\n", false},
        {"a full device", {"--to", "1", "--audio", "OUT/a.wav", "--png-at", "0.5", "--png-dir", "OUT/shots",
                           "--video", "/dev/full"},
         ASSETS, nullptr, "sixbit-record: cannot write /dev/full: No space left on device\n", false},
        {"a folder that does not exist", {"--to", "1", "--audio", "OUT/a.wav", "--video", "OUT/none/v.y4m"}, ASSETS,
         nullptr, "sixbit-record: cannot write OUT/none/v.y4m: No such file or directory\n", false},
        {"ffmpeg failing on the MP4", {"--to", "1", "--audio", "OUT/a.wav", "--mp4", "OUT/v.nosuchformat"}, ASSETS,
         nullptr, "sixbit-record: ffmpeg could not write OUT/v.nosuchformat\n", true},
        {"ffmpeg failing on a device", {"--to", "1", "--mp4", "/dev/full"}, ASSETS, nullptr,
         "sixbit-record: ffmpeg could not write /dev/full\n", true},
    };
    const bool besideDevice = std::filesystem::exists("/dev/full.audio.wav");  // another program's
    for (const auto& c : cases) {
        if (c.needsFfmpeg && !ffmpeg) continue;
        const std::string out = fresh_dir("failed");
        const std::string scratch = fresh_dir("tmpdir");
        write_file(out + "/a.wav", "old");
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a.rfind("OUT", 0) == 0) a = out + a.substr(3);
        const Recording r = record(args, c.dir, false, [&] {
            setenv("TMPDIR", scratch.c_str(), 1);
            if (c.inChild) c.inChild();
        });
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.err;
        std::string says = c.says;
        if (const std::size_t at = says.find("OUT"); at != std::string::npos) says.replace(at, 3, out);
        // ffmpeg says its own piece first.
        if (!says.empty()) {
            EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), says.size())), says) << c.name;
        }
        EXPECT_EQ(listing(out), std::vector<std::string>{"a.wav"}) << c.name;
        expect_untouched(out + "/a.wav");
        EXPECT_EQ(listing(scratch), std::vector<std::string>{}) << c.name;
    }
    EXPECT_EQ(std::filesystem::exists("/dev/full.audio.wav"), besideDevice);
}

// SIGTERM to the recorder, or SIGINT to it and ffmpeg together as a
// terminal's Ctrl-C sends it, in the middle of a run: the recorder removes
// what it started and ends by that signal; ffmpeg finishes no MP4 under the
// requested name. The video goes to a pipe of the test's, which reads three
// frames and then stops reading, so the run waits there for the signal.
TEST_F(Recorder, AnInterruptedRunLeavesNoFileBehind) {
    const bool ffmpeg = tool_installed("ffmpeg");
    const struct {
        int sig;
        bool group;
    } cases[] = {{SIGTERM, false}, {SIGINT, true}, {SIGHUP, false}, {SIGQUIT, false}};
    for (const auto& [sig, group] : cases) {
        const std::string dir = fresh_dir("interrupted");
        const std::string fifo = dir + "/v.fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        std::vector<std::string> args = {"--fps", "10", "--video", fifo, "--audio", dir + "/a.wav",
                                          "--png-at", "0.1", "--png-dir", dir + "/shots"};
        if (ffmpeg) args.insert(args.end(), {"--mp4", dir + "/show.mp4"});
        const pid_t pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            const rlimit noCore{0, 0};  // SIGQUIT's core
            setrlimit(RLIMIT_CORE, &noCore);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            if (chdir(ASSETS.c_str()) == 0) exec_recorder(args);
            _exit(99);
        }
        setpgid(pid, pid);
        const int fd = open(fifo.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        std::vector<char> buffer(Y4M_HEADER + 3 * Y4M_FRAME);
        std::size_t got = 0;
        for (ssize_t n; got < buffer.size() && (n = read(fd, buffer.data() + got, buffer.size() - got)) > 0;)
            got += static_cast<std::size_t>(n);
        EXPECT_EQ(got, buffer.size());
        EXPECT_EQ(listing(dir).size(), ffmpeg ? 7u : 4u);  // the pipe, the shots folder and the temporaries
        kill(group ? -pid : pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fd);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
        EXPECT_EQ(listing(dir), std::vector<std::string>{"v.fifo"}) << strsignal(sig) << (group ? " to the group" : "");
    }
}

// Whoever may write to the output folder swaps the temporaries for links to
// files elsewhere during the run: the bytes still go only into the files
// the recorder created, and the run fails instead of giving the outputs'
// names to the links. The run waits on its standard output, a pipe the test
// reads a line of and then leaves full until the swap is made.
TEST_F(Recorder, TemporariesSwappedForLinksMidRunAreRefused) {
    const bool ffmpeg = tool_installed("ffmpeg");
    for (const bool mp4 : {false, true}) {
        if (mp4 && !ffmpeg) continue;
        const std::string dir = fresh_dir("swapped");
        const std::string out = mp4 ? "show.mp4" : "v.y4m";
        write_file(dir + "/" + out, "old");
        write_file(dir + "/victim", "old");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        fcntl(fds[1], F_SETPIPE_SZ, 4096);
        const std::string errFile = fresh_dir("stderr") + "/err.txt";
        const pid_t pid = fork();
        if (pid == 0) {
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fds[1], 1);
            dup2(err, 2);
            close(fds[0]);
            std::vector<std::string> args = {"--fps", "10", "--to", "30", "--hashes", mp4 ? "--mp4" : "--video", dir + "/" + out};
            if (chdir(ASSETS.c_str()) == 0) exec_recorder(args);
            _exit(99);
        }
        close(fds[1]);
        // The first hash line: every output has its temporary.
        std::string first;
        for (char c = 0; c != '\n' && read(fds[0], &c, 1) == 1;) first += c;
        ASSERT_FALSE(first.empty());
        // The output's and, with ffmpeg, its scratch files' (the sound and the log).
        int swapped = 0;
        for (const std::string& n : listing(dir)) {
            if (n.rfind("." + out + ".", 0) != 0) continue;
            ASSERT_EQ(symlink((dir + "/victim").c_str(), (dir + "/link").c_str()), 0);
            ASSERT_EQ(rename((dir + "/link").c_str(), (dir + "/" + n).c_str()), 0);
            ++swapped;
        }
        EXPECT_EQ(swapped, mp4 ? 3 : 1);
        char buffer[65536];
        while (read(fds[0], buffer, sizeof buffer) > 0) {
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string err = read_file(errFile);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out << ": status " << status << "\n" << err;
        EXPECT_NE(err.find("cannot write " + dir + "/" + out + ": its temporary"), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::is_symlink(dir + "/" + out)) << out;
        expect_untouched(dir + "/" + out);
        expect_untouched(dir + "/victim");
        EXPECT_EQ(listing(dir), (std::vector<std::string>{out, "victim"}));
    }
}

// Standard output of a shell command.
std::string shell_output(const std::string& command) {
    return run_in_child([&] { execl("/bin/sh", "sh", "-c", command.c_str(), nullptr); }).output;
}

// The planes of a YUV4MPEG2 stream one frame after another, without the
// header and the FRAME lines.
std::string y4m_planes(const std::string& y4m, std::size_t frameBytes) {
    std::string planes;
    for (std::size_t at = y4m.find('\n') + 1; at + 6 + frameBytes <= y4m.size(); at += 6 + frameBytes)
        planes.append(y4m, at + 6, frameBytes);
    return planes;
}

// A picture of w x h samples of one byte (a plane) or of three (an RGB
// picture): whether big is small with each sample an n x n block.
bool enlarged(const std::string& small, const std::string& big, int w, int h, int bytes, int n) {
    if (small.size() != static_cast<std::size_t>(w) * h * bytes || big.size() != small.size() * n * n) return false;
    for (int y = 0; y < h * n; ++y)
        for (int x = 0; x < w * n; ++x)
            if (big.compare((static_cast<std::size_t>(y) * w * n + x) * bytes, bytes, small,
                            (static_cast<std::size_t>(y / n) * w + x / n) * bytes, bytes) != 0)
                return false;
    return true;
}

// --scale 2 next to a run at scale 1, over 24.5 to 25.5 s (across the start
// of the credits): the video, the PNG and the lossless archive enlarged by
// whole pixels, the archive decoding to the video's frames and the sound's
// samples exactly, and both encoded files with a chapter at each part of the
// show that the span reaches.
TEST_F(Recorder, ScaleArchiveAndChapters) {
    if (!tool_installed("ffmpeg") || !tool_installed("ffprobe") || !tool_installed("pngtopnm"))
        GTEST_SKIP() << "ffmpeg or netpbm not installed";
    const std::string dir = fresh_dir("scale");
    const std::vector<std::string> span = {"--fps", "10", "--from", "24.5", "--to", "25.5", "--png-at", "25"};
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), span.begin(), span.end());
        return more;
    };
    expect_clean(record(with({"--video", dir + "/v1.y4m", "--png-dir", dir + "/1"})));
    expect_clean(record(with({"--scale", "2", "--video", dir + "/v2.y4m", "--audio", dir + "/a.wav", "--archive",
                              dir + "/a.mkv", "--mp4", dir + "/a.mp4", "--png-dir", dir + "/2"})));

    // The video: 1280x800, each sample of each plane a 2x2 block.
    const std::string v1 = read_file(dir + "/v1.y4m"), v2 = read_file(dir + "/v2.y4m");
    EXPECT_EQ(v2.substr(0, v2.find('\n')), "YUV4MPEG2 W1280 H800 F10:1 Ip A1:1 C420jpeg");
    constexpr std::size_t SMALL = 640 * 400 * 3 / 2, LARGE = 4 * SMALL;
    const std::string p1 = y4m_planes(v1, SMALL), p2 = y4m_planes(v2, LARGE);
    ASSERT_EQ(p1.size(), 10 * SMALL);
    ASSERT_EQ(p2.size(), 10 * LARGE);
    for (std::size_t k = 0; k < 10; ++k) {
        const std::size_t a = k * SMALL, b = k * LARGE;
        EXPECT_TRUE(enlarged(p1.substr(a, 640 * 400), p2.substr(b, 4 * 640 * 400), 640, 400, 1, 2)) << "Y " << k;
        EXPECT_TRUE(enlarged(p1.substr(a + 640 * 400, 320 * 200), p2.substr(b + 4 * 640 * 400, 4 * 320 * 200), 320,
                             200, 1, 2))
            << "U " << k;
        EXPECT_TRUE(enlarged(p1.substr(a + 640 * 400 + 320 * 200, 320 * 200),
                             p2.substr(b + 4 * 640 * 400 + 4 * 320 * 200, 4 * 320 * 200), 320, 200, 1, 2))
            << "V " << k;
    }

    // The PNG: each pixel a 2x2 block.
    const auto rgb_of = [](const std::string& png, int w, int h) {
        const std::string pnm = shell_output("pngtopnm " + png);
        const std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        return pnm.rfind(header, 0) == 0 ? pnm.substr(header.size()) : std::string();
    };
    EXPECT_TRUE(enlarged(rgb_of(dir + "/1/shot-025000.png", 640, 400), rgb_of(dir + "/2/shot-025000.png", 1280, 800),
                         640, 400, 3, 2));

    // The archive decodes to the video's frames and the sound's samples.
    EXPECT_TRUE(shell_output("ffmpeg -v error -i " + dir + "/a.mkv -map 0:v -f rawvideo -pix_fmt yuv420p -") == p2);
    EXPECT_TRUE(shell_output("ffmpeg -v error -i " + dir + "/a.mkv -map 0:a -f s16le -") ==
                read_file(dir + "/a.wav").substr(44));
    EXPECT_EQ(shell_output("ffprobe -v error -of csv=p=0 -show_entries stream=codec_name,width,height " + dir +
                           "/a.mkv"),
              "ffv1,1280,800\nflac\n");

    // The chapters: the backdrop's part for the first half second, the
    // credits from 25 s.
    for (const char* file : {"/a.mp4", "/a.mkv"}) {
        EXPECT_EQ(shell_output("ffprobe -v error -of csv=p=0 -show_entries chapter=start_time,end_time:"
                               "chapter_tags=title " +
                               dir + file),
                  "0.000000,0.500000,Backdrop and twirls\n0.500000,1.000000,Credits\n")
            << file;
    }
}

// Where no display can be opened, scripts/run says so in one line and
// records the show instead: to an MP4 with ffmpeg, leaving no video of an
// earlier run without it behind; and without ffmpeg (a PATH without it) to
// YUV4MPEG2 and WAV, removing an earlier MP4. The player's own line for the
// missing display is not shown.
TEST_F(Recorder, RunScriptRecordsWhereThereIsNoDisplay) {
    if (access((binary_dir() + "/sixbit").c_str(), X_OK) != 0) GTEST_SKIP() << "no player in " << binary_dir();
    if (!tool_installed("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
    // A PATH of the commands the script needs, without ffmpeg.
    const std::string bin = fresh_dir("bin");
    for (const char* tool : {"bash", "dirname", "mktemp", "rm", "tee", "grep"}) {
        const std::string found = shell_output(std::string("command -v ") + tool);
        ASSERT_FALSE(found.empty()) << tool;
        std::filesystem::create_symlink(found.substr(0, found.size() - 1), bin + "/" + tool);
    }
    const struct {
        bool ffmpeg;
        std::vector<std::string> before, after;  // besides the program files
        const char* last;
    } cases[] = {
        {true, {"sixbit.wav", "sixbit.y4m"}, {"sixbit.mp4"}, "sixbit: the show is in BUILD/sixbit.mp4\n"},
        {false, {"sixbit.mp4"}, {"sixbit.wav", "sixbit.y4m"},
         "sixbit: the show is in BUILD/sixbit.y4m, its sound in BUILD/sixbit.wav (ffmpeg, which would make one MP4 "
         "file of them, could not be installed)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ffmpeg ? "with ffmpeg" : "without ffmpeg");
        const std::string build = fresh_dir("run");
        for (const char* f : {"sixbit", "sixbit-record", "assets"})
            std::filesystem::create_symlink(binary_dir() + "/" + f, build + "/" + f);
        for (const std::string& f : c.before) write_file(build + "/" + f, "old");
        const ChildResult r = run_in_child([&] {
            dup2(1, 2);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            setenv("SIXBIT_RUN_BUILD", build.c_str(), 1);
            setenv("SIXBIT_RUN_RECORD_TO", "0.5", 1);
            if (!c.ffmpeg) setenv("PATH", bin.c_str(), 1);
            const std::string script = source_dir() + "/scripts/run";
            execl(script.c_str(), script.c_str(), "-nosound", nullptr);
        });
        EXPECT_EQ(r.exitStatus, 0) << r.output;
        EXPECT_EQ(r.output.rfind("sixbit: no graphical display here, so the show is recorded to a video file "
                                 "instead.\n",
                                 0),
                  0u)
            << r.output;
        EXPECT_EQ(r.output.find("Fatal Error"), std::string::npos) << r.output;
        std::string last = c.last;
        for (std::size_t at; (at = last.find("BUILD")) != std::string::npos;) last.replace(at, 5, build);
        EXPECT_EQ(r.output.substr(r.output.size() - std::min(r.output.size(), last.size())), last) << r.output;
        std::vector<std::string> files = {"assets", "sixbit", "sixbit-record"};
        files.insert(files.end(), c.after.begin(), c.after.end());
        std::sort(files.begin(), files.end());
        std::vector<std::string> top;
        for (const auto& e : std::filesystem::directory_iterator(build)) top.push_back(e.path().filename().string());
        std::sort(top.begin(), top.end());
        EXPECT_EQ(top, files);
        for (const std::string& f : c.after) EXPECT_GT(std::filesystem::file_size(build + "/" + f), 1000u) << f;
    }
}

// On a terminal (here a pseudo-terminal of script(1)) the progress line
// stands for the show's "." lines, which would scroll it away; to a pipe the
// same span prints them, one a frame from 135 s.
TEST_F(Recorder, OnATerminalOneProgressLineAndNoDots) {
    if (!tool_installed("script")) GTEST_SKIP() << "script(1) not installed";
    const std::string args = " --fps 10 --from 134 --to 137 --video /dev/null";
    const std::string terminal = shell_output("cd " + ASSETS + " && script -qec '" + RECORDER + args + "' /dev/null");
    EXPECT_EQ(terminal.find("\n.\r\n"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("\r[########################################] 100%  frame 1370/1370"), std::string::npos)
        << terminal;
    EXPECT_NE(terminal.find("1370 Frames rendered in 137.000000 secs.\r\n"), std::string::npos) << terminal;
    const Recording piped = record({"--fps", "10", "--from", "134", "--to", "137", "--video", "/dev/null"});
    expect_clean(piped);
    EXPECT_EQ(count_lines(piped.out, "."), 20);
    EXPECT_EQ(piped.err.find('\r'), std::string::npos);
}

}  // namespace
