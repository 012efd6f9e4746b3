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

EffectState noop_init(const void*, Bitmap*, Bitmap*, std::int32_t) { return STATE_READY; }
void noop_render(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t) {}
void noop_deinit(EffectState) {}

TrackEntry uses(std::int32_t src1, std::int32_t src2, std::int32_t dst) {
    return {0, 0, 1, noop_init, noop_render, noop_deinit, src1, src2, dst, nullptr, 0};
}
constexpr TrackEntry END{TRACK_END, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, 0};

TEST(Preload, LoadsEachSourceOnceInFirstMentionOrderAndLeavesCursors) {
    const std::string dir = fresh_dir("preload");
    std::string tiny(128, '\0');
    tiny += std::string("\x00\x0c", 2) + std::string(768, '\0');
    for (const int s : {109, 128, 8, 196 - 196 + 2, 154}) write_file(dir + "/" + assetPaths[s], tiny);

    const ChildResult r = run_in_child([&] {
        if (chdir(dir.c_str()) != 0) return;
        create_work_bitmaps();
        Bitmap* screen = bitmapSlots[196];
        // Slot 2 appears only as a destination and must stay empty.
        TrackEntry a[] = {uses(109, 128, 196), uses(128, 8, 196), END};
        TrackEntry b[] = {uses(SLOT_NONE, 154, 2), uses(196, 109, 197), END};
        TrackEntry empty[] = {END};
        Track list[] = {a, empty, b, nullptr};
        trackList = list;
        preload_assets();
        std::printf("%d %d\n", list[0] == a, list[2] == b);
        for (int s = 0; s < 169; ++s)
            if (bitmapSlots[s]) std::printf("%d ", s);
        std::printf("\n%d\n", bitmapSlots[196] == screen);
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
        trackList = list;
        preload_assets();
    });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output, "Fatal Error: File not found:gfx/black.pcx at :0.000000\n");
}

TEST(Preload, PicturesThatTogetherPassTheBudgetAreRefusedAtTheOneThatCrossesIt) {
    // Headers of 2000x2000 pictures, each under the cap of one picture: four
    // take 16,000,000 of the 16 Mi pixels the preloaded pictures may have
    // together, the fifth would pass it.
    const std::string dir = fresh_dir("preload_budget");
    std::string big(128, '\0');
    big[8] = static_cast<char>(1999 & 255), big[9] = static_cast<char>(1999 >> 8);
    big[10] = big[8], big[11] = big[9];
    const std::int32_t sources[] = {3, 4, 5, 6, 7};
    for (const std::int32_t s : sources) write_file(dir + "/" + assetPaths[s], big);

    const ChildResult r = run_in_child([&] {
        if (chdir(dir.c_str()) != 0) return;
        TrackEntry a[] = {uses(3, 4, 196), uses(5, SLOT_NONE, 196), END};
        TrackEntry b[] = {uses(6, 7, 197), END};
        Track list[] = {a, b, nullptr};
        trackList = list;
        preload_assets();
        std::printf("all loaded\n");
    });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output,
              "Fatal Error: Pictures too large together: gfx/08.pcx (2000x2000) takes them past 16777216 pixels at "
              ":0.000000\n");
}

TEST(Preload, AnEmptyOrMissingTrackListLoadsNothing) {
    trackList = nullptr;
    preload_assets();
    Track none[] = {nullptr};
    trackList = none;
    preload_assets();
    for (int s = 0; s < 169; ++s) EXPECT_EQ(bitmapSlots[s], nullptr);
    trackList = nullptr;
}

}  // namespace
