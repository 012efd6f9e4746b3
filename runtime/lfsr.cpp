// The shared generator state lfsrShared: stepped by every lfsr_random call
// (the sparks of the fire texture and the rain), from its start value 47.
#include "runtime/lfsr.h"

namespace {
std::int32_t lfsrShared = 47;
}

std::int32_t lfsr_random() {
    lfsrShared = lfsr16_next(lfsrShared);
    return lfsrShared;
}

void lfsr_reset() { lfsrShared = 47; }
