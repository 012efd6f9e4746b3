// sixbit-assets as the build runs it: the files it writes are the ones the
// demo reads, at the sizes the timeline needs, readable by the demo's own
// PCX reader and by an outside decoder, the same on every run; the sound has
// its exact length, neither gaps nor clipping, and ends with the show; bad
// arguments and unwritable folders are reported.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "bitmap/assets.h"
#include "bitmap/bitmap.h"
#include "bitmap/pcx.h"
#include "tests/support/child.h"
#include "tools/assets/canvas.h"
#include "tools/assets/gen_math.h"
#include "tools/assets/pcx_writer.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status;
    std::string out, err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string shell_quoted(const std::string& s) { return "'" + s + "'"; }

// Runs sixbit-assets with the given argument string, after the shell
// commands of `before` (limits), with its standard output in stdoutTo unless
// that is empty.
ToolRun run_tool(const std::string& args, const std::string& before = "", const std::string& stdoutTo = "") {
    // Per process: CTest runs the tests of this file side by side.
    const std::string tag = std::to_string(getpid());
    const std::string out = fs::current_path() / ("tool_stdout_" + tag + ".txt");
    const std::string err = fs::current_path() / ("tool_stderr_" + tag + ".txt");
    const std::string command = before + shell_quoted(SIXBIT_ASSETS_TOOL) + " " + args + " >" +
                                shell_quoted(stdoutTo.empty() ? out : stdoutTo) + " 2>" + shell_quoted(err);
    std::remove(out.c_str());
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

std::string name_of(const char* path) {
    const std::string p = path;
    return p.substr(4, p.size() - 8);  // "gfx/<name>.pcx"
}

// The size each picture must have, from how the timeline uses it.
std::pair<int, int> expected_size(const std::string& n) {
    if ((n[0] == 't' && std::isdigit(static_cast<unsigned char>(n[1]))) || n == "palbig") return {256, 256};
    if (n == "kelp2" || n == "kelp3" || n == "white" || n == "black2") return {160, 128};
    if (n == "end" || n == "endb") return {160, 1729};
    if (n == "tessel" || n == "tesselb") return {128, 832};
    if (n == "gay" || n == "gayb" || n == "gayb2") return {160, 1184};
    if (n == "goodw" || n == "goodwb") return {336, 640};
    if (n == "rulez" || n == "rulezb") return {160, 640};
    return {128, 128};
}

// Pictures that effects wrap around (the backdrops zoom them with 128-texel
// wrapping; the grid effects and the plane wrap at 256).
bool tiles(const std::string& n) {
    if (n.size() == 2 || (n[0] == 't' && std::isdigit(static_cast<unsigned char>(n[1])))) return true;
    return n.rfind("balls", 0) == 0 || n == "ifive" || n == "ithreee" || n == "ione" || n == "quorel";
}

struct Rgb {
    int r, g, b;
};
Rgb colour(const Bitmap* b, int x, int y) {
    const std::uint32_t w = b->palette[b->indices()[y * b->width + x]];
    return {static_cast<int>((w >> 8) & 63), static_cast<int>((w >> 16) & 63), static_cast<int>((w >> 24) & 63)};
}
int diff(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The files under test: those the build generated into <build>/assets when
// they are newer than the tool, otherwise a fresh run's (made once per test
// process).
class AssetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* binary = std::getenv("SIXBIT_BINARY_DIR");
        const fs::path built = binary ? fs::path(binary) / "assets" : fs::path();
        std::error_code ec;
        const auto stamp = fs::last_write_time(built / ".generated", ec);
        if (!ec && stamp >= fs::last_write_time(SIXBIT_ASSETS_TOOL)) {
            dir_ = new std::string(built.string());
            return;
        }
        dir_ = new std::string(fresh_dir("assets"));
        const ToolRun r = run_tool(shell_quoted(*dir_));
        if (r.status != 0) error_ = new std::string(r.err);
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete error_;
    }
    void SetUp() override { ASSERT_EQ(error_, nullptr) << *error_; }
    static std::string path(const std::string& rel) { return *dir_ + "/" + rel; }

    static std::string* dir_;
    static std::string* error_;
};
std::string* AssetsTest::dir_ = nullptr;
std::string* AssetsTest::error_ = nullptr;

TEST_F(AssetsTest, WritesExactlyTheDemosFiles) {
    std::set<std::string> expected = {"gfx/border.chk", "sound/sound.raw"};
    for (const char* p : assetPaths) expected.insert(p);
    ASSERT_EQ(expected.size(), 171u) << "assetPaths holds duplicates";
    std::set<std::string> found;
    for (const char* sub : {"gfx", "sound"})
        for (const auto& e : fs::recursive_directory_iterator(*dir_ + "/" + sub))
            if (e.is_regular_file()) found.insert(fs::relative(e.path(), *dir_).generic_string());
    EXPECT_EQ(found, expected);
}

// A fresh run says what it wrote and writes the same bytes.
TEST_F(AssetsTest, AnotherRunGivesTheSameBytes) {
    const std::string again = fresh_dir("assets_again");
    const ToolRun r = run_tool(shell_quoted(again));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("wrote 169 pictures to " + again + "/gfx"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("gfx/border.chk (256000 bytes)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("sound/sound.raw (2160860 bytes"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(again)) {
        if (!e.is_regular_file()) continue;
        ++files;
        const std::string rel = fs::relative(e.path(), again).generic_string();
        EXPECT_TRUE(slurp(e.path()) == slurp(path(rel))) << rel << " differs between runs";
    }
    EXPECT_EQ(files, 171u);
}

// Every picture through the demo's own reader: the size the timeline needs,
// both palettes equal, and not a blank (apart from the flat black, which
// must be exactly that, and the ending's flash and ground, below).
TEST_F(AssetsTest, EveryPictureLoadsAtItsSize) {
    for (const char* rel : assetPaths) {
        const std::string name = name_of(rel);
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(path(rel)));
        Bitmap* b = pcx_load(path(rel).c_str());
        const auto [w, h] = expected_size(name);
        EXPECT_EQ(b->width, w);
        EXPECT_EQ(b->height, h);
        EXPECT_EQ(b->depth, DEPTH_CLUT);
        EXPECT_TRUE(std::equal(b->palette, b->palette + 256, b->basePalette));
        std::set<std::uint32_t> colours;
        for (int i = 0; i < b->width * b->height; ++i) colours.insert(b->palette[b->indices()[i]]);
        if (name == "black") {
            EXPECT_EQ(colours, std::set<std::uint32_t>{0u});
        } else if (name != "white" && name != "black2") {
            EXPECT_GE(colours.size(), 24u) << "a flat or nearly blank picture";
        }
        bitmap_destroy(b);
    }
}

// Seen as a whole line, the colour step across each wrap seam is no larger
// than the largest step at the same place of the 16-pixel grid inside the
// picture: patterns with edges of their own (tiles, bricks, LED matrices)
// have them on that grid, so the seam only stands out when the pattern does
// not wrap.
TEST_F(AssetsTest, WrappedPicturesTileSeamlessly) {
    for (const char* rel : assetPaths) {
        const std::string name = name_of(rel);
        if (!tiles(name)) continue;
        SCOPED_TRACE(name);
        Bitmap* b = pcx_load(path(rel).c_str());
        const int w = b->width, h = b->height;
        // Mean step across the line between column x and column x + 1
        // (wrapping), and likewise for rows.
        auto column_step = [&](int x) {
            long sum = 0;
            for (int y = 0; y < h; ++y) sum += diff(colour(b, x, y), colour(b, (x + 1) % w, y));
            return static_cast<double>(sum) / h;
        };
        auto row_step = [&](int y) {
            long sum = 0;
            for (int x = 0; x < w; ++x) sum += diff(colour(b, x, y), colour(b, x, (y + 1) % h));
            return static_cast<double>(sum) / w;
        };
        double columns = 0, rows = 0;
        for (int k = 15; k + 1 < w; k += 16) columns = std::max(columns, column_step(k));
        for (int k = 15; k + 1 < h; k += 16) rows = std::max(rows, row_step(k));
        EXPECT_LE(column_step(w - 1), columns * 1.6 + 0.5);
        EXPECT_LE(row_step(h - 1), rows * 1.6 + 0.5);
        bitmap_destroy(b);
    }
}

// What an outside decoder makes of a picture: 8-bit RGB from a binary PPM.
bool decode_outside(const std::string& cmd, int& w, int& h, std::vector<unsigned char>& rgb) {
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    int maxval = 0;
    const bool ok = std::fscanf(p, "P6 %d %d %d", &w, &h, &maxval) == 3 && maxval == 255 && std::fgetc(p) != EOF;
    if (ok) {
        rgb.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
        const std::size_t n = std::fread(rgb.data(), 1, rgb.size(), p);
        rgb.resize(n);
    }
    return pclose(p) == 0 && ok;
}

TEST_F(AssetsTest, AnOutsideDecoderSeesTheSamePixels) {
    const bool netpbm = std::system("command -v pcxtoppm >/dev/null 2>&1") == 0;
    if (!netpbm && std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "neither netpbm's pcxtoppm nor ImageMagick's convert is installed";
    for (const char* rel : assetPaths) {
        SCOPED_TRACE(rel);
        int w = 0, h = 0;
        std::vector<unsigned char> rgb;
        const std::string cmd = netpbm ? "pcxtoppm " + shell_quoted(path(rel)) + " 2>/dev/null"
                                       : "convert " + shell_quoted("pcx:" + path(rel)) + " ppm:- 2>/dev/null";
        ASSERT_TRUE(decode_outside(cmd, w, h, rgb));
        Bitmap* b = pcx_load(path(rel).c_str());
        ASSERT_EQ(w, b->width);
        ASSERT_EQ(h, b->height);
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(w) * h * 3);
        int mismatches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgb c = colour(b, x, y);
                const unsigned char* o = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                if (o[0] >> 2 != c.r || o[1] >> 2 != c.g || o[2] >> 2 != c.b) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0);
        bitmap_destroy(b);
    }
}

TEST_F(AssetsTest, BorderHasItsSizeAndShowsSomething) {
    const std::string border = slurp(path("gfx/border.chk"));
    ASSERT_EQ(border.size(), 256000u);
    // Only rows 0-35 and 164-199 show around the picture; both bands carry
    // more than one colour.
    for (const auto& [from, to] : {std::pair{0, 36}, std::pair{164, 200}}) {
        std::set<std::string> colours;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 320; ++x) colours.insert(border.substr(static_cast<std::size_t>((y * 320 + x) * 4 + 1), 3));
        EXPECT_GT(colours.size(), 16u) << "rows " << from << " to " << to - 1;
    }
}

// The ending: from 3:00 the ground (black2) is copied onto the screen, the
// flash (white) added at a level falling from 1 to 0, and the last card
// (kelp3) added. The flash lights only channels that the ground holds at
// full, so at every level it changes nothing there and the last card
// stands at full contrast to the end; it is a flash all the same, at least
// 56 of 63 in every pixel before 3:00.
TEST_F(AssetsTest, TheFlashLeavesTheLastCardAsItIs) {
    Bitmap* ground = pcx_load(path("gfx/black2.pcx").c_str());
    Bitmap* flash = pcx_load(path("gfx/white.pcx").c_str());
    ASSERT_EQ(ground->width * ground->height, flash->width * flash->height);
    int lit = 0, unsafe = 0;
    for (int i = 0; i < ground->width * ground->height; ++i) {
        const std::uint32_t g = ground->palette[ground->indices()[i]], f = flash->palette[flash->indices()[i]];
        for (const int shift : {8, 16, 24}) {
            const std::uint32_t fc = (f >> shift) & 63, gc = (g >> shift) & 63;
            unsafe += fc > 0 && gc != 63;
            lit += fc >= 56;
        }
    }
    EXPECT_EQ(unsafe, 0) << "flash channels the ground does not hold at full";
    EXPECT_GE(lit, ground->width * ground->height) << "not a flash";
    bitmap_destroy(ground);
    bitmap_destroy(flash);
}

// The music ends with the show: sound in every second up to 184 s, silence
// from 184.5 s (the show ends at 185 s) to the loop point.
constexpr std::size_t RATE = 11025;
constexpr std::size_t SILENT_FROM = RATE * 369 / 2;  // 184.5 s

std::vector<int> sound_samples(const std::string& raw) {
    std::vector<int> s(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) s[i] = static_cast<signed char>(raw[i]);
    return s;
}

// Root mean square of samples [from, to), in 1/128 of full scale.
double rms(const std::vector<int>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += s[i] * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

TEST_F(AssetsTest, SoundHasItsLengthWithoutGapsOrClipping) {
    const std::string raw = slurp(path("sound/sound.raw"));
    ASSERT_EQ(raw.size(), 2160860u);
    const std::vector<int> s = sound_samples(raw);

    // No stretch of a second or more without sound while the show plays.
    std::size_t quiet = 0, longest = 0, where = 0;
    for (std::size_t i = 0; i < SILENT_FROM; ++i) {
        quiet = std::abs(s[i]) <= 1 ? quiet + 1 : 0;
        if (quiet > longest) {
            longest = quiet;
            where = i + 1 - quiet;
        }
    }
    EXPECT_LT(longest, RATE) << "quiet from " << static_cast<double>(where) / RATE << " s";

    // Clipping shows as runs of samples pinned at the limits.
    int pinned = 0, worst = 0;
    for (const int v : s) {
        pinned = (v >= 126 || v <= -127) ? pinned + 1 : 0;
        worst = std::max(worst, pinned);
    }
    EXPECT_LT(worst, 2);

    // Every second up to 184 s carries sound.
    for (std::size_t sec = 0; sec < 184; ++sec) EXPECT_GT(rms(s, sec * RATE, (sec + 1) * RATE), 2.0) << "second " << sec;
}

// Energy of samples [from, from + n) above and below `splitHz`, by a plain
// discrete Fourier transform of a Hann-windowed block (n a power of two).
std::pair<double, double> band_energy(const std::vector<int>& s, std::size_t from, std::size_t n, double splitHz) {
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i)
        a[i] = s[from + i] * (0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n)));
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    double high = 0, low = 0;
    for (std::size_t k = 1; k < n / 2; ++k)
        (static_cast<double>(k) * RATE / static_cast<double>(n) >= splitHz ? high : low) += std::norm(a[k]);
    return {high, low};
}

// Each byte is played four times, so what the music holds near the top of
// its band comes back as images above 6 kHz, and samples near full scale
// overshoot it between the held samples and in an encoder: the music keeps
// a headroom of a quarter of full scale, and its band above 4.5 kHz (where
// the images come from) stays far below the rest, in every stretch of the
// show.
TEST_F(AssetsTest, SoundKeepsHeadroomAndLittleNearTheTopOfItsBand) {
    const std::vector<int> s = sound_samples(slurp(path("sound/sound.raw")));
    ASSERT_EQ(s.size(), 2160860u);
    const int peak = std::abs(*std::max_element(s.begin(), s.end(), [](int a, int b) { return std::abs(a) < std::abs(b); }));
    EXPECT_LE(peak, 96);
    for (const double at : {12.0, 30.0, 60.0, 80.0, 100.0, 125.0, 145.0, 165.0, 179.0}) {
        const auto [high, low] = band_energy(s, static_cast<std::size_t>(at * RATE), 8192, 4500);
        EXPECT_LT(10 * std::log10(high / low), -30.0) << "at " << at << " s";
    }
}

// The last section lands on a chord at 180 s (the last picture) and rings
// out: the level falls from one half second to the next until it reaches
// silence at 184.5 s, and the file stays silent to the loop point, so the
// music neither stops short when the show ends at 185 s nor plays on.
TEST_F(AssetsTest, MusicEndsWithTheShow) {
    const std::vector<int> s = sound_samples(slurp(path("sound/sound.raw")));
    ASSERT_EQ(s.size(), 2160860u);
    const std::size_t half = RATE / 2;
    EXPECT_GT(rms(s, 180 * RATE, 180 * RATE + half), 20.0) << "the chord at 180 s";
    for (std::size_t from = 180 * RATE + half; from + half < SILENT_FROM; from += half)
        EXPECT_LE(rms(s, from + half, from + 2 * half), rms(s, from, from + half))
            << "louder at " << static_cast<double>(from + half) / RATE << " s than just before";
    EXPECT_LT(rms(s, SILENT_FROM - half, SILENT_FROM), 1.0);
    const auto loud =
        std::find_if(s.begin() + static_cast<std::ptrdiff_t>(SILENT_FROM), s.end(), [](int v) { return v != 0; });
    EXPECT_EQ(loud, s.end()) << "sound at " << static_cast<double>(loud - s.begin()) / RATE << " s";
    EXPECT_EQ(s.front(), 0);
    EXPECT_LE(std::abs(s[1]), 2);
}

// The encoder on the cases where run-length coding goes wrong: bytes at and
// above 0xC0 standing alone, runs longer than a code can hold, and runs
// at the end of a scan line.
TEST(PcxEncoder, RoundTripsThroughTheDemosReaderWithAStandardHeader) {
    gen::Picture p = gen::make_picture(130, 3);
    for (int x = 0; x < 130; ++x) {
        p.at(x, 0) = static_cast<std::uint8_t>(x < 70 ? 0xC5 : 0xFF);  // runs of 70 and 60
        p.at(x, 1) = static_cast<std::uint8_t>(0xBE + x % 4);          // 0xBE, 0xBF, 0xC0, 0xC1 alone
        p.at(x, 2) = static_cast<std::uint8_t>(x < 64 ? 7 : x);         // a run of 64, then singles
    }
    for (int i = 0; i < 256; ++i) p.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(63 - i % 64), static_cast<std::uint8_t>(i / 4)};
    const std::vector<std::uint8_t> file = gen::encode_pcx(p);

    EXPECT_EQ(file[0], 10);
    EXPECT_EQ(file[1], 5);
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file[3], 8);
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(file[66] | file[67] << 8, 130);
    EXPECT_EQ(file[file.size() - 769], 12);

    const std::string dir = fresh_dir("pcx_round_trip");
    write_file(dir + "/p.pcx", std::string(file.begin(), file.end()));
    Bitmap* b = pcx_load((dir + "/p.pcx").c_str());
    ASSERT_EQ(b->width, 130);
    ASSERT_EQ(b->height, 3);
    EXPECT_TRUE(std::equal(p.pixels.begin(), p.pixels.end(), b->indices()));
    for (int i = 0; i < 256; ++i) {
        const gen::Rgb c = p.palette[static_cast<std::size_t>(i)];
        EXPECT_EQ(b->palette[i], static_cast<std::uint32_t>(c.r << 8 | c.g << 16 | c.b << 24)) << i;
    }
    bitmap_destroy(b);
}

TEST(AssetsTool, HelpExplainsTheUsage) {
    const ToolRun r = run_tool("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: sixbit-assets", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("OUTDIR/sound/sound.raw"), std::string::npos);
}

TEST(AssetsTool, BadArgumentsExitWithStatus2) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"", "no output folder given"},
        {"--frobnicate out", "unknown option '--frobnicate'"},
        {"one two", "only one output folder"},
        {"out --sheet", "--sheet needs a value"},
        {"out --sheet-shrink 0", "--sheet-shrink takes a whole number from 1 to 8"},
        {"out --sheet-shrink x2", "--sheet-shrink takes a whole number from 1 to 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun r = run_tool(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(AssetsTool, UnwritableOutputExitsWithStatus1) {
    // A folder inside a plain file cannot be made, whoever runs the test.
    const std::string dir = fresh_dir("unwritable");
    write_file(dir + "/file", "x");
    const ToolRun r = run_tool(shell_quoted(dir + "/file/out"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("sixbit-assets: cannot create folder " + dir + "/file/out/gfx"), std::string::npos) << r.err;
}

TEST(AssetsTool, WritesAContactSheetOnRequest) {
    const std::string dir = fresh_dir("sheet");
    const ToolRun r = run_tool(shell_quoted(dir + "/out") + " --sheet " + shell_quoted(dir + "/sheet.png") + " --sheet-shrink 4");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("wrote contact sheet " + dir + "/sheet.png"), std::string::npos) << r.out;
    const std::string png = slurp(dir + "/sheet.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    const ToolRun bad = run_tool(shell_quoted(dir + "/out") + " --sheet " + shell_quoted(dir + "/no/such/folder/sheet.png"));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("cannot write " + dir + "/no/such/folder/sheet.png"), std::string::npos) << bad.err;
}

// A write that fails halfway (the file size limit here, below the 2 MB sound
// track) ends the run naming the file, and leaves neither the cut-off file,
// which would load as if whole, nor a temporary. A failing standard output
// fails the run as well.
TEST(AssetsTool, AFailedWriteLeavesNoCutOffFile) {
    const std::string dir = fresh_dir("limited");
    const ToolRun r = run_tool(shell_quoted(dir + "/out"), "trap '' XFSZ; ulimit -f 1024; ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "sixbit-assets: cannot write " + dir + "/out/sound/sound.raw: File too large\n");
    EXPECT_FALSE(fs::exists(dir + "/out/sound/sound.raw"));
    for (const auto& e : fs::recursive_directory_iterator(dir))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();

    const ToolRun full = run_tool(shell_quoted(dir + "/again"), "", "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "sixbit-assets: cannot write standard output: No space left on device\n");
}

// One octave is the noise itself; none (or a negative count) is flat, not a
// division by zero.
TEST(GenMath, FbmOfOneOctaveIsTheNoiseAndOfNoneIsFlat) {
    for (const std::int32_t x : {0, 300, 7000}) {
        EXPECT_EQ(gen::fbm(x, 500, 128, 4, 1, 128, 9), gen::noise(x, 500, 128, 4, 9)) << x;
        EXPECT_EQ(gen::fbm(x, 500, 128, 4, 0, 128, 9), 0) << x;
        EXPECT_EQ(gen::fbm(x, 500, 128, 4, -2, 128, 9, true), 0) << x;
    }
}

}  // namespace
