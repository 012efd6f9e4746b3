// The one line for a scale that does not fit the screen: when it is said,
// and that it names the sizes, what happens instead and the scale -fit takes.
#include "output/scale_note.h"

#include <gtest/gtest.h>

namespace {

TEST(ScaleNote, SaidOnlyWhenTheScaledPictureIsLargerThanTheScreen) {
    struct Case {
        VideoOptions options;
        std::int32_t width, height;
        const char* note;
    };
    const Case cases[] = {
        {{false, 3, false}, 1920, 1080,
         "-scale 3 needs 1920x1200 screen pixels, more than this 1920x1080 screen: the picture stays centred, its "
         "edges cut off (-fit would choose scale 2)"},
        {{true, 4, false}, 1920, 1080,
         "-scale 4 needs 2560x1600 screen pixels, more than this 1920x1080 screen: the window reaches past its edges "
         "(-fit would choose scale 2)"},
        {{false, 2, false}, 1280, 799,
         "-scale 2 needs 1280x800 screen pixels, more than this 1280x799 screen: the picture stays centred, its edges "
         "cut off (-fit would choose scale 1)"},
        {{false, 2, false}, 1280, 800, ""},    // exactly fits
        {{false, 5, false}, 3840, 2160, ""},   // 3200x2000
        {{false, 1, false}, 320, 200, ""},     // scale 1 has nothing smaller to offer
        {{false, 3, true}, 1920, 1080, ""},    // -fit chooses its own
        {{false, 3, false}, 0, 0, ""},         // the desktop's size unknown
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scale_note(c.options, c.width, c.height), c.note)
            << "scale " << c.options.scale << " on " << c.width << "x" << c.height;
    }
}

}  // namespace
