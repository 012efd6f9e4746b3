// The slot table, its work bitmaps and the on-demand picture load.
#include "bitmap/slots.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "bitmap/assets.h"
#include "bitmap/bitmap.h"
#include "bitmap/pcx.h"
#include "runtime/fatal.h"

namespace {
std::array<Bitmap*, SLOT_COUNT> bitmapSlots{};

bool is_picture(std::int32_t slot) { return slot >= 0 && slot < SLOT_PICTURES; }
}  // namespace

void create_work_bitmaps() {
    for (int i = 0; i < 4; ++i) {
        bitmapSlots[184 + i] = bitmap_create(128, 128, DEPTH_CLUT);
        bitmapSlots[188 + i] = bitmap_create(160, 128, DEPTH_CLUT);
        bitmapSlots[192 + i] = bitmap_create(128, 128, DEPTH_TRUE);
        bitmapSlots[196 + i] = bitmap_create(160, 128, DEPTH_TRUE);
    }
    // Every frame the show presents is drawn before it is read, but a work
    // slot can be read before the show first writes it (a blur of a layer
    // not yet drawn, a hashed slot): zero, not whatever the heap held, so
    // that every run of the show is the same.
    for (std::int32_t slot = SLOT_WORK_FIRST; slot < SLOT_COUNT; ++slot) {
        const Bitmap* b = bitmapSlots[slot];
        const std::size_t pixels = std::size_t(b->width) * b->height;
        std::memset(b->pixels, 0, b->depth == DEPTH_TRUE ? pixels * 4 : pixels);
        if (b->palette) {
            std::memset(b->palette, 0, 256 * sizeof(std::uint32_t));
            std::memset(b->basePalette, 0, 256 * sizeof(std::uint32_t));
        }
    }
}

Bitmap* slot_get(std::int32_t slot) {
    if (slot == SLOT_NONE) return nullptr;
    const bool picture = is_picture(slot);
    const bool work = slot >= SLOT_WORK_FIRST && slot < SLOT_COUNT;
    if (!picture && !work) {
        char message[64];
        std::snprintf(message, sizeof message, "No such bitmap slot: %d", static_cast<int>(slot));
        fatal_error(message);
    }
    if (!bitmapSlots[slot]) {
        // Only picture slots can be empty here; work slots exist from start-up.
        if (!picture) fatal_error("Work bitmap used before create_work_bitmaps");
        slot_load(slot);
        std::printf("%d\n", static_cast<int>(slot));
    }
    return bitmapSlots[slot];
}

void slot_load(std::int32_t slot) {
    PixelBudget one{PCX_MAX_PIXELS};
    slot_load(slot, one);
}

void slot_load(std::int32_t slot, PixelBudget& budget) {
    if (is_picture(slot) && !bitmapSlots[slot]) bitmapSlots[slot] = pcx_load(assetPaths[slot], budget);
}

bool slot_filled(std::int32_t slot) { return slot >= 0 && slot < SLOT_COUNT && bitmapSlots[slot]; }

void release_all_slots() {
    for (Bitmap*& b : bitmapSlots) {
        if (b) bitmap_destroy(b);
        b = nullptr;
    }
}
