// The parts of the show as chapters of a recording: where each begins in
// demo time, and the chapters of a span of written frames as ffmpeg reads
// them (its FFMETADATA text).
#pragma once
#include <cstdint>
#include <span>
#include <string>

struct ShowPart {
    std::int32_t startMs;  // demo time
    const char* title;
};

// The show's parts in time order, from 0 (the table of the show in docs/show.md).
extern const std::span<const ShowPart> SHOW_PARTS;

// The chapters of a recording of frames first..end-1 at fps, given for each
// part the first frame drawn at or after its start (end when none is): each
// part that shows in the span is one chapter, from its first written frame
// (or the span's first, for the part playing there) to the next one's, in
// time base 1/fps. Parts with no frame of their own in the span are left out.
std::string chapters_metadata(std::span<const std::int64_t> partFirstFrame, std::int64_t first, std::int64_t end,
                              std::int32_t fps);
