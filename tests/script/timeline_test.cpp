// The timeline as data: the shape of every track, the background's picture
// chain, the records, the layering of the tracks at chosen moments, the timing
// rows, and the pictures it makes the preloader read.
#include "script/timeline.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "bitmap/assets.h"
#include "bitmap/bitmap.h"
#include "runtime/timing.h"
#include "script/score.h"
#include "tests/support/child.h"

namespace {

using namespace score;

std::vector<const TrackEntry*> entries_of(int track) {
    std::vector<const TrackEntry*> out;
    for (const TrackEntry* e = trackList[track]; e->prepareUs != TRACK_END; ++e) out.push_back(e);
    return out;
}

// The entry of a track whose span holds t, or null.
const TrackEntry* playing(int track, std::int32_t t) {
    for (const TrackEntry* e : entries_of(track))
        if (e->startUs <= t && t < e->endUs) return e;
    return nullptr;
}

class Timeline : public ::testing::Test {
protected:
    void SetUp() override { script_install(); }
};

TEST_F(Timeline, ElevenTracksWithTheirEntryCountsAndSpans) {
    struct Shape {
        std::size_t entries;
        std::int32_t firstStart;
        std::int32_t lastEnd;
    };
    const Shape shapes[TRACK_COUNT] = {
        {79, 0, 180'000_ms},       {46, 0, 180'000_ms},      {17, 0, 180'000_ms},
        {7, 0, 180'000_ms},        {3, 50'000_ms, 180'000_ms}, {1, 165'000_ms, 182'000_ms},
        {1, 165'000_ms, 180'000_ms}, {1, 165'000_ms, 180'000_ms}, {37, 25'000_ms, NEVER_RETIRED},
        {5, 90'000_ms, 185'000_ms}, {3, 0, NEVER_RETIRED},
    };
    for (int i = 0; i < TRACK_COUNT; ++i) {
        ASSERT_NE(trackList[i], nullptr) << "track " << i;
        const auto e = entries_of(i);
        EXPECT_EQ(e.size(), shapes[i].entries) << "track " << i;
        EXPECT_EQ(e.front()->startUs, shapes[i].firstStart) << "track " << i;
        EXPECT_EQ(e.back()->endUs, shapes[i].lastEnd) << "track " << i;
    }
    EXPECT_EQ(trackList[TRACK_COUNT], nullptr);
}

TEST_F(Timeline, EveryEntryFollowsTheConventions) {
    for (int i = 0; i < TRACK_COUNT; ++i) {
        std::int32_t previousEnd = 0;
        const TrackEntry* e = trackList[i];
        for (; e->prepareUs != TRACK_END; ++e) {
            SCOPED_TRACE("track " + std::to_string(i) + " entry at " + std::to_string(e->startUs));
            EXPECT_EQ(e->prepareUs, 0);
            EXPECT_FALSE(e->state);
            EXPECT_TRUE(e->init && e->render && e->deinit);
            // Whole milliseconds, in order and never overlapping: the walk
            // retires one entry before it starts the next.
            EXPECT_EQ(e->startUs % 1000, 0);
            EXPECT_EQ(e->endUs % 1000, 0);
            EXPECT_LT(e->startUs, e->endUs);
            EXPECT_GE(e->startUs, previousEnd);
            previousEnd = e->endUs;
            for (const std::int32_t slot : {e->src1, e->src2, e->dst})
                EXPECT_TRUE(slot == SLOT_NONE || (slot >= 0 && slot < SLOT_PICTURES) ||
                            (slot >= SLOT_WORK_FIRST && slot < SLOT_COUNT))
                    << slot;
        }
        // The end marker is all zeros after its first field.
        const TrackEntry zero{TRACK_END, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, {}};
        EXPECT_EQ(std::memcmp(e, &zero, sizeof zero), 0) << "track " << i;
    }
}

TEST_F(Timeline, TimesAreExactMicroseconds) {
    EXPECT_EQ(trackList[1][1].endUs, 4994000);        // 4.994 s
    EXPECT_EQ(trackList[0][43].endUs, 136800000);     // 136.8 s
    EXPECT_EQ(trackList[0][64].startUs, 168900000);   // 168.9 s
    EXPECT_EQ(trackList[8][36].endUs, 1999000000);    // never retired
}

TEST_F(Timeline, BackgroundIsAChainOfZoomsFromZeroTo180) {
    const auto e = entries_of(0);
    EXPECT_EQ(e.front()->src1, 109);  // black
    EXPECT_EQ(e.back()->src2, 109);
    for (std::size_t i = 0; i < e.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(e[i]->render, background_zoom_render);
        EXPECT_EQ(e[i]->dst, SLOT_SCREEN);
        const auto* r = static_cast<const BackgroundZoomParams*>(e[i]->param);
        // The picture handed on keeps its zoom across the boundary.
        EXPECT_EQ(r->zoom1From, 4.0f);
        EXPECT_EQ(r->zoom2To, 4.0f);
        if (i + 1 < e.size()) {
            EXPECT_EQ(e[i]->src2, e[i + 1]->src1);
            EXPECT_EQ(e[i]->endUs, e[i + 1]->startUs);
        }
    }
}

TEST_F(Timeline, OneStoredRecordPerLabel) {
    // 5 background zooms, 4 palette fades, 2 Balls, 1 Zoomrotator, 10 camera
    // keys, the progress dot's, 12 fade blits and 3 plain blits.
    std::set<const void*> records;
    for (int i = 0; i < TRACK_COUNT; ++i)
        for (const TrackEntry* e : entries_of(i))
            if (e->param) records.insert(e->param);
    EXPECT_EQ(records.size(), 38u);

    // Entries naming the same label share it: the 32 credit steps use two.
    std::set<const void*> credits;
    for (const TrackEntry* e : entries_of(8))
        if (e->startUs < 45'000_ms) credits.insert(e->param);
    EXPECT_EQ(credits.size(), 2u);
}

// What each track draws at a few moments that depend on the track order.
TEST_F(Timeline, TracksLayerInDrawingOrder) {
    struct Expect {
        std::int32_t t;
        int track;
        EffectRenderFn render;  // null: nothing plays
        std::int32_t src1, src2, dst;
    };
    // Picture slots are the numbers of the table of picture files (named in
    // the comments), not looked up: the lookup has its own test.
    const Expect cases[] = {
        // 26.5 s: the backdrop, Wave into the layer and added, the held credit
        // picture, the bar; every other track waits.
        {26'500_ms, 0, background_zoom_render, 109, 8, SCREEN},  // black, 09
        {26'500_ms, 1, nullptr, 0, 0, 0},
        {26'500_ms, 2, wave_render, 87, NONE, LAYER},  // t16
        {26'500_ms, 3, add_clamp_render, SCREEN, LAYER, SCREEN},
        {26'500_ms, 4, nullptr, 0, 0, 0},
        {26'500_ms, 7, nullptr, 0, 0, 0},
        {26'500_ms, 8, copyxfade_render, 114, 114, SCREEN},  // dorn
        {26'500_ms, 9, nullptr, 0, 0, 0},
        {26'500_ms, 10, copytrans_render, 127, 127, SCREEN},  // kelp2
        // 70.5 s the particle layer is cleared; 71 to 90 s the Balls draw into
        // it, it is added onto the screen, then blurred in place: trails.
        {70'500_ms, 1, CLEAR.render, PARTICLES, PARTICLES, PARTICLES},
        {80'000_ms, 1, balls_render, NONE, NONE, PARTICLES},
        {80'000_ms, 2, add_clamp_render, SCREEN, PARTICLES, SCREEN},
        {80'000_ms, 3, simpleblur_render, PARTICLES, PARTICLES, PARTICLES},
        // 90 to 95 s the trails fade without new particles.
        {92'000_ms, 1, nullptr, 0, 0, 0},
        {92'000_ms, 2, add_clamp_render, SCREEN, PARTICLES, SCREEN},
        {92'000_ms, 3, simpleblur_render, PARTICLES, PARTICLES, PARTICLES},
        // 120 to 135 s the Zoomrotator is subtracted, then the screen blurred.
        {125'000_ms, 2, rotzoomer_render, 105, NONE, LAYER},  // balls01
        {125'000_ms, 3, subtract_wrap_render, SCREEN, LAYER, SCREEN},
        {125'000_ms, 4, simpleblur_render, SCREEN, SCREEN, SCREEN},
        // The plane draws where only the progress dot looks.
        {140'000_ms, 1, plane_render, 167, NONE, PLANE_VIEW},  // palbig
        {140'000_ms, 2, progress_dot_render, PLANE_VIEW, SCREEN, SCREEN},
        // From 165 s two grid effects share the layer in one frame.
        {170'000_ms, 2, wave_render, 74, NONE, LAYER},  // t02
        {170'000_ms, 3, add_clamp_render, SCREEN, LAYER, SCREEN},
        {170'000_ms, 5, paladjust_render, 102, NONE, NONE},  // t31
        {170'000_ms, 6, ripple_render, 102, NONE, LAYER},  // t31
        {170'000_ms, 7, add_clamp_render, SCREEN, LAYER, SCREEN},
        // From 180 s: no backdrop; the end picture, the white fade, kelp3.
        {182'000_ms, 0, nullptr, 0, 0, 0},
        {182'000_ms, 8, copycon_render, 156, NONE, SCREEN},  // black2
        {182'000_ms, 9, copytrans_render, 154, NONE, SCREEN},  // white
        {182'000_ms, 10, copyadd_render, 168, 168, SCREEN},  // kelp3
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE("track " + std::to_string(c.track) + " at " + std::to_string(c.t) + " us");
        const TrackEntry* e = playing(c.track, c.t);
        if (!c.render) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->render, c.render);
        EXPECT_EQ(e->src1, c.src1);
        EXPECT_EQ(e->src2, c.src2);
        EXPECT_EQ(e->dst, c.dst);
    }
}

TEST_F(Timeline, PlaneEntriesFollowEachOtherSoTheCameraIsHandedOn) {
    const auto e = entries_of(1);
    std::vector<const TrackEntry*> planes;
    for (std::size_t i = 0; i < e.size(); ++i) {
        if (e[i]->render != plane_render) continue;
        if (!planes.empty()) {
            EXPECT_EQ(e[i - 1]->render, plane_render);
            EXPECT_EQ(e[i - 1]->endUs, e[i]->startUs);
        }
        planes.push_back(e[i]);
    }
    ASSERT_EQ(planes.size(), 10u);
    EXPECT_EQ(planes.front()->startUs, 135'000_ms);
    EXPECT_EQ(planes.back()->endUs, 155'000_ms);
}

TEST_F(Timeline, TimingRowsAreKeyedByTheRenderOperations) {
    const auto rows = timing_rows();
    EXPECT_EQ(rows[ROW_REFRESH].key, REFRESH_KEY);
    EXPECT_EQ(rows[ROW_BACKGROUND_ZOOM].key, timing_key(background_zoom_render));
    EXPECT_EQ(rows[ROW_TWIRL].key, timing_key(twirl_render));
    EXPECT_EQ(rows[ROW_ADD_CLAMP].key, timing_key(add_clamp_render));
    EXPECT_EQ(rows[ROW_ZOOMROTATOR].key, timing_key(rotzoomer_render));
    EXPECT_EQ(rows[ROW_CROSSFADE_SCROLLERS].key, timing_key(copyxfade_render));
    EXPECT_EQ(rows[ROW_PLANE].key, timing_key(plane_render));
}

// The report of a run that drew nothing: the header and the seven labels, in
// order, each with the 0 / 0 of a row that never ran.
TEST_F(Timeline, TheReportNamesTheSevenRowsInOrder) {
    const ChildResult r = run_in_child([] {
        timing_reset();
        timing_report();
    });
    EXPECT_EQ(unsigned_nans(r.output),
              "Timing results (average):\n"
              "Refresh nanms\n"
              "Background zoom nanms\n"
              "Twirl nanms\n"
              "Adding with clamping nanms\n"
              "Zoomrotator nanms\n"
              "Crossfade Scrollers nanms\n"
              "3D plane nanms\n");
}

// With the generated pictures: what the preloader reads, and that each
// effect gets pictures of the size and depth it accepts.
TEST_F(Timeline, PreloadReadsTheEightySevenSourcePictures) {
    const char* build = std::getenv("SIXBIT_BINARY_DIR");
    const std::string assets = std::string(build ? build : ".") + "/assets";
    if (access((assets + "/gfx").c_str(), F_OK) != 0) GTEST_SKIP() << "no generated assets in " << assets;

    const ChildResult r = run_in_child([&] {
        if (chdir(assets.c_str()) != 0) return;
        create_work_bitmaps();
        script_install();
        preload_assets(trackList);
        int loaded = 0;
        for (int s = 0; s < SLOT_PICTURES; ++s) loaded += slot_filled(s);
        std::printf("loaded %d\n", loaded);
        for (int i = 0; i < TRACK_COUNT; ++i) {
            for (const TrackEntry* e : entries_of(i)) {
                const auto check = [&](std::int32_t slot, int w, int h) {
                    const Bitmap* b = slot_get(slot);
                    if (b->width != w || b->height != h || b->depth != DEPTH_CLUT)
                        std::printf("slot %d is %dx%d depth %d\n", slot, b->width, b->height, b->depth);
                };
                if (e->render == background_zoom_render) {
                    check(e->src1, 128, 128);
                    check(e->src2, 128, 128);
                } else if (e->render == twirl_render || e->render == wave_render || e->render == ripple_render ||
                           e->render == plane_render) {
                    check(e->src1, 256, 256);
                } else if (e->render == rotzoomer_render) {
                    check(e->src1, 128, 128);
                } else if (e->render == copyxfade_render) {
                    const Bitmap* b = slot_get(e->src1);
                    check(e->src2, b->width, b->height);
                }
            }
        }
        std::exit(0);
    });
    EXPECT_EQ(r.exitStatus, 0);
    // Nothing else printed: every source has the size and depth its effect takes.
    EXPECT_EQ(r.output, "loaded 87\n");
}

}  // namespace
