// The show's parts and their chapter text.
#include "tools/record/chapters.h"

#include <algorithm>
#include <array>

namespace {

// Holds the table of parts and turns the frames where they begin into ffmpeg chapter text,
// clipping each part to the recorded span.
constexpr std::array<ShowPart, 9> PARTS = {{
    {0, "Backdrop and twirls"},
    {25000, "Credits"},
    {45000, "End scroller and rotozoomer"},
    {71000, "Swarm"},
    {90000, "Scrollers and ripples"},
    {120000, "Rotozoomer in negative"},
    {135000, "Dim interlude, slow waves"},
    {155000, "Second swarm, wave and ripple"},
    {178000, "Flash and closing picture"},
}};

}  // namespace

// The header's extern declaration gives this const object external linkage.
const std::span<const ShowPart> SHOW_PARTS = PARTS;

std::string chapters_metadata(std::span<const std::int64_t> partFirstFrame, std::int64_t first, std::int64_t end,
                              std::int32_t fps) {
    std::string text = ";FFMETADATA1\n";
    for (std::size_t i = 0; i < partFirstFrame.size() && i < SHOW_PARTS.size(); ++i) {
        const std::int64_t from = std::max(first, partFirstFrame[i]);
        // With first 600, end 3000 and parts starting at frames 0 and 1500, the opening chapter
        // spans 600 to 1500, written as 0 to 900.
        const std::int64_t to = std::min(end, i + 1 < partFirstFrame.size() ? partFirstFrame[i + 1] : end);
        // Empty when the part lies outside the span or shares its first frame with the next.
        if (from >= to) continue;
        text += "[CHAPTER]\nTIMEBASE=1/" + std::to_string(fps) + "\nSTART=" + std::to_string(from - first) +
                "\nEND=" + std::to_string(to - first) + "\ntitle=" + SHOW_PARTS[i].title + "\n";
    }
    return text;
}
