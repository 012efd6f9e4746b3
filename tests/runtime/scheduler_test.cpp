// The timeline walk on small timelines whose effects record their calls.
#include "runtime/scheduler.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

constexpr std::int32_t SLOT_NONE = -1;

// Stands in for the slot table: every slot number but SLOT_NONE names a
// bitmap, which the records below only tell apart from null. Each lookup is
// logged, so that the order of the fetches shows.
Bitmap* const SOME_BITMAP = reinterpret_cast<Bitmap*>(alignof(std::max_align_t));
std::vector<std::int32_t> lookups;
Bitmap* fake_slots(std::int32_t slot) {
    lookups.push_back(slot);
    return slot == SLOT_NONE ? nullptr : SOME_BITMAP;
}

// Each entry's param is its name; init hands it through as the state.
const char* name_of(EffectState s) { return s ? &s.as<char>() : "<0>"; }

EffectState rec_init(const void* param, Bitmap* a, Bitmap* b, std::int32_t d) {
    calls.push_back(std::string("init ") + (param ? static_cast<const char*>(param) : "<null>") +
                    (a ? " a" : "") + (b ? " b" : "") + " d=" + std::to_string(d));
    return param ? EffectState{param} : STATE_READY;
}
void rec_render(EffectState s, Bitmap* a, Bitmap* b, Bitmap* dst, std::int32_t e, std::int32_t d) {
    calls.push_back(std::string("render ") + (s == STATE_READY ? "<ready>" : name_of(s)) + (a ? " a" : "") +
                    (b ? " b" : "") + (dst ? " dst" : "") + " e=" + std::to_string(e) + " d=" + std::to_string(d));
}
void rec_deinit(EffectState s) { calls.push_back(std::string("deinit ") + (s == STATE_READY ? "<ready>" : name_of(s))); }

// An init that refuses until its third call.
int refusals = 0;
EffectState lazy_init(const void* param, Bitmap*, Bitmap*, std::int32_t) {
    calls.push_back("lazy init");
    return ++refusals < 3 ? EffectState{} : EffectState{param};
}

TrackEntry entry(const char* name, double start, double end, std::int32_t src1 = SLOT_NONE,
                 std::int32_t src2 = SLOT_NONE, std::int32_t dst = SLOT_NONE) {
    return {0, static_cast<std::int32_t>(start * 1e6), static_cast<std::int32_t>(end * 1e6),
            rec_init, rec_render, rec_deinit, src1, src2, dst, name, {}};
}
constexpr TrackEntry END{TRACK_END, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, {}};

class Scheduler : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    void TearDown() override { trackList = nullptr; }
    std::vector<std::string> walk(double seconds) {
        calls.clear();
        lookups.clear();
        walk_timeline(static_cast<std::int32_t>(seconds * 1e6), fake_slots);
        return calls;
    }
    using Calls = std::vector<std::string>;
};

TEST_F(Scheduler, InitOnFirstFrameRenderFromStartRetireThenInitNextOnSameFrame) {
    TrackEntry track[] = {entry("A", 0, 2), entry("B", 5, 6), END};  // a gap from 2 to 5 s
    Track list[] = {track, nullptr};
    trackList = list;

    EXPECT_EQ(walk(0), (Calls{"init A d=2000000", "render A e=0 d=2000000"}));
    EXPECT_EQ(walk(1.999), (Calls{"render A e=1999000 d=2000000"}));
    // Retired on the frame its end has come, without a render; the next entry
    // is initialised at once, seconds before its start.
    EXPECT_EQ(walk(2), (Calls{"deinit A", "init B d=1000000"}));
    EXPECT_EQ(list[0], &track[1]);
    EXPECT_EQ(walk(4.5), (Calls{}));
    EXPECT_EQ(walk(5.25), (Calls{"render B e=250000 d=1000000"}));
    EXPECT_EQ(walk(6), (Calls{"deinit B"}));
    EXPECT_EQ(list[0], &track[2]);
    EXPECT_EQ(walk(7), (Calls{}));
}

TEST_F(Scheduler, TracksRunInListOrderAndALateStartIsInitialisedOnTheFirstFrame) {
    TrackEntry first[] = {entry("A", 0, 10), END};
    TrackEntry late[] = {entry("L", 165, 1999), END};
    TrackEntry empty[] = {END};
    Track list[] = {first, empty, late, nullptr};
    trackList = list;
    EXPECT_EQ(walk(0), (Calls{"init A d=10000000", "render A e=0 d=10000000", "init L d=1834000000"}));
    EXPECT_EQ(walk(1), (Calls{"render A e=1000000 d=10000000"}));
    walk(10);
    EXPECT_EQ(walk(165), (Calls{"render L e=0 d=1834000000"}));
    // Never retired, however late the demo ends.
    EXPECT_EQ(walk(185), (Calls{"render L e=20000000 d=1834000000"}));
}

TEST_F(Scheduler, ASkipAcrossSeveralShortEntriesAdvancesOneEntryPerFrame) {
    TrackEntry track[] = {entry("A", 0, 27), entry("B", 27, 27.5), entry("C", 27.5, 28), entry("D", 28, 30), END};
    Track list[] = {track, nullptr};
    trackList = list;
    walk(26.9);
    // One second ahead: A retires; B, whose span has also passed, is
    // initialised and rendered once with elapsed past its duration.
    EXPECT_EQ(walk(27.9), (Calls{"deinit A", "init B d=500000", "render B e=900000 d=500000"}));
    EXPECT_EQ(walk(27.95), (Calls{"deinit B", "init C d=500000", "render C e=450000 d=500000"}));
    EXPECT_EQ(walk(28.0), (Calls{"deinit C", "init D d=2000000", "render D e=0 d=2000000"}));
    EXPECT_EQ(walk(28.1), (Calls{"render D e=100000 d=2000000"}));
}

TEST_F(Scheduler, SlotsResolveToBitmapsAndSlotNoneToNull) {
    TrackEntry track[] = {entry("A", 0, 1, 196, SLOT_NONE, 197), entry(nullptr, 1, 2), END};
    Track list[] = {track, nullptr};
    trackList = list;
    EXPECT_EQ(walk(0), (Calls{"init A a d=1000000", "render A a dst e=0 d=1000000"}));
    // init fetches src1 and src2, render src1, src2 and dst, in that order.
    EXPECT_EQ(lookups, (std::vector<std::int32_t>{196, SLOT_NONE, 196, SLOT_NONE, 197}));
    // All three slots SLOT_NONE and a null param.
    EXPECT_EQ(walk(1), (Calls{"deinit A", "init <null> d=1000000", "render <ready> e=0 d=1000000"}));
}

TEST_F(Scheduler, AnInitThatReturnsZeroIsCalledAgainAndRenderStillRuns) {
    TrackEntry track[] = {entry("Z", 0, 10), END};
    track[0].init = lazy_init;
    Track list[] = {track, nullptr};
    trackList = list;
    refusals = 0;
    EXPECT_EQ(walk(0), (Calls{"lazy init", "render <0> e=0 d=10000000"}));
    EXPECT_EQ(walk(1), (Calls{"lazy init", "render <0> e=1000000 d=10000000"}));
    EXPECT_EQ(walk(2), (Calls{"lazy init", "render Z e=2000000 d=10000000"}));
    EXPECT_EQ(walk(3), (Calls{"render Z e=3000000 d=10000000"}));
}

TEST_F(Scheduler, AnEntryDoesNotRenderBeforeItsPrepareTime) {
    TrackEntry track[] = {entry("P", 0, 10), END};
    track[0].prepareUs = 4000000;
    Track list[] = {track, nullptr};
    trackList = list;
    EXPECT_EQ(walk(1), (Calls{}));
    EXPECT_EQ(walk(4), (Calls{"init P d=10000000", "render P e=4000000 d=10000000"}));
}

TEST_F(Scheduler, NoTimelineDoesNothing) {
    trackList = nullptr;
    EXPECT_EQ(walk(3), (Calls{}));
}

}  // namespace
