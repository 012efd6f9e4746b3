// The 200 numbered bitmap slots: pictures 0-168, work bitmaps 184-199. The
// table (bitmapSlots) owns every bitmap in it from creation to
// release_all_slots and is reached only through these operations.
#pragma once
#include <cstdint>

struct Bitmap;
struct PixelBudget;

constexpr std::int32_t SLOT_NONE = -1;
constexpr std::int32_t SLOT_COUNT = 200;
constexpr std::int32_t SLOT_PICTURES = 169;  // 0-168 are pictures from assetPaths
constexpr std::int32_t SLOT_WORK_FIRST = 184;
constexpr std::int32_t SLOT_SCREEN = 196;  // the frame that is presented

// Slots 184-187 128x128 CLUT, 188-191 160x128 CLUT, 192-195 128x128
// truecolour, 196-199 160x128 truecolour; pixels and palettes all 0.
void create_work_bitmaps();

// Null for SLOT_NONE; an empty picture slot is loaded now (and its number
// printed). Any number outside -1, 0-168 and 184-199 is fatal.
Bitmap* slot_get(std::int32_t slot);

// Loads the picture of an empty picture slot now, without a word (the
// preloading pass, which charges it to its budget); a filled slot, or any
// other number, is left as it is.
void slot_load(std::int32_t slot);
void slot_load(std::int32_t slot, PixelBudget& budget);

// Whether a bitmap is in the slot, without loading anything.
bool slot_filled(std::int32_t slot);

// Destroys every bitmap in the table and empties it.
void release_all_slots();
