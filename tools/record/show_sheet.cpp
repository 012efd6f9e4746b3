// The contact sheet of the show: each cell is the frame as the screen shows
// it, taken at half the screen's size (every second pixel of the enlarged
// frame, so 320 x 128 with each frame pixel two wide), labelled m:ss.s in a
// small digit font.
#include "tools/record/show_sheet.h"

#include <algorithm>
#include <cstdio>

#include "runtime/demo_state.h"

namespace {

constexpr std::int32_t COLUMNS = 8;
constexpr std::int32_t CELL_W = 2 * FRAME_W, CELL_H = FRAME_H;
constexpr std::int32_t LABEL_H = 14;  // the time under each cell
constexpr std::int32_t GAP = 4;       // around and between the cells
constexpr std::uint16_t PAPER = 0x0862;  // dark blue-grey
constexpr std::uint16_t INK = 0xc638;    // light grey

// 3 x 5 digits, ':' and '.', one row of three bits per line, top first.
constexpr std::uint8_t GLYPHS[12][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {0, 2, 0, 2, 0}, {0, 0, 0, 0, 2},
};
constexpr std::int32_t DOT = 2;  // each font pixel 2 x 2

std::int32_t glyph_index(char c) { return c == ':' ? 10 : c == '.' ? 11 : c - '0'; }

// One cell of the sheet from the screen: rows and columns 0, 2, 4, ... of
// the enlarged frame.
void take_cell(ScreenPixels screen, std::uint16_t* cell) {
    const ScreenCorner at = frame_origin(SCREEN_W, SCREEN_H);
    for (std::int32_t y = 0; y < CELL_H; ++y)
        for (std::int32_t x = 0; x < CELL_W; ++x)
            cell[y * CELL_W + x] = screen[static_cast<std::size_t>((at.y + 2 * y) * SCREEN_W + at.x + 2 * x)];
}

}  // namespace

// Every cell is made room for here, so that the frame loop allocates nothing.
ShowSheet::ShowSheet(std::int32_t everyMs)
    : everyMs_(everyMs), most_(static_cast<std::size_t>(DEMO_LAST_US / 1000 / everyMs + 1)) {
    times_.reserve(most_);
    cells_.reserve(most_ * CELL_W * CELL_H);
}

void ShowSheet::add(std::int32_t t, ScreenPixels screen) {
    if (t < dueUs_ || times_.size() == most_) return;
    times_.push_back(t);
    const std::size_t at = cells_.size();
    cells_.resize(at + CELL_W * CELL_H);
    take_cell(screen, cells_.data() + at);
    // The next cell's time after t: a Space press may jump past several.
    const std::int64_t every = std::int64_t{everyMs_} * 1000;
    dueUs_ = (t / every + 1) * every;
}

bool ShowSheet::write(std::FILE* out) const {
    const auto cells = static_cast<std::int32_t>(times_.size());
    const std::int32_t rows = std::max<std::int32_t>(1, (cells + COLUMNS - 1) / COLUMNS);
    const std::int32_t width = GAP + COLUMNS * (CELL_W + GAP);
    const std::int32_t height = GAP + rows * (CELL_H + LABEL_H + GAP);
    std::vector<std::uint16_t> sheet(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), PAPER);
    for (std::int32_t i = 0; i < cells; ++i) {
        const std::int32_t x0 = GAP + i % COLUMNS * (CELL_W + GAP);
        const std::int32_t y0 = GAP + i / COLUMNS * (CELL_H + LABEL_H + GAP);
        const std::uint16_t* cell = cells_.data() + static_cast<std::size_t>(i) * CELL_W * CELL_H;
        for (std::int32_t y = 0; y < CELL_H; ++y)
            std::copy_n(cell + y * CELL_W, CELL_W, sheet.begin() + (y0 + y) * width + x0);

        // m:ss.s, the tenths truncated.
        const std::int32_t tenths = times_[static_cast<std::size_t>(i)] / 100000;
        char label[16];
        std::snprintf(label, sizeof label, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
        std::int32_t x = x0;
        for (const char* c = label; *c; ++c, x += 4 * DOT) {
            const std::uint8_t* g = GLYPHS[glyph_index(*c)];
            for (std::int32_t py = 0; py < 5 * DOT; ++py)
                for (std::int32_t px = 0; px < 3 * DOT; ++px)
                    if (g[py / DOT] & (4 >> (px / DOT)))
                        sheet[static_cast<std::size_t>((y0 + CELL_H + 2 + py) * width + x + px)] = INK;
        }
    }
    return png_write_rgb565(out, sheet, width, height);
}
