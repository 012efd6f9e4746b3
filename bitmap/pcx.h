// Reader for the demo's 8-bit run-length PCX pictures, and a whole-file loader.
#pragma once
#include <cstdint>

struct Bitmap;

// A new CLUT bitmap with both palettes reduced to 6 bits per channel. A
// missing file, or a header too large for any picture, ends the run. Reads
// past the end of a short file give 255.
Bitmap* pcx_load(const char* path);

struct FileBlob {
    std::uint8_t* data;
    std::int32_t size;
};
// The whole file in one read; a missing file ends the run.
FileBlob* load_file(const char* path);
void free_file(FileBlob* blob);
