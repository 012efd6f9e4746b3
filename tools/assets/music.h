// The sound track: a small synthesizer (drums, bass, lead, pads, arpeggios)
// driven by a sequencer whose sections follow the show, rendered to signed
// 8-bit mono at 11025 Hz.
#pragma once
#include <cstdint>
#include <vector>

namespace gen {

constexpr std::int32_t SAMPLE_RATE = 11025;
constexpr std::size_t SOUND_LENGTH = 2160860;  // bytes = samples, about 196 s

std::vector<std::int8_t> make_music();

}  // namespace gen
