// Simpleblur, Stripeblur and edgedet against plain per-field references, in
// place and out of place, their named rows and columns, and their checks.
#include "effects/compositing/blur.h"

#include "tests/support/effect_fixture.h"

namespace {

using namespace fx;
using Render = void (*)(EffectState, Bitmap*, Bitmap*, Bitmap*, std::int32_t, std::int32_t);
using Grid = std::vector<std::uint32_t>;

std::uint32_t at(const Grid& g, int w, int x, int y) { return g[std::size_t(y) * w + x]; }

// Simpleblur: the floor of the mean of the 2x2 block from (x-1, y) to (x, y+1),
// the missing column left of 0 counting as black; first and last rows black.
Grid ref_simpleblur(const Grid& s, int w, int h) {
    Grid d(s.size(), 0);
    // Stopping at h - 2 keeps the row below, y + 1, inside the picture. Rows 0 and h - 1 keep
    // their zeros, and with one or two rows the loop does not run, leaving the whole result black.
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 0; x < w; ++x) {
            std::array<int, 4> r;
            for (int k = 0; k < 4; ++k) {
                // The values are summed before the one division, so only the total is rounded
                // down: four ones give 1, where quartering each would give 0. Column 0 has two
                // values but is still divided by 4, so 40 + 40 gives 20.
                int sum = field(at(s, w, x, y), k) + field(at(s, w, x, y + 1), k);
                if (x > 0) sum += field(at(s, w, x - 1, y), k) + field(at(s, w, x - 1, y + 1), k);
                r[k] = sum / 4;
            }
            d[std::size_t(y) * w + x] = from_fields(r);
        }
    return d;
}

// One smear step per field: a quarter of the way from acc to the new value.
std::uint32_t smear(std::uint32_t acc, std::uint32_t v) {
    std::array<int, 4> r;
    // Rounding down makes a smear die out and keeps it short of its target. A lone 63 leaves 15,
    // 11, 8, 6, 4, 3, 2, 1, 0, and a long run of 63 settles at 60, since (180 + 63) / 4 is 60
    // again.
    for (int k = 0; k < 4; ++k) r[k] = (3 * field(acc, k) + field(v, k)) / 4;
    return from_fields(r);
}

// Stripeblur in place: row 0 forward only, inner rows backward then forward,
// the last row backward only.
Grid ref_stripeblur_in_place(Grid g, int w, int h) {
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = &g[std::size_t(y) * w];
        // Both passes work on the same row and start again from acc 0, so on inner rows the
        // forward pass smears what the backward pass has just stored. A picture of one row gets
        // neither pass and stays as it is.
        if (y > 0) {
            std::uint32_t acc = 0;
            for (int x = w - 1; x >= 0; --x) row[x] = acc = smear(acc, row[x]);
        }
        if (y < h - 1) {
            std::uint32_t acc = 0;
            for (int x = 0; x < w; ++x) row[x] = acc = smear(acc, row[x]);
        }
    }
    return g;
}

// edgedet: per field twice the drop from two places to the left, clamped to
// 0..63, with sat_sub18's borrow written out field by field.
Grid ref_edgedet(const Grid& s, int w, int h) {
    Grid d(s.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 1; x < w; ++x) {
            // Column 1 has nothing two places to its left and takes 0 for it, so no field can drop
            // there. It comes out black, like column 0, which the loop skips.
            const std::uint32_t p = x >= 2 ? at(s, w, x - 2, y) : 0, q = at(s, w, x, y);
            std::array<int, 4> r;
            int borrow = 0;
            for (int k = 0; k < 4; ++k) {
                // A field that goes negative takes one more from the field after it, so the order
                // of k matters. With drops of -30 and 30 in neighbouring fields the second becomes
                // 29 and yields 58, not 60.
                const int diff = field(p, k) - field(q, k) - borrow;
                borrow = diff < 0;
                r[k] = std::min(2 * std::max(diff, 0), 63);
            }
            d[std::size_t(y) * w + x] = from_fields(r);
        }
    return d;
}

TEST(Blur, SimpleblurAndEdgedetMatchTheirReferencesInPlaceAndOutOfPlace) {
    struct Member {
        Render render;
        Grid (*reference)(const Grid&, int, int);
    };
    std::mt19937 rng(42);
    for (const Member& m : {Member{simpleblur_render, ref_simpleblur}, Member{edgedet_render, ref_edgedet}}) {
        for (auto [w, h] : {std::pair{160, 128}, std::pair{600, 4}, std::pair{7, 3}}) {
            Pic s = make_pic(w, h, DEPTH_TRUE), d = make_pic(w, h, DEPTH_TRUE);
            fill_random(s.get(), rng);
            const Grid want = m.reference(words_of(s.get()), w, h);
            // The run into d comes first because the second run overwrites s. The reference reads
            // none of its own output, so an in-place render that picked up pixels it had already
            // written would differ from want.
            m.render(STATE_READY, s.get(), nullptr, d.get(), 0, 0);
            EXPECT_EQ(words_of(d.get()), want) << w;
            m.render(STATE_READY, s.get(), nullptr, s.get(), 0, 0);
            EXPECT_EQ(words_of(s.get()), want) << w;
        }
    }
}

TEST(Blur, SimpleblurUniformPictureAndSinglePixel) {
    Pic s = make_pic(160, 128, DEPTH_TRUE);
    fill(s.get(), rgb(40, 40, 40, 40));
    simpleblur_render(STATE_READY, s.get(), nullptr, s.get(), 0, 0);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 160; ++x) {
            const std::uint32_t want = y == 0 || y == 127 ? 0 : x == 0 ? rgb(20, 20, 20, 20) : rgb(40, 40, 40, 40);
            ASSERT_EQ(s->words()[y * 160 + x], want) << x << "," << y;
        }

    Pic p = make_pic(160, 128, DEPTH_TRUE), d = make_pic(160, 128, DEPTH_TRUE);
    p->words()[50 * 160 + 70] = rgb(63, 0, 0);
    simpleblur_render(STATE_READY, p.get(), nullptr, d.get(), 0, 0);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 160; ++x) {
            // Output (x, y) averages columns x - 1 and x of rows y and y + 1, so the pixel at (70,
            // 50) reaches columns 70 and 71 of rows 49 and 50, with 63 / 4 = 15 in each.
            const bool lit = (y == 49 || y == 50) && (x == 70 || x == 71);
            ASSERT_EQ(d->words()[y * 160 + x], lit ? rgb(15, 0, 0) : 0u) << x << "," << y;
        }
}

TEST(Blur, SimpleblurOfOneRowClearsIt) {
    Pic s = make_pic(5, 1, DEPTH_TRUE);
    fill(s.get(), rgb(9, 9, 9));
    simpleblur_render(STATE_READY, s.get(), nullptr, s.get(), 0, 0);
    EXPECT_EQ(words_of(s.get()), Grid(5, 0));
}

TEST(Blur, StripeblurInPlaceMatchesItsReference) {
    std::mt19937 rng(3);
    for (auto [w, h] : {std::pair{160, 128}, std::pair{9, 2}}) {
        Pic s = make_pic(w, h, DEPTH_TRUE);
        fill_random(s.get(), rng);
        const Grid want = ref_stripeblur_in_place(words_of(s.get()), w, h);
        stripeblur_render(STATE_READY, s.get(), nullptr, s.get(), 0, 0);
        EXPECT_EQ(words_of(s.get()), want) << w;
    }
}

TEST(Blur, StripeblurIntoAnotherBitmapSmearsRowsAndReworksDstsLastRow) {
    Pic s = make_pic(12, 3, DEPTH_TRUE), d = make_pic(12, 3, DEPTH_TRUE);
    s->words()[12] = rgb(63, 0, 0);  // row 1, column 0
    fill(d.get(), rgb(0, 0, 0));
    d->words()[2 * 12 + 11] = rgb(0, 0, 63);  // what dst's last row held
    stripeblur_render(STATE_READY, s.get(), nullptr, d.get(), 0, 0);
    // One 63 smeared from acc 0. Row 1 is expected to hold src's pixel after a forward pass alone;
    // in place the backward pass would come first and leave 3, 2, 1, 0. The last row is expected
    // to show dst's own old 63 smeared leftwards, with nothing taken from src.
    const int reds[12] = {15, 11, 8, 6, 4, 3, 2, 1, 0, 0, 0, 0};
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(d->words()[x], 0u) << x;
        EXPECT_EQ(d->words()[12 + x], rgb(reds[x], 0, 0)) << x;
        EXPECT_EQ(d->words()[24 + x], rgb(0, 0, reds[11 - x])) << x;
    }
}

TEST(Blur, EdgedetFallingStepsAndRisingSteps) {
    struct Case {
        int before, after, want;
    };
    for (const Case c : {Case{40, 10, 60}, Case{10, 40, 0}, Case{40, 0, 63}}) {
        Pic s = make_pic(10, 1, DEPTH_TRUE);
        for (int x = 0; x < 10; ++x) {
            const int v = x < 4 ? c.before : c.after;
            s->words()[x] = rgb(v, v, v);
        }
        edgedet_render(STATE_READY, s.get(), nullptr, s.get(), 0, 0);
        for (int x = 0; x < 10; ++x) {
            // Columns 4 and 5 lie past the step while the pixel two to their left is still before
            // it, giving 2 * (40 - 10) = 60, or 80 clamped to 63. In place, column 6 must still be
            // compared with the old column 4: against the new 60 it would light up.
            const int v = x == 4 || x == 5 ? c.want : 0;
            EXPECT_EQ(s->words()[x], rgb(v, v, v)) << c.before << ">" << c.after << " at " << x;
        }
    }
}

TEST(Blur, ChecksWidthThenDepthThenDestinationRows) {
    struct Member {
        Render render;
        const char* size;
        const char* depth;
    };
    const Member members[] = {
        {simpleblur_render, "Simpleblur wrong bitmapsize", "simpleblur, wrong depth!"},
        {stripeblur_render, "Stripeblur wrong bitmapsize", "stripeblur, wrong depth!"},
        {edgedet_render, "edgedet wrong bitmapsize", "edgedet, wrong depth!"},
    };
    struct Case {
        std::int32_t ws, hs, ds, wd, hd, dd;
        bool sizeFault;
    };
    // The table pins the order in which the checks answer. A wrong width wins over a wrong depth,
    // and in the last case a wrong depth wins over a destination that is too short. Width and row
    // faults share the size message.
    const Case cases[] = {
        {160, 128, 18, 128, 128, 18, true},
        {160, 128, 8, 128, 128, 18, true},  // width before depth
        {160, 128, 8, 160, 128, 18, false},
        {160, 128, 18, 160, 128, 8, false},
        {160, 128, 18, 160, 64, 18, true},  // dst cannot hold src1's rows
        {160, 128, 18, 160, 64, 8, false},
    };
    for (const Member& m : members)
        for (const Case& c : cases) {
            Pic s = make_pic(c.ws, c.hs, c.ds), d = make_pic(c.wd, c.hd, c.dd);
            expect_fatal([&] { m.render(STATE_READY, s.get(), nullptr, d.get(), 0, 0); },
                         c.sizeFault ? m.size : m.depth, d.get());
        }
    // Simpleblur clears a first row, which a picture without rows lacks.
    Pic empty = make_pic(160, 0, DEPTH_TRUE);
    expect_fatal([&] { simpleblur_render(STATE_READY, empty.get(), nullptr, empty.get(), 0, 0); },
                 "Simpleblur wrong bitmapsize");
}

}  // namespace
