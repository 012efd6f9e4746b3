// Creating and destroying pictures: the record, its pixels and, for a CLUT
// picture, its two palettes, each allocated on its own (never cleared).
#include "bitmap/bitmap.h"

#include <cstdlib>

#include "runtime/fatal.h"

Bitmap* bitmap_create(std::int32_t width, std::int32_t height, std::int32_t depth) {
    auto* b = static_cast<Bitmap*>(checked_alloc(sizeof(Bitmap)));
    b->width = width;
    b->height = height;
    b->depth = depth;
    // Truecolour keeps these nulls, which create_work_bitmaps tests before clearing palettes.
    b->palette = nullptr;
    b->basePalette = nullptr;
    if (depth == DEPTH_TRUE) {
        b->pixels = checked_alloc(alloc_size(width, height, 4));
    } else {
        b->pixels = checked_alloc(alloc_size(width, height));
        b->palette = static_cast<std::uint32_t*>(checked_alloc(256 * 4));
        b->basePalette = static_cast<std::uint32_t*>(checked_alloc(256 * 4));
    }
    return b;
}

// Needs a non-null record; pictures assembled in decode_picture end here too, through
// release_all_slots.
void bitmap_destroy(Bitmap* b) {
    if (b->depth != DEPTH_TRUE) {
        std::free(b->palette);
        std::free(b->basePalette);
    }
    std::free(b->pixels);
    // Last, since the record holds the pointers to the other blocks.
    std::free(b);
}
