#include "runtime/lfsr.h"

std::int32_t lfsrShared = 47;
std::int32_t lfsrPlaneA = 7;
std::int32_t lfsrPlaneB = 76;
std::int32_t lfsrRainA = 6;
std::int32_t lfsrRainB = 47;

std::int32_t lfsr_random() {
    lfsrShared = lfsr16_next(lfsrShared);
    return lfsrShared;
}

void lfsr_reset() {
    lfsrShared = 47;
    lfsrPlaneA = 7;
    lfsrPlaneB = 76;
    lfsrRainA = 6;
    lfsrRainB = 47;
}
