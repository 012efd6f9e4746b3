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

// The timeline names its pictures through picture_slot, so a wrong count in
// assetPaths would move every picture after it: the slots here are counted
// by hand from the table of the picture files. A name is the whole name:
// "pal" is not the first picture whose name starts so.
struct NamedSlot {
    const char* name;
    std::int32_t slot;
};
constexpr NamedSlot HAND_COUNTED[] = {
    {"01", 0},       {"09", 8},         {"11", 9},         {"45", 43},    {"m01", 44},    {"m11", 53},
    {"m30", 72},     {"t01", 73},       {"t33", 104},      {"balls01", 105}, {"black", 109}, {"dorn", 114},
    {"cvetchbh", 119}, {"kelp2", 127},  {"ithreee", 129},  {"pal", 153},   {"white", 154}, {"pal3", 159},
    {"pal3b", 163},  {"palbig", 167},   {"kelp3", 168},
};
consteval bool lookup_agrees_with_hand_count() {
    for (const NamedSlot& n : HAND_COUNTED)
        if (picture_slot(n.name) != n.slot) return false;
    return true;
}
static_assert(lookup_agrees_with_hand_count());

TEST(AssetPaths, FamiliesSkipTenAndEndWithKelp3) {
    for (const NamedSlot& n : HAND_COUNTED)
        EXPECT_EQ(std::string(assetPaths[n.slot]), std::string("gfx/") + n.name + ".pcx") << n.slot;
    for (const char* p : assetPaths) {
        EXPECT_EQ(std::strncmp(p, "gfx/", 4), 0) << p;
        EXPECT_STREQ(p + std::strlen(p) - 4, ".pcx");
    }
}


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
        preload_assets(list);
        std::printf("all loaded\n");
    });
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output,
              "Fatal Error: Pictures too large together: gfx/08.pcx (2000x2000) takes them past 16777216 pixels at "
              ":0.000000\n");
}

TEST(Preload, AnEmptyOrMissingTrackListLoadsNothing) {
    preload_assets(nullptr);
    Track none[] = {nullptr};
    preload_assets(none);
    for (int s = 0; s < 169; ++s) EXPECT_FALSE(slot_filled(s));
}

}  // namespace
