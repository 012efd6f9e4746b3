// Text pictures: a card of face, glow and decoration layers that becomes one
// indexed picture, and the words of each card and scroller.
//
// Palette layout of every text picture: 0 black (adds nothing on screen),
// 1-63 the glow around letters, 64-127 decoration, 128-191 the chrome face
// (or 128-255 eight rainbow faces of 16 shades), 192-255 the plain face.
#include "tools/assets/text_pictures.h"

#include <algorithm>
#include <vector>

#include "tools/assets/font.h"
#include "tools/assets/gen_math.h"
#include "tools/assets/palettes.h"

namespace gen {
namespace {

enum class Size { Text, Head, Big, Huge };
struct Dim {
    std::int32_t sx, sy, advance;
};
constexpr Dim dim(Size s) {
    switch (s) {
        case Size::Text: return {1, 2, 18};
        case Size::Head: return {2, 4, 34};
        case Size::Big: return {3, 6, 48};
        default: return {4, 8, 62};
    }
}

enum class Face { Chrome, Plain, Rainbow };

struct Line {
    Size size;
    std::string_view text;  // empty: a gap
};

class Card {
public:
    Card(std::int32_t w, std::int32_t h)
        : face_(make_field(w, h)), shadow_(make_field(w, h)), decor_(make_field(w, h)) {}

    std::int32_t width() const { return face_.width; }
    std::int32_t height() const { return face_.height; }

    // One line of text centred on cx with its top at y; the face colour runs
    // down the letters' height.
    void text(std::int32_t cx, std::int32_t y, std::string_view s, Size size, Face face, std::int32_t hue = 0) {
        const Dim d = dim(size);
        const std::int32_t h = GLYPH_H * d.sy;
        std::int32_t x = cx - text_width(s, d.sx) / 2;
        for (const char c : s) {
            for (std::int32_t gy = 0; gy < GLYPH_H; ++gy) {
                const std::uint8_t bits = glyph_row(c, gy);
                for (std::int32_t gx = 0; gx < GLYPH_W; ++gx) {
                    if (!(bits & (1 << (GLYPH_W - 1 - gx)))) continue;
                    for (std::int32_t py = 0; py < d.sy; ++py)
                        for (std::int32_t px = 0; px < d.sx; ++px) {
                            const std::int32_t row = gy * d.sy + py;
                            const std::int32_t pos = row * 63 / (h - 1);
                            std::int32_t idx;
                            switch (face) {
                                case Face::Chrome: idx = 128 + pos; break;
                                case Face::Plain: idx = 192 + pos; break;
                                default: idx = 128 + wrap(hue, 8) * 16 + pos * 15 / 63; break;
                            }
                            put(face_, x + gx * d.sx + px, y + row, idx);
                            // A shadow one font pixel down and right.
                            put(shadow_, x + gx * d.sx + px + d.sx, y + row + d.sy / 2 + 1, 1);
                        }
                }
            }
            x += (GLYPH_W + 1) * d.sx;
        }
    }

    // Rows that column() takes for the lines: their advances and gaps.
    static std::int32_t column_height(std::initializer_list<Line> lines, std::int32_t gap = 14) {
        std::int32_t h = 0;
        for (const Line& l : lines) h += l.text.empty() ? gap : dim(l.size).advance;
        return h;
    }

    // Lines one under the other from y; returns the y below the last.
    std::int32_t column(std::int32_t cx, std::int32_t y, std::initializer_list<Line> lines, Face face,
                        bool underlineHeads = false, std::int32_t gap = 14) {
        std::int32_t hue = 0;
        for (const Line& l : lines) {
            if (l.text.empty()) {
                y += gap;
                continue;
            }
            // Headings in the chosen face; body text plain unless rainbow.
            const Face f = face == Face::Chrome && l.size == Size::Text ? Face::Plain : face;
            text(cx, y, l.text, l.size, f, hue++);
            const Dim d = dim(l.size);
            if (underlineHeads && l.size != Size::Text) {
                const std::int32_t half = text_width(l.text, d.sx) / 2 + 6;
                rule(y + GLYPH_H * d.sy + 3, cx - half, cx + half, 40);
            }
            y += d.advance;
        }
        return y;
    }

    // A horizontal line of decoration, brightest in the middle.
    void rule(std::int32_t y, std::int32_t x0, std::int32_t x1, std::int32_t level) {
        const std::int32_t mid = (x0 + x1) / 2;
        const std::int32_t half = std::max(1, (x1 - x0) / 2);
        for (std::int32_t x = x0; x <= x1; ++x) {
            const std::int32_t d = x < mid ? mid - x : x - mid;
            decorate(x, y, level * (half * 3 - d * 2) / (half * 3));
        }
    }

    void decorate(std::int32_t x, std::int32_t y, std::int32_t level) {
        if (x < 0 || y < 0 || x >= width() || y >= height()) return;
        decor_.at(x, y) = std::max(decor_.at(x, y), clamp(level, 0, 63));
    }

    // Glow from the blurred letters; letters over shadow over glow or
    // decoration, whichever is stronger.
    Picture finish(const Palette& palette, std::int32_t glowRadius = 2) const {
        Field glow = make_field(width(), height());
        for (std::size_t i = 0; i < glow.v.size(); ++i) glow.v[i] = face_.v[i] ? 4096 : 0;
        blur_clamp(glow, glowRadius);
        blur_clamp(glow, glowRadius);
        Picture p = make_picture(width(), height());
        for (std::size_t i = 0; i < glow.v.size(); ++i) {
            if (face_.v[i]) {
                p.pixels[i] = static_cast<std::uint8_t>(face_.v[i]);
                continue;
            }
            // Square root spreads the faint outer glow over more entries.
            const std::int32_t g = static_cast<std::int32_t>(isqrt(static_cast<std::uint64_t>(glow.v[i]) * 4096)) * 63 / 4096;
            const std::int32_t dec = decor_.v[i];
            std::int32_t idx = 0;
            if (shadow_.v[i]) {
                idx = g / 4;
            } else if (dec > g) {
                idx = 64 + dec;
            } else {
                idx = g;
            }
            p.pixels[i] = static_cast<std::uint8_t>(idx);
        }
        p.palette = palette;
        return p;
    }

private:
    static void put(Field& f, std::int32_t x, std::int32_t y, std::int32_t v) {
        if (x >= 0 && y >= 0 && x < f.width && y < f.height) f.at(x, y) = v;
    }

    Field face_;    // palette index of letter pixels, 0 elsewhere
    Field shadow_;  // 1 where the letters cast a shadow
    Field decor_;   // decoration level 0..63
};

struct Scheme {
    Rgb glow;
    Rgb decor;
    Rgb chromeSky, chromeDeep, chromeGround;
    Rgb plainTop, plainBottom;
    bool rainbow;
};

constexpr Scheme BLUE = {{10, 30, 63}, {20, 40, 63}, {36, 50, 63}, {4, 10, 40}, {63, 40, 10}, {63, 63, 63}, {20, 50, 63}, false};
constexpr Scheme GOLD = {{63, 30, 0}, {63, 40, 10}, {63, 60, 36}, {40, 14, 0}, {63, 50, 20}, {63, 63, 50}, {63, 36, 0}, false};
// GOLD with a lighter foot to the letters, for words that cross the ripples.
constexpr Scheme LIGHT_GOLD = {{63, 30, 0}, {63, 40, 10}, {63, 60, 36}, {40, 14, 0}, {63, 50, 20}, {63, 63, 56}, {63, 50, 14}, false};
constexpr Scheme TEAL = {{0, 50, 30}, {10, 63, 40}, {40, 63, 50}, {0, 24, 20}, {50, 63, 20}, {60, 63, 63}, {30, 63, 50}, false};
constexpr Scheme PINK = {{63, 8, 40}, {63, 20, 50}, {63, 46, 63}, {36, 0, 30}, {63, 50, 20}, {63, 60, 63}, {63, 20, 50}, false};
constexpr Scheme RAINBOW = {{40, 20, 63}, {30, 30, 63}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {63, 63, 63}, {40, 40, 63}, true};

Palette scheme_palette(const Scheme& s) {
    Palette p{};
    gradient_into(p, 0, 63, {{0, 0, 0, 0}, {255, s.glow.r * 3 / 4, s.glow.g * 3 / 4, s.glow.b * 3 / 4}});
    gradient_into(p, 64, 127, {{0, 0, 0, 0}, {255, s.decor.r, s.decor.g, s.decor.b}});
    if (s.rainbow) {
        constexpr Rgb hues[8] = {{63, 16, 16}, {63, 40, 0}, {63, 63, 10}, {16, 63, 16},
                                 {0, 63, 56}, {16, 36, 63}, {40, 20, 63}, {63, 20, 56}};
        for (int k = 0; k < 8; ++k) {
            const Rgb c = hues[k];
            // Pale at the top to the full hue at the feet: a pure hue alone
            // is too dark to stand out from the backdrop and the ripples.
            gradient_into(p, 128 + k * 16, 143 + k * 16,
                          {{0, (c.r + 63 * 3) / 4, (c.g + 63 * 3) / 4, (c.b + 63 * 3) / 4},
                           {128, (c.r + 63) / 2, (c.g + 63) / 2, (c.b + 63) / 2},
                           {255, c.r, c.g, c.b}});
        }
        return p;
    }
    // Chrome: pale sky, a deep band just above the horizon line, a bright
    // horizon, then a warm ground getting lighter towards the feet.
    gradient_into(p, 128, 191,
                  {{0, s.chromeSky.r, s.chromeSky.g, s.chromeSky.b},
                   {118, s.chromeDeep.r, s.chromeDeep.g, s.chromeDeep.b},
                   {128, 63, 63, 63},
                   {150, s.chromeGround.r * 3 / 4, s.chromeGround.g * 3 / 4, s.chromeGround.b * 3 / 4},
                   {255, (s.chromeGround.r + 63) / 2, (s.chromeGround.g + 63) / 2, (s.chromeGround.b + 63) / 2}});
    gradient_into(p, 192, 255,
                  {{0, s.plainTop.r, s.plainTop.g, s.plainTop.b}, {255, s.plainBottom.r, s.plainBottom.g, s.plainBottom.b}});
    return p;
}

// The variants keep entry 0 black, so that they add nothing where the plain
// picture adds nothing, and only scale the glow (entries 1-63), so that it
// still fades out to black instead of lighting a grey box.
Palette toned(const Palette& base, Tone tone) {
    Palette glow = base, light = base;
    switch (tone) {
        case Tone::Plain: break;
        case Tone::Bright:
            glow = scale(base, 420);
            light = brighten(base, 100);
            break;
        case Tone::Shifted:
            glow = scale(permute(base, 1), 300);
            light = brighten(permute(base, 1), 30);
            break;
        case Tone::Flash:
            glow = scale(base, 300);
            light = brighten(base, 170);
            break;
        case Tone::Hot:
            glow = scale(permute(base, 5), 300);
            light = brighten(permute(base, 5), 60);
            break;
    }
    Palette p{};
    for (std::size_t i = 1; i < 256; ++i) p[i] = i < 64 ? glow[i] : light[i];
    return p;
}

// A frame of decoration just inside the card's edge, with brighter corners.
void frame(Card& c, std::int32_t inset) {
    const std::int32_t x0 = inset, y0 = inset, x1 = c.width() - 1 - inset, y1 = c.height() - 1 - inset;
    for (std::int32_t x = x0 + 3; x <= x1 - 3; ++x) {
        c.decorate(x, y0, 14);
        c.decorate(x, y1, 14);
    }
    for (std::int32_t y = y0 + 3; y <= y1 - 3; ++y) {
        c.decorate(x0, y, 14);
        c.decorate(x1, y, 14);
    }
    for (std::int32_t k = 0; k < 12; ++k) {
        const std::int32_t level = 63 - k * 4;
        for (const auto& [x, y] : {std::pair{x0 + k, y0}, std::pair{x1 - k, y0}, std::pair{x0 + k, y1}, std::pair{x1 - k, y1},
                                   std::pair{x0, y0 + k}, std::pair{x1, y0 + k}, std::pair{x0, y1 - k}, std::pair{x1, y1 - k}})
            c.decorate(x, y, level);
    }
}

Picture credits_card(std::string_view title, std::string_view a, std::string_view b, std::string_view c,
                     const Scheme& scheme, Tone tone) {
    Card card(128, 128);
    frame(card, 1);
    const Size titleSize = text_width(title, 3) <= 112 ? Size::Big : Size::Head;
    const std::int32_t titleTop = titleSize == Size::Big ? 10 : 18;
    card.text(64, titleTop, title, titleSize, Face::Chrome);
    card.rule(58, 16, 111, 50);
    card.column(64, 66, {{Size::Text, a}, {Size::Text, b}, {Size::Text, c}}, Face::Plain);
    return card.finish(toned(scheme_palette(scheme), tone));
}

// The end scroller's window moves down the picture 43.2 rows a second from
// 0:45 (rows 0-127 on screen) to 1:25. The swarm arrives at 1:11 and whites
// out whatever is added over it, so every line has left the top of the
// screen by then: the text ends above row 1116 (the window's top at 1:11 is
// row 1122), and the rest of the picture stays black, leaving the swarm the
// whole screen.
constexpr std::int32_t END_TEXT_LIMIT = 1116;

Picture end_scroller(Tone tone) {
    Card card(160, 1729);
    const std::initializer_list<Line> lines = {
        {Size::Head, "SIXBIT"},
        {Size::Text, "A REAL-TIME DEMO"},
        {Size::Text, "DRAWN IN SOFTWARE"},
        {Size::Text, "INTO 160 X 128 PIXELS"},
        {Size::Text, "OF 18-BIT COLOUR"},
        {Size::Text, ""},
        {Size::Head, "THE SHOW"},
        {Size::Text, "0:00  COUNTDOWN"},
        {Size::Text, "0:25  CREDITS"},
        {Size::Text, "0:45  THIS SCROLLER"},
        {Size::Text, "1:11  PARTICLES"},
        {Size::Text, "1:30  SCROLLERS"},
        {Size::Text, "2:00  SUBTRACTION"},
        {Size::Text, "2:15  A DIM INTERLUDE"},
        {Size::Text, "2:35  THE SWARM AGAIN"},
        {Size::Text, "2:58  WHITE FLASH"},
        {Size::Text, ""},
        {Size::Head, "BEHIND IT"},
        {Size::Text, "TWO PICTURES ZOOM"},
        {Size::Text, "AND CROSSFADE,"},
        {Size::Text, "8 X 8 PIXEL BLOCKS"},
        {Size::Text, "BEND TEXTURES,"},
        {Size::Text, "ONE PICTURE SPINS"},
        {Size::Text, "AND BREATHES,"},
        {Size::Text, "PALETTES FADE"},
        {Size::Text, "WITHOUT TOUCHING"},
        {Size::Text, "A SINGLE PIXEL"},
        {Size::Text, ""},
        {Size::Head, "NOTHING"},
        {Size::Head, "FETCHED"},
        {Size::Text, "PICTURES, BORDER"},
        {Size::Text, "AND MUSIC ARE"},
        {Size::Text, "COMPUTED BY"},
        {Size::Text, "SIXBIT-ASSETS"},
        {Size::Text, ""},
        {Size::Head, "KEYS"},
        {Size::Text, "ESCAPE ENDS THE SHOW"},
        {Size::Text, "SPACE SKIPS A SECOND"},
        {Size::Text, "-FLIGHT SHOWS THE 3D"},
        {Size::Text, "FLIGHT OVER FIRE"},
        {Size::Text, "AT 2:15"},
        {Size::Text, ""},
        {Size::Head, "PARTICLES"},
        {Size::Text, "A SWARM CIRCLES"},
        {Size::Text, "A MOVING ATTRACTOR"},
        {Size::Text, "AND LEAVES TRAILS:"},
        {Size::Head, "HERE IT"},
        {Size::Head, "COMES"}};
    card.column(80, END_TEXT_LIMIT - Card::column_height(lines), lines, Face::Chrome, true);
    return card.finish(toned(scheme_palette(BLUE), tone));
}

// The colour scroller (1:30-1:47) moves 62 rows a second; its last line has
// left the screen by 1:46, before the thanks scroller's first word comes.
Picture colour_scroller(Tone tone) {
    Card card(160, 1184);
    // Only columns 0 to 143 reach the screen.
    card.column(72, 140,
                {{Size::Head, "SIX BITS"},
                 {Size::Head, "OF RED"},
                 {Size::Head, "SIX BITS"},
                 {Size::Head, "OF GREEN"},
                 {Size::Head, "SIX BITS"},
                 {Size::Head, "OF BLUE"},
                 {Size::Text, ""},
                 {Size::Text, "262144 COLOURS"},
                 {Size::Text, "IN ONE PIXEL WORD"},
                 {Size::Text, ""},
                 {Size::Head, "ADD THEM"},
                 {Size::Text, "A WHOLE WORD AT ONCE:"},
                 {Size::Text, "THE CARRY BITS"},
                 {Size::Text, "CATCH THE OVERFLOW"},
                 {Size::Text, ""},
                 {Size::Head, "MIX THEM"},
                 {Size::Text, "HALF AND HALF"},
                 {Size::Text, "OR ONE IN FOUR"},
                 {Size::Text, ""},
                 {Size::Head, "BLUR THEM"},
                 {Size::Text, "NEIGHBOURS AVERAGED"},
                 {Size::Text, "IN PLACE"},
                 {Size::Text, ""},
                 {Size::Head, "FADE THEM"},
                 {Size::Text, "THROUGH THE PALETTE"},
                 {Size::Text, ""},
                 {Size::Head, "RIPPLES"},
                 {Size::Text, "RINGS RUN THROUGH"},
                 {Size::Text, "A GRID OF BLOCKS"},
                 {Size::Text, ""},
                 {Size::Head, "ENJOY"},
                 {Size::Head, "THE COLOURS"}},
                Face::Rainbow, false, 20);
    return card.finish(toned(scheme_palette(RAINBOW), tone));
}

Picture finale_scroller(Tone tone) {
    Card card(160, 640);
    // Over the swarm and two grid layers, bright and busy: every line in
    // the large letters and the plain gold face, which stands out from the
    // purples there by its green.
    card.column(72, 136,
                {{Size::Head, "THE SWARM"},
                 {Size::Head, "RETURNS:"},
                 {Size::Head, "1536 BALLS"},
                 {Size::Text, ""},
                 {Size::Head, "TWO GRIDS"},
                 {Size::Head, "ONE FRAME"},
                 {Size::Text, ""},
                 {Size::Head, "HOLD ON:"},
                 {Size::Head, "A FLASH"},
                 {Size::Text, ""},
                 {Size::Big, "SIXBIT"},
                 {Size::Head, "RULEZ"}},
                Face::Plain, false, 16);
    return card.finish(toned(scheme_palette(GOLD), tone));
}

// Hexagon outlines falling down the picture, and two groups of text for the
// subtraction (2:00-2:15). The window moves up the picture 20.7 rows a
// second from row 704 at 1:41 to row 0 at 2:15, so the content falls down
// the screen; until 2:00 the other scrollers speak, so all text lies above
// row 306, where the window's top is at 2:00, and the hexagons fall alone
// before.
Picture tessel_scroller(Tone tone) {
    constexpr std::int32_t W = 128, H = 832;
    Card card(W, H);
    for (std::int32_t y = 0; y < H; ++y) {
        // Fade in and out at the ends of the strip.
        const std::int32_t env = std::min({y, H - 1 - y, 160}) * 256 / 160;
        for (std::int32_t x = 0; x < W; ++x) {
            // Hexagon edges: three families of lines 60 degrees apart (in
            // screen proportions, rows count twice).
            const std::int32_t u = x * 2, v = y;
            const std::int32_t a = wrap(u, 32), b = wrap(u + v * 2, 64), c = wrap(u - v * 2, 64);
            const bool edge = (a == 0 && wrap(v / 16, 2) == wrap(u / 32, 2)) || b < 2 || c < 2;
            if (edge) card.decorate(x, y, 30 * env / 256 + (hash3(x / 16, y / 16, 5) % 3 == 0 ? 14 * env / 256 : 0));
        }
    }
    // Groups set by their bottom row, each read top down; the lower one is
    // seen first (from 2:00), the upper one still stands whole on the
    // screen when the scroller ends.
    auto group = [&](std::int32_t bottom, std::initializer_list<Line> lines) {
        card.column(W / 2, bottom - Card::column_height(lines), lines, Face::Chrome);
    };
    group(300, {{Size::Head, "MINUS"},
                {Size::Text, "THE SPINNING BALLS"},
                {Size::Text, "SUBTRACTED FROM"},
                {Size::Text, "THE BACKGROUND,"},
                {Size::Text, "THEN BLURRED"}});
    group(102, {{Size::Head, "NEXT"},
                {Size::Text, "A DIM INTERLUDE:"},
                {Size::Text, "THE 3D FLIGHT"},
                {Size::Text, "SHOWS WITH -FLIGHT"}});
    return card.finish(toned(scheme_palette(TEAL), tone));
}

// Lines on the diagonal path of the window that sweeps from the bottom right
// to the top left of the picture over 13 s (1:47-2:00), so that the content
// falls down and to the right across the screen. Whatever enters does so
// above what came before, so a list would read upwards: the lines come one
// at a time instead, each leaving before the next has come in whole. Each is
// centred on the window's path where it passes the screen's centre, or as
// far right of it as keeps it off the left edge of the picture, and is
// narrow enough to stay inside the screen's sides while it stands whole on
// it (the window moves half a column for each row it moves).
Picture thanks_scroller(Tone tone) {
    constexpr std::int32_t W = 336, H = 640;
    Card card(W, H);
    for (std::int32_t y = 0; y < H; ++y)
        for (std::int32_t x = 0; x < W; ++x)
            if (wrap(x * 2 + y, 48) == 0) card.decorate(x, y, 9);
    const struct {
        std::string_view text;
        Size size;
        std::int32_t at;  // fraction of the sweep, in 1/1000, at which it passes the centre
    } lines[] = {{"THANKS TO", Size::Head, 110},
                 {"C++20 GCC", Size::Head, 330},
                 {"CMAKE SDL", Size::Head, 550},
                 {"AND YOU", Size::Text, 770}};
    for (const auto& l : lines) {
        const Dim d = dim(l.size);
        const std::int32_t half = text_width(l.text, d.sx) / 2;
        const std::int32_t cx = std::max(255 - 319 * l.at / 1000, half + 2);
        const std::int32_t cy = 575 - 639 * l.at / 1000;
        card.text(cx, cy - GLYPH_H * d.sy / 2, l.text, l.size, Face::Plain);
    }
    return card.finish(toned(scheme_palette(LIGHT_GOLD), tone));
}

}  // namespace

Picture make_credits(std::string_view name, Tone tone) {
    if (name == "dorn") return credits_card("SIXBIT", "A REAL-TIME", "SOFTWARE DEMO", "160 X 128", BLUE, tone);
    if (name == "cpask") return credits_card("CODE", "C++20", "CMAKE AND", "GOOGLETEST", GOLD, tone);
    if (name == "cvetch") return credits_card("GFX", "COMPUTED", "AT BUILD TIME", "NO FILES", TEAL, tone);
    return credits_card("MUSIC", "OWN SYNTH", "8-BIT MONO", "11025 HZ", PINK, tone);
}

Picture make_scroller(std::string_view name, Tone tone) {
    if (name == "end") return end_scroller(tone);
    if (name == "gay") return colour_scroller(tone);
    if (name == "rulez") return finale_scroller(tone);
    if (name == "tessel") return tessel_scroller(tone);
    return thanks_scroller(tone);
}

Picture make_bar() {
    Card card(160, 128);
    // Dim copper bars above and below; only rows 56 to 71 are ever shown.
    for (std::int32_t y = 0; y < 128; ++y) {
        if (y >= 52 && y <= 75) continue;
        const std::int32_t band = wrap(y, 12);
        const std::int32_t level = (6 - (band < 6 ? 6 - band : band - 6)) * 3;
        for (std::int32_t x = 0; x < 160; ++x) card.decorate(x, y, level);
    }
    // Rows 56 to 71 lie over the bottom of the screen, added at a level that
    // rises from 0 to 0.3 over 2:30 and to 1 by 3:00: words there could not
    // stand out from the moving backdrop for most of the show, and the
    // scrollers pass through those rows. So the strip is a light that grows
    // with the show, two rules with a soft glow between them, and the words
    // are the border's.
    card.rule(56, 0, 159, 63);
    card.rule(71, 0, 159, 63);
    for (std::int32_t y = 57; y < 71; ++y) {
        const std::int32_t d = y < 64 ? 64 - y : y - 63;
        card.rule(y, 0, 159, 4 + (8 - d) * 2);
    }
    return card.finish(scheme_palette(BLUE), 1);
}

Picture make_finale() {
    Card card(160, 128);
    // Rays from behind the logo.
    for (std::int32_t y = 0; y < 128; ++y)
        for (std::int32_t x = 0; x < 160; ++x) {
            const std::int32_t dx = x * 2 - 160, dy = (y - 44) * 4;  // rows count double on screen
            std::int32_t ray = icos(iatan2(dy, dx) * 12);
            ray = ray < 0 ? 0 : ray;
            const std::int32_t d = static_cast<std::int32_t>(isqrt(static_cast<std::uint64_t>(dx * dx + dy * dy)));
            card.decorate(x, y, ray / 1024 * std::max(0, 240 - d) / 240);
        }
    card.text(80, 16, "SIXBIT", Size::Huge, Face::Chrome);
    card.rule(80, 10, 149, 56);
    card.text(80, 88, "THANKS FOR WATCHING", Size::Text, Face::Plain);
    card.text(80, 108, "~", Size::Text, Face::Plain);
    return card.finish(scheme_palette(GOLD), 3);
}

// The ground of the last picture: a warm glow, red full in every row, from
// coral at the top to amber at the feet (entries below the letters' ones).
Picture make_finale_ground() {
    Picture p = make_picture(160, 128);
    for (std::int32_t y = 0; y < 128; ++y)
        for (std::int32_t x = 0; x < 160; ++x) p.at(x, y) = static_cast<std::uint8_t>(y);
    gradient_into(p.palette, 0, 127, {{0, 63, 14, 24}, {255, 63, 30, 14}});
    return p;
}

// The flash is red alone, which the last picture's ground holds at full in
// every pixel: from 3:00 on, as it fades out over that picture, it changes
// nothing, and the last card stands at full contrast for the five seconds to
// the end; added over the show from 2:58 it is a red flash. Its red is 56 to
// 63 in a 4 x 2 dither, so that some pixel moves at almost every frame of
// its rise instead of all of them at each of 63 steps.
Picture make_finale_flash() {
    Picture p = make_picture(160, 128);
    constexpr std::int32_t DITHER[2][4] = {{0, 4, 1, 5}, {6, 2, 7, 3}};
    for (std::int32_t y = 0; y < 128; ++y)
        for (std::int32_t x = 0; x < 160; ++x) p.at(x, y) = static_cast<std::uint8_t>(1 + DITHER[y % 2][x % 4]);
    for (std::int32_t level = 0; level < 8; ++level)
        p.palette[static_cast<std::size_t>(1 + level)] = {static_cast<std::uint8_t>(56 + level), 0, 0};
    return p;
}

Picture make_good(Tone tone) {
    Card card(128, 128);
    frame(card, 1);
    card.text(64, 16, "GOOD", Size::Big, Face::Chrome);
    card.text(64, 64, "VIBES", Size::Big, Face::Chrome);
    return card.finish(toned(scheme_palette(TEAL), tone));
}

Picture make_words(Tone tone) {
    Card card(128, 128);
    const std::string_view rows[] = {"SIXBIT * SIXBIT * SIX", "PIXELS * COLOURS * PI", "ZOOM * BLUR * FADE * ",
                                     "BITS * WORDS * MASKS "};
    for (std::int32_t r = 0; r < 8; ++r) {
        // Shifted copies of each row so that the words run on across the seam.
        const std::int32_t shift = r * 11;
        for (const std::int32_t dx : {-128, 0, 128})
            card.text(64 + dx - shift, r * 16 + 1, rows[r % 4], Size::Text, r % 2 ? Face::Plain : Face::Chrome);
    }
    return card.finish(toned(scheme_palette(PINK), tone), 1);
}

}  // namespace gen
