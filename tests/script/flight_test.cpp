// The flight scene's parts: where the plane's entries lie in the timeline,
// the level the flight shows at, and the add of its picture onto the screen.
#include "script/flight.h"

#include <gtest/gtest.h>

#include <cstring>

#include "bitmap/bitmap.h"
#include "script/score.h"
#include "script/timeline.h"

namespace {

TEST(Flight, SpanIsThePlanesEntriesAndItsView) {
    script_install();
    const FlightSpan s = flight_span();
    EXPECT_EQ(s.fromUs, 135'000'000);
    EXPECT_EQ(s.toUs, 155'000'000);
    EXPECT_EQ(s.view, score::PLANE_VIEW);
}

// Rising over the first second, full in between, falling over the last
// second so that the frame before the end shows nothing left of it; nothing
// outside the span.
TEST(Flight, LevelRisesAndFallsAtTheEndsOfTheSpan) {
    const FlightSpan s{10'000'000, 30'000'000, 188};
    const struct {
        std::int32_t t, level;
    } cases[] = {{9'999'999, 0},  {10'000'000, 0},   {10'500'000, 128}, {11'000'000, 256}, {20'000'000, 256},
                 {28'999'999, 256}, {29'499'999, 128}, {29'999'999, 0},   {30'000'000, 0},   {-5, 0}};
    for (const auto& c : cases) EXPECT_EQ(flight_level(s, c.t), c.level) << c.t;
}

TEST(Flight, AddsThePaletteColoursScaledAndLeavesUndrawnPixels) {
    Bitmap* view = bitmap_create(4, 1, DEPTH_CLUT);
    Bitmap* screen = bitmap_create(4, 1, DEPTH_TRUE);
    std::memset(view->palette, 0, 1024);
    view->palette[0] = 0x3f3f3f00u;  // what the plane's clear leaves: shows nothing
    view->palette[1] = 0x3f201000u;  // blue 63, green 32, red 16
    view->palette[2] = 0x00003f00u;  // red 63
    const std::uint8_t pixels[4] = {0, 1, 2, 1};
    std::memcpy(view->pixels, pixels, 4);
    const std::uint32_t under[4] = {0x01010100u, 0x01010100u, 0x00003000u, 0x3f000000u};

    const struct {
        std::int32_t level;
        std::uint32_t out[4];
    } cases[] = {
        {256, {0x01010100u, 0x3f211100u, 0x00003f00u, 0x3f201000u}},  // full: red saturates
        {128, {0x01010100u, 0x20110900u, 0x00003f00u, 0x3f100800u}},  // half, truncated per channel
        {0, {0x01010100u, 0x01010100u, 0x00003000u, 0x3f000000u}},    // nothing
    };
    for (const auto& c : cases) {
        std::memcpy(screen->pixels, under, 16);
        flight_add(*view, *screen, c.level);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(screen->words()[i], c.out[i]) << "level " << c.level << " pixel " << i;
    }
    // A view of another size or depth than the screen is not drawn.
    Bitmap* wide = bitmap_create(5, 1, DEPTH_CLUT);
    std::memset(wide->pixels, 1, 5);
    std::memcpy(wide->palette, view->palette, 1024);
    std::memcpy(screen->pixels, under, 16);
    flight_add(*wide, *screen, 256);
    EXPECT_EQ(std::memcmp(screen->pixels, under, 16), 0);
    bitmap_destroy(wide);
    bitmap_destroy(view);
    bitmap_destroy(screen);
}

}  // namespace
