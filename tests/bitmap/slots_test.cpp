#include "bitmap/slots.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "bitmap/assets.h"
#include "bitmap/bitmap.h"
#include "tests/support/child.h"

namespace {

TEST(Bitmaps, CreateAllocatesByDepth) {
    Bitmap* clut = bitmap_create(160, 128, DEPTH_CLUT);
    EXPECT_NE(clut->palette, nullptr);
    EXPECT_NE(clut->basePalette, nullptr);
    clut->indices()[160 * 128 - 1] = 7;  // the last byte is ours (ASan checks)
    clut->palette[255] = clut->basePalette[255] = 0;
    bitmap_destroy(clut);

    Bitmap* tc = bitmap_create(128, 128, DEPTH_TRUE);
    EXPECT_EQ(tc->palette, nullptr);
    EXPECT_EQ(tc->basePalette, nullptr);
    tc->words()[128 * 128 - 1] = 0;
    bitmap_destroy(tc);
}

// Sizes whose byte counts leave the int32 range, or negative ones, end the
// run before anything is allocated. Computed in 32 bits, each of these would
// wrap to a small allocation that the first effect writes past.
TEST(Bitmaps, SizesBeyondInt32BytesEndTheRun) {
    const struct {
        std::int32_t width, height, depth;
    } cases[] = {
        {65536, 65536, DEPTH_CLUT},  // 2^32 bytes: 0 when wrapped
        {65537, 65537, DEPTH_CLUT},  // 131073 when wrapped
        {32768, 32768, DEPTH_TRUE},  // 2^30 words of 4 bytes
        {-4, -4, DEPTH_CLUT},        // a positive product of negative sizes
        {-160, 128, DEPTH_TRUE},
    };
    for (const auto& c : cases) {
        const ChildResult r = run_in_child([&] { bitmap_create(c.width, c.height, c.depth); });
        EXPECT_EQ(r.exitStatus, 1) << c.width << "x" << c.height;
        EXPECT_EQ(r.output, "Fatal Error: Memory allocation error at :0.000000\n") << c.width << "x" << c.height;
    }
    // An empty picture is no fault.
    Bitmap* empty = bitmap_create(0, 128, DEPTH_TRUE);
    EXPECT_EQ(empty->width, 0);
    EXPECT_EQ(empty->height, 128);
    bitmap_destroy(empty);
}

TEST(Slots, WorkBitmapsHaveTheirSizesAndDepths) {
    create_work_bitmaps();
    struct Expect {
        int first, width, depth;
    };
    for (const Expect e : {Expect{184, 128, DEPTH_CLUT}, {188, 160, DEPTH_CLUT}, {192, 128, DEPTH_TRUE},
                           {196, 160, DEPTH_TRUE}}) {
        for (int s = e.first; s < e.first + 4; ++s) {
            const Bitmap* b = slot_get(s);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->width, e.width) << s;
            EXPECT_EQ(b->height, 128) << s;
            EXPECT_EQ(b->depth, e.depth) << s;
        }
    }
    for (int s = 0; s < 184; ++s) EXPECT_FALSE(slot_filled(s)) << s;
    EXPECT_EQ(slot_get(SLOT_SCREEN), slot_get(SLOT_SCREEN));
    EXPECT_EQ(slot_get(SLOT_NONE), nullptr);
    release_all_slots();
    for (int s = 0; s < SLOT_COUNT; ++s) EXPECT_FALSE(slot_filled(s)) << s;
}

TEST(Slots, AnEmptyPictureSlotIsLoadedOnFirstUseAndItsNumberPrintedOnce) {
    const std::string dir = fresh_dir("ondemand");
    // A 2x1 picture: two literal pixels, marker, palette.
    std::string pcx(128, '\0');
    pcx[8] = 1;
    pcx += "\x05\x06\x0c";
    pcx += std::string(768, '\x40');
    write_file(dir + "/gfx/white.pcx", pcx);
    const ChildResult r = run_in_child([&] {
        if (chdir(dir.c_str()) != 0) return;
        const Bitmap* b = slot_get(154);
        std::printf("%d %d %d\n", b->width, b->height, b->indices()[1]);
        if (slot_get(154) != b) std::printf("reloaded\n");
    });
    EXPECT_EQ(r.output, "154\n2 1 6\n");
}

TEST(Slots, NumbersWithoutABitmapAreFatal) {
    for (const int s : {-2, 169, 183, 200, 1000}) {
        const ChildResult r = run_in_child([s] { slot_get(s); });
        EXPECT_EQ(r.exitStatus, 1) << s;
        EXPECT_EQ(r.output, "Fatal Error: No such bitmap slot: " + std::to_string(s) + " at :0.000000\n");
    }
}

}  // namespace
