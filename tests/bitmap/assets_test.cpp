#include "bitmap/assets.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/pcx.h"
#include "runtime/scheduler.h"
#include "tests/support/child.h"

namespace {

TEST(AssetPaths, FamiliesSkipTenAndEndWithKelp3) {
    EXPECT_STREQ(assetPaths[0], "gfx/01.pcx");
    EXPECT_STREQ(assetPaths[8], "gfx/09.pcx");
    EXPECT_STREQ(assetPaths[9], "gfx/11.pcx");
    EXPECT_STREQ(assetPaths[43], "gfx/45.pcx");
    EXPECT_STREQ(assetPaths[44], "gfx/m01.pcx");
    EXPECT_STREQ(assetPaths[53], "gfx/m11.pcx");
    EXPECT_STREQ(assetPaths[73], "gfx/t01.pcx");
    EXPECT_STREQ(assetPaths[104], "gfx/t33.pcx");
    EXPECT_STREQ(assetPaths[105], "gfx/balls01.pcx");
    EXPECT_STREQ(assetPaths[119], "gfx/cvetchbh.pcx");
    EXPECT_STREQ(assetPaths[129], "gfx/ithreee.pcx");
    EXPECT_STREQ(assetPaths[168], "gfx/kelp3.pcx");
    for (const char* p : assetPaths) {
        EXPECT_EQ(std::strncmp(p, "gfx/", 4), 0) << p;
        EXPECT_STREQ(p + std::strlen(p) - 4, ".pcx");
    }
}

// The timeline names its pictures through this lookup, so a wrong count in
// assetPaths moves every picture after it: the numbers here are the table's
// own, counted by hand.
static_assert(picture_slot("01") == 0 && picture_slot("09") == 8 && picture_slot("11") == 9);
static_assert(picture_slot("45") == 43 && picture_slot("m01") == 44 && picture_slot("m30") == 72);
static_assert(picture_slot("t01") == 73 && picture_slot("t33") == 104 && picture_slot("balls01") == 105);
static_assert(picture_slot("black") == 109 && picture_slot("dorn") == 114 && picture_slot("kelp2") == 127);
static_assert(picture_slot("white") == 154 && picture_slot("palbig") == 167 && picture_slot("kelp3") == 168);
// A name is the whole name: "pal" is not the first "pal..." picture.
static_assert(picture_slot("pal") == 153 && picture_slot("pal3") == 159 && picture_slot("pal3b") == 163);

EffectState noop_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
void noop_render(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) {}
void noop_deinit(EffectState) {}

TrackEntry uses(std::int32_t src1, std::int32_t src2, std::int32_t dst) {
    return {0, 0, 1, noop_init, noop_render, noop_deinit, src1, src2, dst, nullptr, {}};
}
constexpr TrackEntry END{TRACK_END, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, {}};

TEST(Preload, LoadsEachSourceOnceInFirstMentionOrderAndLeavesCursors) {
    const std::string dir = fresh_dir("preload");
    std::string tiny(128, '\0');
    tiny += std::string("\x00\x0c", 2) + std::string(768, '\0');
    for (const int s : {109, 128, 8, 196 - 196 + 2, 154}) write_file(dir + "/" + assetPaths[s], tiny);

    const ChildResult r = run_in_child([&] {
        if (chdir(dir.c_str()) != 0) return;
        create_work_bitmaps();
        Bitmap* screen = slot_get(196);
        // Slot 2 appears only as a destination and must stay empty.
        TrackEntry a[] = {uses(109, 128, 196), uses(128, 8, 196), END};
        TrackEntry b[] = {uses(SLOT_NONE, 154, 2), uses(196, 109, 197), END};
        TrackEntry empty[] = {END};
        Track list[] = {a, empty, b, nullptr};
        preload_assets(list);
        std::printf("%d %d\n", list[0] == a, list[2] == b);
        for (int s = 0; s < 169; ++s)
            if (slot_filled(s)) std::printf("%d ", s);
        std::printf("\n%d\n", slot_get(196) == screen);
    });
    // Nothing printed by the loads themselves.
    EXPECT_EQ(r.output, "1 1\n8 109 128 154 \n1\n");
}

TEST(Preload, OrderOfLoadsIsFirstMention) {
    // The first load that fails names the first picture mentioned.
    const std::string dir = fresh_dir("preload_order");
    const ChildResult r = run_in_child([&] {
        if (chdir(dir.c_str()) != 0) return;
        TrackEntry a[] = {uses(109, 128, 196), END};
        Track list[] = {a, nullptr};
        preload_assets(list);
    });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output, "Fatal Error: File not found:gfx/black.pcx at :0.000000\n");
}

TEST(Preload, AnEmptyOrMissingTrackListLoadsNothing) {
    preload_assets(nullptr);
    Track none[] = {nullptr};
    preload_assets(none);
    for (int s = 0; s < 169; ++s) EXPECT_FALSE(slot_filled(s));
}

}  // namespace
