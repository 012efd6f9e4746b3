// The show as a viewer sees it: the real timeline walked frame by frame on the
// recorder's clock from the generated pictures, with the layers of the
// picture tracks taken apart where they carry text. The text tracks keep
// their lines apart, every line keeps its contrast against what it is laid
// over and stands whole inside the screen's sides, the thanks come one line
// at a time, the end scroller has left the screen when the swarm arrives,
// and the blends never clip whole areas to flat primaries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap/assets.h"
#include "bitmap/bitmap.h"
#include "bitmap/slots.h"
#include "runtime/scheduler.h"
#include "script/timeline.h"
#include "tests/support/child.h"
#include "tools/assets/text_pictures.h"

namespace {

constexpr std::int32_t FPS = 30;  // the golden hashes' clock
constexpr std::int32_t W = 160, H = 128;
constexpr int FIRST_PICTURE_TRACK = 8;  // tracks 8 and 9 carry the scrollers, 10 the bar and the last card
constexpr int TEXT_TRACKS[] = {8, 9, 10};
constexpr std::size_t TEXT_TRACK_COUNT = sizeof TEXT_TRACKS / sizeof TEXT_TRACKS[0];

// The span walked: the whole show, through the twirls, the credits, the
// rotozoomer, the particles, the three scrollers, the ripples, the
// subtraction, the dim stretch, the second swarm with its scroller, the
// flash and the last card; the text from the first line on, the blends up
// to the flash (2:58), which is meant to go red.
constexpr std::int32_t TO_US = 185'000'000, FLAT_TO_US = 178'000'000;
constexpr std::int32_t SWARM_US = 71'000'000, SWARM_END_US = 85'000'000;
// The thanks (1:47-2:00) fall down the screen, each line coming in above the
// one before: they come one at a time, so that they read in the order they
// arrive.
constexpr std::int32_t THANKS_US = 107'000'000, THANKS_END_US = 120'000'000;
constexpr int THANKS_TRACK = 9;

// A line reads when nearly all its letter pixels still show what they add
// (at least 6 of 63 in brightness) and they stand out from the pixels
// around them in the line by at least 16 of 63. A letter pixel laid over one
// already at full brightness (a ball of the swarm) can add nothing, whatever
// the letters; up to a quarter of them are left to the contrast alone.
constexpr std::int32_t SHOWS = 6, CONTRAST = 16, VISIBLE_PERCENT = 90, FULL = 63 - SHOWS, FULL_PERCENT = 25;
// Rows kept free between the lines of two scrollers (their glow).
constexpr std::int32_t APART = 3;
// A blend has clipped a pixel to a flat primary (or secondary) when one
// channel is at 63 and another at 12 or less; a tenth of the frame is a
// whole area.
constexpr std::int32_t FLAT_PERCENT = 10;

using Frame = std::vector<std::uint32_t>;
using Mask = std::vector<std::uint8_t>;

// Brightness of an 18-bit word, 0..63.
std::int32_t light(std::uint32_t w) {
    return static_cast<std::int32_t>((2 * ((w >> 8) & 63) + 5 * ((w >> 16) & 63) + ((w >> 24) & 63)) / 8);
}

Frame screen() {
    const std::uint32_t* p = slot_get(SLOT_SCREEN)->words();
    return Frame(p, p + W * H);
}
void set_screen(const Frame& f) { std::memcpy(slot_get(SLOT_SCREEN)->words(), f.data(), f.size() * 4); }

// The walk of tracks from..to-1 only, with the real cursors: together the
// parts do exactly what one walk of all tracks does.
void walk_tracks(Track* cursors, int from, int to, std::int32_t t) {
    std::array<Track, MAX_TRACKS + 1> part{};
    for (int i = from; i < to; ++i) part[static_cast<std::size_t>(i - from)] = cursors[i];
    trackList = part.data();
    walk_timeline(t, slot_get);
    for (int i = from; i < to; ++i) cursors[i] = part[static_cast<std::size_t>(i - from)];
    trackList = cursors;
}

// Where track p's letters land at t: its entry drawn once more, onto black,
// with the letters of its pictures white and everything else black.
Mask letters_of(Track* cursors, int p, std::int32_t t) {
    Mask m(W * H, 0);
    const TrackEntry* e = cursors[p];
    if (e->prepareUs == TRACK_END || t < e->startUs) return m;
    std::vector<Bitmap*> sources;
    for (const std::int32_t s : {e->src1, e->src2})
        if (s != SLOT_NONE && slot_get(s)->depth == DEPTH_CLUT &&
            std::find(sources.begin(), sources.end(), slot_get(s)) == sources.end())
            sources.push_back(slot_get(s));
    std::vector<std::array<std::uint32_t, 256>> kept(sources.size());
    for (std::size_t k = 0; k < sources.size(); ++k) {
        std::memcpy(kept[k].data(), sources[k]->palette, 1024);
        for (int i = 0; i < 256; ++i) sources[k]->palette[i] = i >= gen::TEXT_FACE_FIRST ? 0x3f3f3f00u : 0u;
    }
    const Frame shown = screen();
    set_screen(Frame(W * H, 0));
    walk_tracks(cursors, p, p + 1, t);
    const Frame drawn = screen();
    // At least a quarter of a letter, whatever the crossfade's level (1),
    // and at least half of it (2).
    for (std::size_t i = 0; i < m.size(); ++i) {
        const std::uint32_t level = (drawn[i] >> 16) & 63;
        m[i] = level >= 32 ? 2 : level >= 16 ? 1 : 0;
    }
    set_screen(shown);
    for (std::size_t k = 0; k < sources.size(); ++k) std::memcpy(sources[k]->palette, kept[k].data(), 1024);
    return m;
}

struct Line {
    std::int32_t top, bottom, left, right;  // inclusive
};

// Lines of letters: runs of rows holding letter pixels, split where two or
// more rows are empty.
std::vector<Line> lines_of(const Mask& m) {
    std::vector<Line> out;
    std::int32_t empty = 99;
    for (std::int32_t y = 0; y < H; ++y) {
        std::int32_t l = W, r = -1;
        for (std::int32_t x = 0; x < W; ++x)
            if (m[static_cast<std::size_t>(y * W + x)]) l = std::min(l, x), r = std::max(r, x);
        if (r < 0) {
            ++empty;
            continue;
        }
        if (empty < 2 && !out.empty()) {
            out.back().bottom = y;
            out.back().left = std::min(out.back().left, l);
            out.back().right = std::max(out.back().right, r);
        } else {
            out.push_back({y, y, l, r});
        }
        empty = 0;
    }
    return out;
}

// One finding per line as a line of text, or nothing when the line reads.
std::string weak_line(const Line& l, const Mask& m, const Frame& under, const Frame& shown) {
    std::int32_t letters = 0, showing = 0, around = 0, overFull = 0, half = 0;
    std::int64_t letterLight = 0, aroundLight = 0;
    for (std::int32_t y = l.top; y <= l.bottom; ++y)
        for (std::int32_t x = l.left; x <= l.right; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * W + x);
            if (m[i]) {
                ++letters;
                half += m[i] == 2;
                letterLight += light(shown[i]);
                if (light(under[i]) >= FULL) ++overFull;
                else showing += light(shown[i]) - light(under[i]) >= SHOWS;
                continue;
            }
            bool near = false;
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::int32_t yy = y + dy, xx = x + dx;
                    near = near || (yy >= 0 && yy < H && xx >= 0 && xx < W && m[static_cast<std::size_t>(yy * W + xx)]);
                }
            if (!near) {
                ++around;
                aroundLight += light(shown[i]);
            }
        }
    // A line cut by the top or bottom of the screen is coming or going; it
    // is judged while it stands whole, and then it must not touch the sides.
    if (l.top == 0 || l.bottom == H - 1) return "";
    // So is a line that crossfades in or out, while it is at less than half.
    if (half * 2 < letters) return "";
    if (l.left == 0 || l.right == W - 1) {
        std::ostringstream s;
        s << "rows " << l.top << "-" << l.bottom << ": cut at the " << (l.left == 0 ? "left" : "right") << " edge";
        return s.str();
    }
    if (around == 0) return "";
    const std::int32_t contrast = static_cast<std::int32_t>(letterLight / letters - aroundLight / around);
    const std::int32_t visible =
        overFull * 100 > letters * FULL_PERCENT ? showing * 100 / letters : showing * 100 / (letters - overFull);
    if (visible >= VISIBLE_PERCENT && contrast >= CONTRAST) return "";
    std::ostringstream s;
    s << "rows " << l.top << "-" << l.bottom << ": " << visible << "% of the letters show, contrast " << contrast;
    return s.str();
}

// Percent of the frame's pixels clipped to a flat primary.
std::int32_t flat_percent(const Frame& f) {
    std::int32_t flat = 0;
    for (const std::uint32_t w : f) {
        const std::int32_t r = (w >> 8) & 63, g = (w >> 16) & 63, b = (w >> 24) & 63;
        flat += std::max({r, g, b}) == 63 && std::min({r, g, b}) <= 12;
    }
    return flat * 100 / (W * H);
}

std::string rows_text(const std::vector<Line>& lines) {
    std::ostringstream s;
    for (const Line& l : lines) s << " " << l.top << "-" << l.bottom;
    return s.str();
}

// The walk, in a child process (one show per process). Prints one line per
// finding, "<kind> <seconds> <what>", and per text track the number of frames
// in which it showed letters.
void walk_the_show() {
    script_install();
    Track* cursors = trackList;
    create_work_bitmaps();
    preload_assets(trackList);
    for (std::int32_t s = SLOT_WORK_FIRST; s < SLOT_COUNT; ++s) {
        const Bitmap* b = slot_get(s);
        std::memset(b->pixels, 0, std::size_t(b->width) * b->height * (b->depth == DEPTH_TRUE ? 4 : 1));
    }
    std::array<int, TEXT_TRACK_COUNT> framesWithText{};
    for (std::int64_t k = 0;; ++k) {
        const auto t = static_cast<std::int32_t>(k * 1000 / FPS * 1000);  // the recorder's clock
        if (t >= TO_US) break;
        const double seconds = t / 1e6;
        // What each text track is laid over: the screen just before its walk.
        walk_tracks(cursors, 0, FIRST_PICTURE_TRACK, t);
        std::array<Frame, TEXT_TRACK_COUNT> under;
        for (std::size_t p = 0; p < TEXT_TRACK_COUNT; ++p) {
            under[p] = screen();
            walk_tracks(cursors, TEXT_TRACKS[p], TEXT_TRACKS[p] + 1, t);
        }
        const Frame shown = screen();
        if (const std::int32_t flat = flat_percent(shown); flat >= FLAT_PERCENT && t < FLAT_TO_US)
            std::printf("flat %.3f %d%% of the frame\n", seconds, flat);

        std::array<std::vector<Line>, TEXT_TRACK_COUNT> lines;
        for (std::size_t p = 0; p < TEXT_TRACK_COUNT; ++p) {
            const Mask m = letters_of(cursors, TEXT_TRACKS[p], t);
            lines[p] = lines_of(m);
            framesWithText[p] += !lines[p].empty();
            for (const Line& l : lines[p])
                if (const std::string weak = weak_line(l, m, under[p], shown); !weak.empty())
                    std::printf("weak %.3f track %d %s\n", seconds, TEXT_TRACKS[p], weak.c_str());
        }
        if (t >= SWARM_US && t < SWARM_END_US && !lines[0].empty())
            std::printf("swarm %.3f end scroller rows%s\n", seconds, rows_text(lines[0]).c_str());
        if (t >= THANKS_US && t < THANKS_END_US) {
            std::vector<Line> whole;
            for (const Line& l : lines[THANKS_TRACK - TEXT_TRACKS[0]])
                if (l.top > 0 && l.bottom < H - 1) whole.push_back(l);
            if (whole.size() > 1) std::printf("together %.3f thanks rows%s\n", seconds, rows_text(whole).c_str());
        }
        for (std::size_t p = 0; p < TEXT_TRACK_COUNT; ++p)
            for (std::size_t q = p + 1; q < TEXT_TRACK_COUNT; ++q)
                for (const Line& a : lines[p])
                    for (const Line& b : lines[q])
                        if (a.top <= b.bottom + APART && b.top <= a.bottom + APART)
                            std::printf("overlap %.3f track %d rows %d-%d, track %d rows %d-%d\n", seconds,
                                        TEXT_TRACKS[p], a.top, a.bottom, TEXT_TRACKS[q], b.top, b.bottom);
    }
    for (std::size_t p = 0; p < TEXT_TRACK_COUNT; ++p)
        std::printf("text track %d %d\n", TEXT_TRACKS[p], framesWithText[p]);
    std::fflush(stdout);
    std::exit(0);
}

class ShowLook : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* build = std::getenv("SIXBIT_BINARY_DIR");
        const std::string assets = std::string(build ? build : ".") + "/assets";
        if (access((assets + "/gfx").c_str(), F_OK) != 0) {
            skip_ = new std::string("no generated assets in " + assets);
            return;
        }
        const ChildResult r = run_in_child([&] {
            if (chdir(assets.c_str()) == 0) walk_the_show();
        });
        status_ = r.exitStatus;
        found_ = new std::string(r.output);
    }
    static void TearDownTestSuite() {
        delete found_;
        delete skip_;
    }
    void SetUp() override {
        if (skip_) GTEST_SKIP() << *skip_;
        ASSERT_EQ(status_, 0) << *found_;
    }

    // The findings of one kind, at most `limit` of them, one per line.
    static std::string findings(const std::string& kind, int* count, int limit = 12) {
        std::istringstream in(*found_);
        std::string out;
        *count = 0;
        for (std::string l; std::getline(in, l);)
            if (l.rfind(kind + " ", 0) == 0 && ++*count <= limit) out += l + "\n";
        return out;
    }
    static int frames_with_text(int track) {
        std::istringstream in(*found_);
        for (std::string l; std::getline(in, l);) {
            int p = 0, n = 0;
            if (std::sscanf(l.c_str(), "text track %d %d", &p, &n) == 2 && p == track) return n;
        }
        return -1;
    }

    static int status_;
    static std::string* found_;
    static std::string* skip_;
};
int ShowLook::status_ = -1;
std::string* ShowLook::found_ = nullptr;
std::string* ShowLook::skip_ = nullptr;

// From 1:30 to 2:15 three scrollers take turns on tracks 8 and 9 (1:30-1:47
// and 1:47-2:00 on track 9, 1:41-2:15 on track 8), and the bar and the last
// card of track 10 carry no line where another track has one: their lines
// never share rows. The tracks do show text, so the check is not vacuous.
TEST_F(ShowLook, TextTracksKeepTheirLinesApart) {
    int overlaps = 0;
    const std::string where = findings("overlap", &overlaps);
    EXPECT_EQ(overlaps, 0) << where;
    EXPECT_GT(frames_with_text(8), 20 * FPS);  // the end scroller and the tiles
    EXPECT_GT(frames_with_text(9), 20 * FPS);  // the colour, thanks and last scrollers
    EXPECT_GT(frames_with_text(10), 4 * FPS);  // the last card
}

// The thanks fall down the screen, so a line arrives above the one before:
// only one line at a time stands whole on the screen.
TEST_F(ShowLook, ThanksComeOneLineAtATime) {
    int frames = 0;
    const std::string where = findings("together", &frames);
    EXPECT_EQ(frames, 0) << where;
}

// Over the rotozoomer, the ripples, the subtraction, the dim stretch, the
// second swarm and on the last card every line keeps its letters and their
// contrast, and while it stands whole it lies inside the screen's sides.
TEST_F(ShowLook, EveryLineStandsOutFromWhatItIsLaidOver) {
    int weak = 0;
    const std::string where = findings("weak", &weak);
    EXPECT_EQ(weak, 0) << where;
}

// The swarm (1:11-1:30) whites out whatever is added over it, so the end
// scroller's last line has left the screen when it arrives.
TEST_F(ShowLook, EndScrollerHasLeftWhenTheSwarmArrives) {
    int frames = 0;
    const std::string where = findings("swarm", &frames);
    EXPECT_EQ(frames, 0) << where;
}

// Textures added onto the backdrop, the rotozoomer added and then subtracted
// (2:00-2:15), the credits crossfaded: no frame has a tenth of its pixels
// clipped to a flat primary.
TEST_F(ShowLook, BlendsDoNotClipWholeAreasToPrimaries) {
    int frames = 0;
    const std::string where = findings("flat", &frames);
    EXPECT_EQ(frames, 0) << where;
}

}  // namespace
