// The music: a score written section by section to follow the show, played
// by integer-only instruments into three buses (dry, echo, room), mixed,
// limited and scaled to 8 bits. At 120 beats per minute a 16th step is 1/8 s,
// so the show's seconds fall on whole steps.
#include "tools/assets/music.h"

#include <algorithm>
#include <array>

#include "tools/assets/gen_math.h"

namespace gen {
namespace {

constexpr std::int32_t FS = SAMPLE_RATE;
constexpr std::int64_t ONE = std::int64_t{1} << 30;  // envelope level 1.0 (Q30)

// Sample index of 16th step `step` (1/8 s each).
constexpr std::int32_t at_step(std::int32_t step) { return static_cast<std::int32_t>(std::int64_t{step} * FS / 8); }
// Sample index of tick `tick` (1/32 s, a quarter step).
constexpr std::int32_t at_tick(std::int32_t tick) { return static_cast<std::int32_t>(std::int64_t{tick} * FS / 32); }
constexpr std::int32_t ms(std::int32_t m) { return m * FS / 1000; }

// Phase increment (a turn is 2^32) of MIDI key `key` (69 = A4 = 440 Hz).
std::uint32_t key_inc(std::int32_t key) {
    constexpr std::int64_t A4 = 171409126;  // 440 / 11025 * 2^32
    constexpr std::int64_t SEMITONE[12] = {65536, 69433, 73562, 77936,  82570,  87480,
                                           92682, 98193, 104032, 110218, 116772, 123715};  // 2^(i/12), Q16
    const std::int32_t n = key - 69;
    const std::int32_t octave = (n >= 0 ? n : n - 11) / 12;
    const std::int64_t inc = (A4 * SEMITONE[wrap(n, 12)]) >> 16;
    return static_cast<std::uint32_t>(octave >= 0 ? inc << octave : inc >> -octave);
}

// Phase increment of a frequency in Hz with 16 fractional bits.
std::uint32_t hz_inc(std::int64_t hz16) { return static_cast<std::uint32_t>((hz16 << 16) / FS); }

// Per-sample multiplier (Q32) of an exponential fall with time constant tau samples.
std::uint64_t falloff(std::int32_t tau) {
    return (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) / static_cast<std::uint64_t>(std::max(1, tau));
}

// Saw, -32768..32767, with polynomial band-limiting around the jump so that
// high notes do not fold back into the audible range.
std::int32_t saw(std::uint32_t phase, std::uint32_t inc) {
    std::int64_t v = static_cast<std::int32_t>(phase >> 16) - 32768;
    if (inc == 0) return static_cast<std::int32_t>(v);
    if (phase < inc) {
        const std::int64_t x = (std::int64_t{phase} << 15) / inc;  // 0..1 in Q15
        v -= 2 * x - ((x * x) >> 15) - 32768;
    } else if (phase > 0xffffffffu - inc) {
        const std::int64_t x = -(((std::int64_t{1} << 32) - phase) << 15) / inc;  // -1..0
        v -= ((x * x) >> 15) + 2 * x + 32768;
    }
    return static_cast<std::int32_t>(v);
}

// Pulse of the given width (a turn is 2^32) from two band-limited saws.
std::int32_t pulse(std::uint32_t phase, std::uint32_t inc, std::uint32_t width) {
    return (saw(phase, inc) - saw(phase + width, inc)) / 2;
}

std::int32_t triangle(std::uint32_t phase) {
    const std::int32_t p = static_cast<std::int32_t>(phase >> 16);  // 0..65535
    return p < 32768 ? p * 2 - 32768 : (65535 - p) * 2 - 32768;
}

// Chamberlin state-variable filter in Q15.
struct Svf {
    std::int32_t low = 0, band = 0, high = 0;
    void run(std::int32_t in, std::int32_t f, std::int32_t q) {
        low += static_cast<std::int32_t>((std::int64_t{f} * band) >> 15);
        high = in - low - static_cast<std::int32_t>((std::int64_t{q} * band) >> 15);
        band += static_cast<std::int32_t>((std::int64_t{f} * high) >> 15);
    }
};
// 2 sin(pi fc / fs) in Q15; kept below 2.2 kHz where the filter stays stable.
std::int32_t svf_f(std::int32_t hz) {
    hz = clamp(hz, 20, 2200);
    return 2 * isin_phase(static_cast<std::uint32_t>((std::int64_t{hz} << 32) / (2 * FS)));
}

struct Adsr {
    std::int32_t attack;   // samples to full level
    std::int32_t decay;    // time constant towards the sustain level, samples
    std::int64_t sustain;  // Q30
    std::int32_t release;  // time constant after the note ends, samples
};

// An envelope run sample by sample; six release time constants after the
// note's end it has fallen below 0.3 % and the note stops.
class Envelope {
public:
    Envelope(const Adsr& a, std::int32_t length) : a_(a), length_(length), dmul_(falloff(a.decay)), rmul_(falloff(a.release)) {}
    std::int32_t total() const { return length_ + a_.release * 6; }
    std::int64_t next(std::int32_t i) {
        if (i >= length_) {
            level_ = (level_ * static_cast<std::int64_t>(rmul_)) >> 32;
        } else if (i < a_.attack) {
            level_ = std::max(level_, ONE * (i + 1) / a_.attack);
        } else {
            level_ = a_.sustain + (((level_ - a_.sustain) * static_cast<std::int64_t>(dmul_)) >> 32);
        }
        return level_;
    }

private:
    Adsr a_;
    std::int32_t length_;
    std::uint64_t dmul_, rmul_;
    std::int64_t level_ = 0;
};

enum class Inst : std::uint8_t { Kick, Boom, Snare, Hat, OpenHat, Crash, Riser, Bass, Lead, Pad, Arp, Blip };

struct Note {
    std::int32_t start, length;  // samples
    Inst inst;
    std::int32_t key;  // MIDI key where pitched
    std::int32_t vel;  // 0..127
};

struct Buses {
    std::vector<std::int32_t> dry, echo, room;
};

// Adds a sample to a bus if it lies inside the song.
void put(std::vector<std::int32_t>& bus, std::int32_t at, std::int64_t v) {
    if (at >= 0 && static_cast<std::size_t>(at) < bus.size()) bus[static_cast<std::size_t>(at)] += static_cast<std::int32_t>(v);
}

// A pitched drum: a sine swept from fromHz towards toHz, and a burst of
// noise at the start.
void drum_tone(const Note& n, Buses& b, std::int32_t fromHz, std::int32_t toHz, std::int32_t sweepTau,
               std::int32_t decayTau, std::int32_t noiseMs, std::int32_t gain, bool room) {
    Envelope env({ms(1), decayTau, 0, ms(25)}, n.length);
    Rng rng{static_cast<std::uint64_t>(n.start) * 31 + 7};
    std::uint32_t phase = 0;
    std::int64_t sweep = ONE;
    const std::uint64_t sweepMul = falloff(sweepTau);
    const std::int32_t noiseLen = ms(noiseMs);
    Svf lp;
    const std::int32_t total = env.total();
    for (std::int32_t i = 0; i < total; ++i) {
        const std::int64_t hz16 = (std::int64_t{toHz} << 16) + (((std::int64_t{fromHz - toHz} << 16) * sweep) >> 30);
        sweep = (sweep * static_cast<std::int64_t>(sweepMul)) >> 32;
        std::int64_t s = isin_phase(phase);
        phase += hz_inc(hz16);
        if (i < noiseLen) {
            lp.run(static_cast<std::int32_t>(rng.next() >> 17) - 16384, svf_f(1500), 40000);
            s += std::int64_t{lp.low} * (noiseLen - i) / noiseLen;
        }
        const std::int64_t v = ((s * env.next(i)) >> 30) * gain / 256 * n.vel / 127;
        put(b.dry, n.start + i, v);
        if (room) put(b.room, n.start + i, v / 3);
    }
}

// Filtered noise: band or high pass, with its own decay.
void noise_hit(const Note& n, Buses& b, std::int32_t hz, std::int32_t q, bool highPass, std::int32_t decayTau,
               std::int32_t gain, std::int32_t roomShare) {
    Envelope env({ms(1), decayTau, 0, ms(20)}, n.length);
    Rng rng{static_cast<std::uint64_t>(n.start) * 131 + static_cast<std::uint64_t>(n.inst) * 17 + 3};
    Svf f;
    const std::int32_t coeff = svf_f(hz);
    const std::int32_t total = env.total();
    for (std::int32_t i = 0; i < total; ++i) {
        f.run(static_cast<std::int32_t>(rng.next() >> 16) - 32768, coeff, q);
        const std::int64_t s = highPass ? f.high : f.band;
        const std::int64_t v = ((s * env.next(i)) >> 30) * gain / 256 * n.vel / 127;
        put(b.dry, n.start + i, v);
        if (roomShare) put(b.room, n.start + i, v * roomShare / 256);
    }
}

void snare(const Note& n, Buses& b) {
    drum_tone(n, b, 240, 180, ms(20), ms(45), 0, 150, false);
    noise_hit(n, b, 1700, 30000, false, ms(110), 360, 60);
}

// Noise that rises in pitch and loudness over the note.
void riser(const Note& n, Buses& b) {
    Rng rng{static_cast<std::uint64_t>(n.start) + 99};
    Svf f;
    const std::int32_t fade = ms(15);
    for (std::int32_t i = 0; i < n.length + fade; ++i) {
        const std::int64_t t = std::min<std::int64_t>(i, n.length) * 1024 / n.length;  // 0..1024
        f.run(static_cast<std::int32_t>(rng.next() >> 16) - 32768, svf_f(static_cast<std::int32_t>(250 + t * 1700 / 1024)),
              16000);
        std::int64_t amp = t * t / 1024;  // 0..1024
        if (i >= n.length) amp = amp * (n.length + fade - i) / fade;
        const std::int64_t v = std::int64_t{f.band} * amp / 1024 * n.vel / 127 / 2;
        put(b.dry, n.start + i, v);
        put(b.room, n.start + i, v / 2);
    }
}

void bass(const Note& n, Buses& b) {
    Envelope env({ms(4), ms(220), ONE * 6 / 10, ms(40)}, n.length);
    const std::uint32_t inc = key_inc(n.key);
    const std::uint32_t subInc = key_inc(n.key - 12);
    std::uint32_t p1 = 0, p2 = 0;
    Svf f;
    std::int64_t cut = ONE;
    const std::uint64_t cutMul = falloff(ms(90));
    const std::int32_t total = env.total();
    for (std::int32_t i = 0; i < total; ++i) {
        const std::int32_t s = saw(p1, inc) / 2 + pulse(p2, subInc, 0x80000000u) / 2;
        p1 += inc;
        p2 += subInc;
        const std::int32_t hz = 160 + static_cast<std::int32_t>((cut * (600 + n.vel * 6)) >> 30);
        cut = (cut * static_cast<std::int64_t>(cutMul)) >> 32;
        f.run(s, svf_f(hz), 15000);
        const std::int64_t v = ((std::int64_t{f.low} * env.next(i)) >> 30) * n.vel / 127;
        put(b.dry, n.start + i, v * 200 / 256);
    }
}

void lead(const Note& n, Buses& b) {
    Envelope env({ms(6), ms(300), ONE / 2, ms(150)}, n.length);
    const std::uint32_t inc = key_inc(n.key);
    std::uint32_t phase = 0, lfo = static_cast<std::uint32_t>(n.start) * 7919u, vib = 0;
    const std::uint32_t lfoInc = hz_inc(std::int64_t{1} << 15);     // 0.5 Hz width sweep
    const std::uint32_t vibInc = hz_inc(std::int64_t{11} << 15);    // 5.5 Hz vibrato
    const std::int32_t vibDelay = ms(220);
    Svf f;
    const std::int32_t coeff = svf_f(2000);
    const std::int32_t total = env.total();
    for (std::int32_t i = 0; i < total; ++i) {
        // Vibrato of up to 1/64 of the frequency, fading in after the attack.
        const std::int64_t depth = i < vibDelay ? 0 : std::min<std::int64_t>(i - vibDelay, ms(300)) * 1024 / ms(300);
        const std::int64_t bend = (std::int64_t{isin_phase(vib)} * depth) >> 10;  // Q15
        const std::uint32_t cur = static_cast<std::uint32_t>(inc + ((std::int64_t{inc} * bend) >> 21));
        const std::uint32_t width = 0x40000000u + static_cast<std::uint32_t>((isin_phase(lfo) + 32768) * 16384);
        const std::int32_t s = pulse(phase, cur, width);
        phase += cur;
        lfo += lfoInc;
        vib += vibInc;
        f.run(s, coeff, 26000);
        const std::int64_t v = ((std::int64_t{f.low} * env.next(i)) >> 30) * n.vel / 127;
        put(b.echo, n.start + i, v * 150 / 256);
    }
}

void pad(const Note& n, Buses& b) {
    Envelope env({ms(700), ms(1200), ONE * 8 / 10, ms(900)}, n.length);
    const std::uint32_t inc = key_inc(n.key);
    // Three saws a few cents apart; their beating makes the pad move.
    const std::uint32_t incs[3] = {inc - inc / 300, inc, inc + inc / 260};
    std::uint32_t ph[3] = {static_cast<std::uint32_t>(n.key) * 0x1234567u, 0x55555555u, 0xaaaaaaaau};
    Svf f;
    const std::int32_t coeff = svf_f(1100);
    const std::int32_t total = env.total();
    for (std::int32_t i = 0; i < total; ++i) {
        std::int32_t s = 0;
        for (int k = 0; k < 3; ++k) {
            s += saw(ph[k], incs[k]) / 3;
            ph[k] += incs[k];
        }
        f.run(s, coeff, 30000);
        const std::int64_t v = ((std::int64_t{f.low} * env.next(i)) >> 30) * n.vel / 127;
        put(b.dry, n.start + i, v * 50 / 256);
        put(b.room, n.start + i, v * 70 / 256);
    }
}

void arp(const Note& n, Buses& b) {
    Envelope env({ms(2), ms(90), ONE / 8, ms(60)}, n.length);
    const std::uint32_t inc = key_inc(n.key);
    std::uint32_t phase = 0;
    Svf f;
    const std::int32_t coeff = svf_f(1900);
    const std::int32_t total = env.total();
    for (std::int32_t i = 0; i < total; ++i) {
        const std::int32_t s = pulse(phase, inc, 0x40000000u) / 2 + triangle(phase) / 2;
        phase += inc;
        f.run(s, coeff, 32000);
        const std::int64_t v = ((std::int64_t{f.low} * env.next(i)) >> 30) * n.vel / 127;
        put(b.echo, n.start + i, v * 110 / 256);
    }
}

// A short sine chirp that jumps up an octave: the sound of a picture flash.
void blip(const Note& n, Buses& b) {
    Envelope env({ms(2), ms(70), 0, ms(30)}, n.length);
    const std::uint32_t inc = key_inc(n.key);
    std::uint32_t phase = 0;
    const std::int32_t glide = ms(40);
    const std::int32_t total = env.total();
    for (std::int32_t i = 0; i < total; ++i) {
        const std::uint32_t cur = inc + static_cast<std::uint32_t>(std::int64_t{inc} * std::min(i, glide) / glide);
        const std::int64_t s = isin_phase(phase) / 2 + triangle(phase * 2) / 4;
        phase += cur;
        const std::int64_t v = ((s * env.next(i)) >> 30) * n.vel / 127;
        put(b.echo, n.start + i, v * 120 / 256);
    }
}

void render(const Note& n, Buses& b) {
    switch (n.inst) {
        case Inst::Kick: drum_tone(n, b, 150, 46, ms(28), ms(170), 4, 330, false); break;
        case Inst::Boom: drum_tone(n, b, 110, 34, ms(90), ms(700), 12, 250, true); break;
        case Inst::Snare: snare(n, b); break;
        case Inst::Hat: noise_hit(n, b, 2200, 20000, true, ms(16), 150, 0); break;
        case Inst::OpenHat: noise_hit(n, b, 2200, 20000, true, ms(110), 120, 30); break;
        case Inst::Crash: noise_hit(n, b, 1300, 24000, true, ms(520), 130, 90); break;
        case Inst::Riser: riser(n, b); break;
        case Inst::Bass: bass(n, b); break;
        case Inst::Lead: lead(n, b); break;
        case Inst::Pad: pad(n, b); break;
        case Inst::Arp: arp(n, b); break;
        case Inst::Blip: blip(n, b); break;
    }
}

// Echo in place: each sample gets the one `delay` earlier back at fb/256,
// so repeats keep fading.
void echo(std::vector<std::int32_t>& bus, std::int32_t delay, std::int32_t fb) {
    for (std::size_t i = static_cast<std::size_t>(delay); i < bus.size(); ++i)
        bus[i] += static_cast<std::int32_t>(std::int64_t{bus[i - static_cast<std::size_t>(delay)]} * fb / 256);
}

// A small room: four damped feedback combs in parallel, then two all-pass
// stages to thicken the echoes. Returns the wet signal.
std::vector<std::int32_t> room(const std::vector<std::int32_t>& in) {
    constexpr std::array<std::int32_t, 4> combLen = {279, 297, 319, 339};
    constexpr std::array<std::int32_t, 2> allLen = {139, 110};
    std::vector<std::int32_t> out(in.size(), 0);
    for (const std::int32_t len : combLen) {
        std::vector<std::int32_t> line(static_cast<std::size_t>(len), 0);
        std::int32_t damp = 0;
        std::size_t pos = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const std::int32_t y = line[pos];
            damp = (y * 3 + damp) / 4;  // high frequencies die sooner
            line[pos] = in[i] / 4 + static_cast<std::int32_t>(std::int64_t{damp} * 210 / 256);
            out[i] += y;
            if (++pos == line.size()) pos = 0;
        }
    }
    for (const std::int32_t len : allLen) {
        std::vector<std::int32_t> line(static_cast<std::size_t>(len), 0);
        std::size_t pos = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::int32_t buffered = line[pos];
            const std::int32_t x = out[i];
            out[i] = buffered - x / 2;
            line[pos] = x + buffered / 2;
            if (++pos == line.size()) pos = 0;
        }
    }
    return out;
}

// The score: chords, melodies and the patterns that place them.

struct Chord {
    std::int32_t root;  // bass key
    std::array<std::int32_t, 4> tones;
};
constexpr Chord AM = {45, {57, 60, 64, 69}};
constexpr Chord F = {41, {57, 60, 65, 69}};
constexpr Chord C = {48, {55, 60, 64, 67}};
constexpr Chord G = {43, {55, 59, 62, 67}};
constexpr Chord DM = {50, {57, 62, 65, 69}};
constexpr Chord E = {40, {56, 59, 64, 68}};
constexpr Chord EM = {40, {55, 59, 64, 67}};
constexpr Chord FMAJ7 = {41, {57, 60, 64, 65}};
constexpr Chord G6 = {43, {55, 59, 62, 64}};

constexpr std::array<Chord, 4> MAIN = {AM, F, C, G};
constexpr std::array<Chord, 4> DARK = {DM, AM, E, AM};
constexpr std::array<Chord, 4> FLIGHT = {FMAJ7, G6, EM, AM};

struct Melody {
    std::int32_t step, length, key;
};
// Eight bars over the main progression (twice through it), in steps within
// each bar: a statement, then the same shape an octave-ish higher.
constexpr Melody THEME[8][8] = {
    {{0, 2, 69}, {2, 2, 72}, {4, 4, 76}, {8, 2, 74}, {10, 2, 72}, {12, 2, 71}, {14, 2, 72}, {0, 0, 0}},
    {{0, 6, 69}, {6, 2, 72}, {8, 4, 77}, {12, 2, 76}, {14, 2, 72}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {{0, 4, 67}, {4, 4, 76}, {8, 4, 79}, {12, 2, 76}, {14, 2, 74}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {{0, 6, 74}, {6, 2, 71}, {8, 4, 67}, {12, 2, 71}, {14, 2, 74}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {{0, 2, 76}, {2, 2, 81}, {4, 4, 84}, {8, 2, 83}, {10, 2, 81}, {12, 2, 79}, {14, 2, 76}, {0, 0, 0}},
    {{0, 4, 77}, {4, 4, 81}, {8, 6, 84}, {14, 2, 81}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {{0, 4, 79}, {4, 2, 76}, {6, 2, 79}, {8, 4, 84}, {12, 2, 83}, {14, 2, 79}, {0, 0, 0}, {0, 0, 0}},
    {{0, 4, 83}, {4, 4, 86}, {8, 4, 83}, {12, 2, 81}, {14, 2, 79}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
};
// A slow line for the flight over fire, one bar per chord of FLIGHT.
constexpr Melody SOARING[4][3] = {
    {{0, 8, 76}, {8, 8, 72}, {0, 0, 0}},
    {{0, 12, 74}, {12, 4, 71}, {0, 0, 0}},
    {{0, 8, 71}, {8, 4, 67}, {12, 4, 71}},
    {{0, 16, 69}, {0, 0, 0}, {0, 0, 0}},
};

class Score {
public:
    std::vector<Note> notes;

    void note(std::int32_t step, std::int32_t steps, Inst inst, std::int32_t key, std::int32_t vel) {
        const std::int32_t start = at_step(step);
        notes.push_back({start, std::max(1, at_step(step + steps) - start), inst, key, vel});
    }
    void tick_note(std::int32_t tick, std::int32_t ticks, Inst inst, std::int32_t key, std::int32_t vel) {
        const std::int32_t start = at_tick(tick);
        notes.push_back({start, std::max(1, at_tick(tick + ticks) - start), inst, key, vel});
    }
    void hit(std::int32_t step, Inst inst, std::int32_t vel) {
        const std::int32_t len = inst == Inst::Crash ? 24 : inst == Inst::Boom ? 16 : 2;
        note(step, len, inst, 0, vel);
    }

    // Drums for `bars` bars from `step`. style: 0 four to the floor, 1
    // broken beat, 2 half time, 3 sparse (flight).
    void drums(std::int32_t step, std::int32_t bars, int style, bool sixteenths) {
        for (std::int32_t bar = 0; bar < bars; ++bar) {
            const std::int32_t s = step + bar * 16;
            const bool last = bar == bars - 1;
            for (std::int32_t k = 0; k < 16; ++k) {
                bool kick = false, snareHit = false;
                switch (style) {
                    case 0: kick = k % 4 == 0; snareHit = k == 4 || k == 12; break;
                    case 1: kick = k == 0 || k == 6 || k == 10; snareHit = k == 4 || k == 12 || (k == 15 && bar % 2); break;
                    case 2: kick = k == 0 || k == 10; snareHit = k == 8; break;
                    default: kick = k == 0 || (k == 8 && bar % 2); break;
                }
                if (kick) hit(s + k, Inst::Kick, k == 0 ? 127 : 112);
                if (snareHit) hit(s + k, Inst::Snare, 110);
                if (style != 3 && k % 4 == 2) hit(s + k, k == 14 && bar % 4 == 3 ? Inst::OpenHat : Inst::Hat, 100);
                else if (sixteenths && k % 2 == 1) hit(s + k, Inst::Hat, style == 3 ? 40 : 62);
                // A fill to close every fourth bar and the last one.
                if ((last || bar % 4 == 3) && style != 3 && k >= 13) hit(s + k, Inst::Snare, 70 + (k - 13) * 15);
            }
        }
    }

    void bassline(std::int32_t step, std::int32_t bars, const std::array<Chord, 4>& prog, int style) {
        // Offsets in 8th notes: root, octave and fifth patterns.
        constexpr std::int32_t PATTERNS[3][8] = {{0, 0, 12, 0, 0, 12, 0, 7}, {0, 12, 0, 12, 7, 12, 0, 10},
                                                 {0, 0, 0, 0, 0, 0, 12, 0}};
        for (std::int32_t bar = 0; bar < bars; ++bar) {
            const Chord& c = prog[static_cast<std::size_t>(bar % 4)];
            for (std::int32_t e = 0; e < 8; ++e) {
                const std::int32_t key = c.root + PATTERNS[style][e];
                note(step + bar * 16 + e * 2, e % 2 ? 1 : 2, Inst::Bass, key < 38 ? key + 12 : key, e % 2 ? 96 : 122);
            }
        }
    }

    void pads(std::int32_t step, std::int32_t bars, const std::array<Chord, 4>& prog, std::int32_t vel) {
        for (std::int32_t bar = 0; bar < bars; ++bar)
            for (const std::int32_t key : prog[static_cast<std::size_t>(bar % 4)].tones)
                note(step + bar * 16, 16, Inst::Pad, key, vel);
    }

    void arps(std::int32_t step, std::int32_t bars, const std::array<Chord, 4>& prog, std::int32_t vel, int every) {
        constexpr std::int32_t ORDER[16] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 3, 2, 1, 2, 3, 2};
        for (std::int32_t bar = 0; bar < bars; ++bar) {
            const Chord& c = prog[static_cast<std::size_t>(bar % 4)];
            for (std::int32_t k = 0; k < 16; k += every) {
                const std::int32_t up = (k / 8) % 2 ? 24 : 12;
                note(step + bar * 16 + k, every, Inst::Arp, c.tones[static_cast<std::size_t>(ORDER[k])] + up,
                     vel - (k % 4 ? 20 : 0));
            }
        }
    }

    void theme(std::int32_t step, std::int32_t bars, std::int32_t firstBar, std::int32_t transpose, std::int32_t vel) {
        for (std::int32_t bar = 0; bar < bars; ++bar)
            for (const Melody& m : THEME[(firstBar + bar) % 8])
                if (m.length) note(step + bar * 16 + m.step, m.length, Inst::Lead, m.key + transpose, vel);
    }
};

// The score, section by section; steps are 1/8 s, so step = seconds * 8.
Score compose() {
    Score s;
    // 0-15 s: the countdown. A deep hit for each number (0, 5, 10 s), a
    // clock ticking, and a drone that grows a voice each time.
    for (std::int32_t k = 0; k < 3; ++k) {
        const std::int32_t at = k * 40;
        s.hit(at, Inst::Boom, 127);
        s.note(at, 40, Inst::Pad, 45, 127);
        s.note(at, 40, Inst::Pad, 52, 120);
        s.note(at, 40, Inst::Pad, 57, 110);
        if (k >= 1) s.note(at, 40, Inst::Pad, 60, 110);
        if (k >= 2) s.note(at, 40, Inst::Pad, 64, 110);
        s.note(at, 38, Inst::Bass, 33, 80 + k * 15);
        for (std::int32_t t = 4; t < 40; t += 4) s.hit(at + t, Inst::Hat, 80 + k * 20);
        for (std::int32_t t = 0; t < 40 && k >= 1; t += 4) s.note(at + t, 2, Inst::Arp, 81 + (t / 4) % 3 * 2 + k * 2, 40 + k * 15);
    }
    s.note(104, 16, Inst::Riser, 0, 110);
    // 15-24 s: the title. A crash on the chord, the progression with a
    // running arpeggio, drums and bass joining at 19 s.
    s.hit(120, Inst::Crash, 127);
    s.hit(120, Inst::Boom, 110);
    s.pads(120, 4, MAIN, 127);
    s.arps(120, 4, MAIN, 95, 1);
    s.drums(152, 2, 2, false);
    s.bassline(152, 2, {C, G, C, G}, 2);
    s.note(184, 8, Inst::Pad, 56, 90);  // the dominant, leading into the credits
    s.note(184, 8, Inst::Pad, 59, 90);
    s.note(184, 8, Inst::Pad, 64, 90);
    s.note(184, 8, Inst::Bass, 40, 110);
    // 24-25 s: a snare roll that gets faster and louder.
    for (std::int32_t t = 0; t < 4; ++t) s.tick_note(192 * 4 + t * 4, 1, Inst::Snare, 0, 60 + t * 8);
    for (std::int32_t t = 0; t < 8; ++t) s.tick_note(196 * 4 + t * 2, 1, Inst::Snare, 0, 90 + t * 4);

    // 25-45 s: the credits. Full groove over the main progression; a crash
    // as each card fades in and blips on its flashes.
    s.drums(200, 10, 0, false);
    s.bassline(200, 10, MAIN, 0);
    s.pads(200, 10, MAIN, 80);
    for (std::int32_t card = 0; card < 4; ++card) {
        const std::int32_t at = 200 + card * 40;
        s.hit(at, Inst::Crash, 110);
        constexpr std::int32_t FLASH[5] = {16, 20, 24, 26, 28};
        for (int f = 0; f < 5; ++f) s.note(at + FLASH[f], 1, Inst::Blip, 81 + f * 2 - card, 96);
    }
    s.arps(280, 6, {C, G, AM, F}, 50, 2);

    // 45-71 s: the end scroller and the rotozoom. The theme on the lead.
    s.hit(360, Inst::Crash, 127);
    s.drums(360, 13, 0, true);
    s.bassline(360, 13, MAIN, 0);
    s.pads(360, 13, MAIN, 70);
    s.theme(360, 8, 0, 0, 110);
    s.theme(488, 5, 4, -12, 100);
    s.arps(488, 5, MAIN, 60, 2);

    // 71-95 s: the particles. Broken beat, busy bass, arpeggios, the theme
    // an octave up with its echo.
    s.hit(568, Inst::Crash, 127);
    s.hit(568, Inst::Boom, 100);
    s.drums(568, 12, 1, true);
    s.bassline(568, 12, MAIN, 1);
    s.pads(568, 12, MAIN, 60);
    s.arps(568, 12, MAIN, 70, 1);
    s.theme(632, 8, 0, 12, 80);
    // 95-97 s: a breath: pads and a riser.
    s.pads(760, 1, {AM, AM, AM, AM}, 90);
    s.note(760, 16, Inst::Riser, 0, 100);
    // 97-120 s: scrollers and ripples. Back to four to the floor.
    s.hit(776, Inst::Crash, 127);
    s.drums(776, 11, 0, true);
    s.bassline(776, 11, MAIN, 1);
    s.pads(776, 11, MAIN, 70);
    s.theme(776, 8, 0, 0, 110);
    s.arps(904, 3, MAIN, 60, 2);
    s.theme(904, 3, 4, 0, 100);
    s.hit(952, Inst::Crash, 100);
    // 120-135 s: the subtraction. Darker chords, half time.
    s.hit(960, Inst::Boom, 120);
    s.drums(960, 7, 2, true);
    s.bassline(960, 7, DARK, 2);
    s.pads(960, 7, DARK, 90);
    s.arps(992, 5, DARK, 45, 2);
    s.note(1064, 16, Inst::Riser, 0, 120);
    // 135-155 s: the flight over fire. Wide pads, a rolling arpeggio, a
    // slow melody, sparse kicks.
    s.hit(1080, Inst::Crash, 127);
    s.hit(1080, Inst::Boom, 120);
    s.pads(1080, 10, FLIGHT, 120);
    s.arps(1080, 10, FLIGHT, 85, 1);
    s.drums(1080, 10, 3, true);
    for (std::int32_t bar = 0; bar < 10; ++bar) {
        s.note(1080 + bar * 16, 16, Inst::Bass, FLIGHT[static_cast<std::size_t>(bar % 4)].root, 90);
        if (bar >= 2)
            for (const Melody& m : SOARING[bar % 4])
                if (m.length) s.note(1080 + bar * 16 + m.step, m.length, Inst::Lead, m.key + 12, 90);
    }
    // 155-178 s: the swarm again and the last scroller. Everything at once.
    s.hit(1240, Inst::Crash, 127);
    s.hit(1240, Inst::Boom, 110);
    s.drums(1240, 11, 0, true);
    s.bassline(1240, 11, MAIN, 1);
    s.pads(1240, 11, MAIN, 80);
    s.arps(1240, 11, MAIN, 60, 1);
    s.theme(1240, 8, 0, 12, 90);
    s.theme(1368, 3, 4, 0, 110);
    for (std::int32_t t = 0; t < 16; ++t) s.tick_note(1416 * 4 + t * 2, 1, Inst::Snare, 0, 60 + t * 4);
    // 178-180 s: the white flash lifts the music through F and G; at 180 s
    // the last picture lands on A minor, the theme's last phrase falls to
    // the tonic, and everything rings out under the fade that reaches
    // silence at 184.5 s (make_music), just before the show ends.
    s.hit(1424, Inst::Crash, 127);
    s.hit(1424, Inst::Boom, 120);
    for (const std::int32_t key : FMAJ7.tones) s.note(1424, 8, Inst::Pad, key, 120);
    for (const std::int32_t key : G6.tones) s.note(1432, 8, Inst::Pad, key, 124);
    s.note(1424, 8, Inst::Bass, FMAJ7.root, 120);
    s.note(1432, 8, Inst::Bass, G6.root, 124);
    for (std::int32_t k = 0; k < 8; k += 2) s.hit(1424 + k, Inst::Kick, 120);
    for (std::int32_t k = 0; k < 16; ++k) {
        const Chord& c = k < 8 ? FMAJ7 : G6;  // rising through both chords
        s.note(1424 + k, 1, Inst::Arp, c.tones[static_cast<std::size_t>(k % 4)] + 12 + k / 4 * 2, 70 + k * 3);
    }
    for (std::int32_t t = 0; t < 16; ++t) s.tick_note(1432 * 4 + t * 2, 1, Inst::Snare, 0, 60 + t * 4);
    // 180 s: the cadence lands.
    s.hit(1440, Inst::Crash, 120);
    s.hit(1440, Inst::Boom, 127);
    s.hit(1440, Inst::Kick, 127);
    for (const std::int32_t key : {45, 57, 60, 64, 69, 76}) s.note(1440, 28, Inst::Pad, key, 127);
    s.note(1440, 16, Inst::Bass, 45, 124);
    constexpr Melody LAST_PHRASE[] = {{0, 4, 76}, {4, 2, 74}, {6, 2, 72}, {8, 4, 71}, {12, 16, 69}};
    for (const Melody& m : LAST_PHRASE) s.note(1440 + m.step, m.length, Inst::Lead, m.key + 12, 100);
    for (std::int32_t k = 0; k < 8; ++k) s.note(1440 + k * 2, 2, Inst::Arp, AM.tones[3 - k % 4] + 24, 90 - k * 8);
    return s;
}


// The output stage works on samples where one step of the 8-bit file is
// OUT_ONE.
constexpr std::int64_t OUT_ONE = 1024;
// The mix's level into the output stage, in 1/256 of a step per mix unit:
// it sets the loudness, the limiter the peaks.
constexpr std::int64_t MIX_GAIN = 800;
// The limiter's ceiling: 85 of 128 steps, -3.6 dB below full scale, which
// leaves room for the overshoot between the held samples and for an
// encoder's.
constexpr std::int64_t CEILING = 85 * OUT_ONE;

// Integer division rounding toward minus infinity.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Eighth-order Butterworth low pass at 4 kHz (four biquads, coefficients in
// Q30 from the bilinear transform): flat to 3.5 kHz, 19 dB down at 4.5 kHz
// and over 60 dB from 5 kHz up.
struct LowPass {
    static constexpr std::int64_t C[4][5] = {
        {564562696, 1129125393, 564562696, 451950116, 732558846},
        {436439702, 872879403, 436439702, 349383647, 322633336},
        {371851385, 743702771, 371851385, 297678677, 115985040},
        {344277791, 688555582, 344277791, 275605152, 27764189},
    };
    // A first-order low pass at 1.5 kHz before it tilts the upper band down.
    static constexpr std::int64_t TILT = 37663;  // 1 - exp(-2 pi 1500 / 11025), Q16
    std::int64_t x1[4] = {}, x2[4] = {}, y1[4] = {}, y2[4] = {};
    std::int64_t tilt = 0;
    std::int64_t run(std::int64_t x) {
        tilt += (x - tilt) * TILT / 65536;
        x = tilt;
        for (int k = 0; k < 4; ++k) {
            const std::int64_t* c = C[k];
            const std::int64_t y = (c[0] * x + c[1] * x1[k] + c[2] * x2[k] - c[3] * y1[k] - c[4] * y2[k]) >> 30;
            x2[k] = x1[k];
            x1[k] = x;
            y2[k] = y1[k];
            y1[k] = y;
            x = y;
        }
        return x;
    }
};

// The level of each stretch of the show, in 1/256 (256 as written), ramped
// over 50 ms at each change so that no step clicks: the flight over fire
// (135-155 s), pads and a slow line over sparse kicks, carries the show
// there and is lifted to stand with the louder stretches around it.
std::int64_t section_gain(std::int32_t i) {
    struct Level {
        std::int32_t from;  // sample
        std::int64_t gain;
    };
    static const Level LEVELS[] = {{0, 256}, {at_step(1080), 300}, {at_step(1240), 256}};
    std::int64_t g = LEVELS[0].gain;
    const std::int32_t ramp = ms(50);
    for (const Level& l : LEVELS) {
        if (i < l.from) break;
        g = i >= l.from + ramp ? l.gain : g + (l.gain - g) * (i - l.from) / ramp;
    }
    return g;
}

// A look-ahead peak limiter: the gain that keeps each sample under the
// ceiling, taken as the smallest over the next 5 ms, recovering over about
// 80 ms, then averaged over 5 ms, so that it has come down fully when the
// peak arrives and never steps. Gains in Q16.
void limit(std::vector<std::int64_t>& v, std::int64_t ceiling) {
    constexpr std::int64_t G1 = 65536;
    const std::size_t n = v.size();
    const std::size_t look = static_cast<std::size_t>(ms(5));
    const std::int64_t release = ms(80);
    std::vector<std::int64_t> need(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t mag = v[i] < 0 ? -v[i] : v[i];
        need[i] = mag > ceiling ? ceiling * G1 / mag : G1;
    }
    std::vector<std::int64_t> held(n);
    std::int64_t r = G1;
    for (std::size_t i = 0; i < n; ++i) {
        std::int64_t m = G1;
        for (std::size_t j = i; j < std::min(n, i + look + 1); ++j) m = std::min(m, need[j]);
        r = std::min(m, r + (G1 - r + release - 1) / release);
        held[i] = r;
    }
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += held[i];
        if (i > look) sum -= held[i - look - 1];
        const std::int64_t count = static_cast<std::int64_t>(std::min(i, look) + 1);
        const std::int64_t g = sum / count;
        v[i] = v[i] * g / G1;
    }
}

}  // namespace

std::vector<std::int8_t> make_music() {
    const Score score = compose();
    Buses b{std::vector<std::int32_t>(SOUND_LENGTH, 0), std::vector<std::int32_t>(SOUND_LENGTH, 0),
            std::vector<std::int32_t>(SOUND_LENGTH, 0)};
    for (const Note& n : score.notes) render(n, b);

    echo(b.echo, at_step(3), 90);
    const std::vector<std::int32_t> wet = room(b.room);

    // Mix, with a soft knee above `knee` so that the rare peaks do not set
    // the level of everything else, then low-pass it: each byte is played
    // four times, and what the music holds near the top of its band comes
    // back as images above 6 kHz.
    std::vector<std::int64_t> mix(SOUND_LENGTH);
    constexpr std::int64_t knee = 40000;
    LowPass lowPass;
    for (std::size_t i = 0; i < SOUND_LENGTH; ++i) {
        std::int64_t v = std::int64_t{b.dry[i]} + b.echo[i] + b.room[i] / 3 + wet[i] / 2;
        const std::int64_t mag = v < 0 ? -v : v;
        if (mag > knee) v = (v < 0 ? -1 : 1) * (knee + (mag - knee) / 3);
        mix[i] = lowPass.run(v * section_gain(static_cast<std::int32_t>(i)) / 256 * MIX_GAIN / 256);
    }
    limit(mix, CEILING);

    // Fade the ringing chord out along a square curve from 182.5 s to
    // silence at 184.5 s, before the show ends; the rest of the file, up to
    // the loop point, stays silent. Then 8 bits with a triangular dither, so
    // that the rounding leaves a steady hiss instead of a grit that follows
    // the music (digital silence stays silent).
    const std::int64_t fadeFrom = at_step(1460);  // 182.5 s
    const std::int64_t fadeTo = at_step(1476);    // 184.5 s
    std::vector<std::int8_t> out(SOUND_LENGTH);
    Rng dither{0x51b17u};
    for (std::size_t i = 0; i < SOUND_LENGTH; ++i) {
        std::int64_t v = mix[i];
        const std::int64_t at = static_cast<std::int64_t>(i);
        if (at >= fadeTo) v = 0;
        else if (at > fadeFrom) v = v * (fadeTo - at) * (fadeTo - at) / ((fadeTo - fadeFrom) * (fadeTo - fadeFrom));
        const std::int64_t tpdf = v == 0 ? 0 : std::int64_t{dither.next() >> 14} - std::int64_t{dither.next() >> 14};
        const std::int64_t q = floor_div(v * 256 + tpdf + OUT_ONE * 128, OUT_ONE * 256);
        out[i] = static_cast<std::int8_t>(clamp(static_cast<std::int32_t>(q), -127, 127));
    }
    return out;
}

}  // namespace gen
