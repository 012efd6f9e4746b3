// The PCX reader on small files written here, and on a picture written by an
// independent encoder.
#include "bitmap/pcx.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <fstream>
#include <functional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "tests/support/child.h"

namespace {

std::string header(int width, int height) {
    std::string h(128, '\0');
    h[0] = 10, h[1] = 5, h[2] = 1, h[3] = 8;
    h[8] = static_cast<char>((width - 1) & 255), h[9] = static_cast<char>((width - 1) >> 8);
    h[10] = static_cast<char>((height - 1) & 255), h[11] = static_cast<char>((height - 1) >> 8);
    return h;
}

std::string palette_block() {
    std::string p = "\x0c";
    for (int i = 0; i < 256; ++i) p += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i / 2)};
    return p;
}

std::span<const std::uint8_t> as_bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class Pcx : public ::testing::Test {
protected:
    std::string dir = fresh_dir("pcx");
    Bitmap* load(const std::string& bytes) {
        write_file(dir + "/p.pcx", bytes);
        return pcx_load((dir + "/p.pcx").c_str());
    }
    static std::vector<int> pixels(const Bitmap* b) {
        return {b->indices(), b->indices() + b->width * b->height};
    }
};

TEST_F(Pcx, CodeForms) {
    struct Case {
        int width;
        std::string codes;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1, "\xc1\x07", {7}},
        {63, "\xff\x07", std::vector<int>(63, 7)},
        {2, "\xc0\x07\xbf\x05", {191, 5}},  // a zero run consumes its value
        {3, "\xc5\x09", {9, 9, 9}},        // a run cut at the last pixel
        {4, "\x01\xc2\x02\x03", {1, 2, 2, 3}},
    };
    for (const Case& c : cases) {
        Bitmap* b = load(header(c.width, 1) + c.codes + palette_block());
        EXPECT_EQ(b->width, c.width);
        EXPECT_EQ(b->height, 1);
        EXPECT_EQ(b->depth, DEPTH_CLUT);
        EXPECT_EQ(pixels(b), c.expected) << c.width;
        bitmap_destroy(b);
    }
}

TEST_F(Pcx, PaletteLosesTwoBitsAndBothCopiesAgree) {
    std::string pal = "\x0c\xff\x80\x03";
    pal += std::string(765, '\0');
    Bitmap* b = load(header(1, 1) + std::string("\x00", 1) + pal);
    EXPECT_EQ(b->palette[0], 63u << 8 | 32u << 16);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(b->palette[i], b->basePalette[i]);
    bitmap_destroy(b);
}

TEST_F(Pcx, ThePaletteFollowsTheLastConsumedByteNotTheEndOfTheFile) {
    // The run stops the decoder after the first pixel; the palette marker is
    // the next byte whatever its value.
    Bitmap* b = load(header(1, 1) + "\xc1\x07" + "\x99" + "\x04\x08\x0c" + std::string(765, '\0') + "junk");
    EXPECT_EQ(b->palette[0], 1u << 8 | 2u << 16 | 3u << 24);
    bitmap_destroy(b);
}

TEST_F(Pcx, ReadsPastTheEndGive255) {
    Bitmap* b = load(header(160, 128));
    EXPECT_EQ(b->width * b->height, 20480);
    EXPECT_EQ(pixels(b), std::vector<int>(20480, 255));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(b->palette[i], 0x3f3f3f00u) << i;
    bitmap_destroy(b);

    // A file that ends right after the picture data: a white palette.
    b = load(header(2, 1) + "\x01\x02");
    EXPECT_EQ(b->palette[17], 0x3f3f3f00u);
    bitmap_destroy(b);
}

// The decoding rules one byte at a time, reads past the end giving 255: the
// yardstick of the reader, which takes eight bytes at a time where it can.
struct Decoded {
    std::vector<int> pixels;
    std::vector<std::uint32_t> palette;
};
Decoded decode_reference(const std::string& file, int count) {
    std::size_t at = 128;
    const auto next = [&]() -> int { return at < file.size() ? static_cast<unsigned char>(file[at++]) : (++at, 255); };
    Decoded d;
    while (static_cast<int>(d.pixels.size()) < count) {
        const int c = next();
        if ((c & 0xC0) != 0xC0) {
            d.pixels.push_back(c);
        } else {
            const int v = next();
            for (int n = c & 0x3F; n > 0 && static_cast<int>(d.pixels.size()) < count; --n) d.pixels.push_back(v);
        }
    }
    next();
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t r = next() >> 2, g = next() >> 2, b = next() >> 2;
        d.palette.push_back(r << 8 | g << 16 | b << 24);
    }
    return d;
}

TEST_F(Pcx, LargePicturesOfEveryCodeMixMatchTheBytewiseRules) {
    // Long literal stretches, runs of every length (zero-length ones too),
    // runs that reach past the last pixel; whole files larger than the
    // reader's 64 KiB buffer, and the same files cut short at odd places.
    std::mt19937 rng(3);
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{256, 256}, Size{333, 271}, Size{160, 128}, Size{73, 2}}) {
        const int count = size.w * size.h;
        for (int mix = 0; mix < 3; ++mix) {
            std::string codes;
            int produced = 0;
            while (produced < count + 40) {
                const int kind = static_cast<int>(rng() % 8);
                if (kind < 4 + mix) {  // a literal: anything without both top bits
                    codes += static_cast<char>(rng() % 0xC0);
                    ++produced;
                } else {
                    const int n = kind == 7 ? 0 : static_cast<int>(rng() % 64);
                    codes += static_cast<char>(0xC0 | n);
                    codes += static_cast<char>(rng());
                    produced += n;
                }
            }
            std::string tail = "\x0c";
            for (int i = 0; i < 768; ++i) tail += static_cast<char>(rng());
            const std::string whole = header(size.w, size.h) + codes + tail;
            for (const std::size_t cut : {whole.size(), whole.size() - 300, 128 + codes.size() / 2, std::size_t{70000},
                                          std::size_t{65536 + 128 + 5}}) {
                const std::string file = whole.substr(0, std::min(cut, whole.size()));
                const Decoded want = decode_reference(file, count);
                Bitmap* b = load(file);
                ASSERT_EQ(b->width * b->height, count);
                EXPECT_EQ(pixels(b), want.pixels) << size.w << "x" << size.h << " mix " << mix << " cut " << cut;
                EXPECT_EQ(std::vector<std::uint32_t>(b->palette, b->palette + 256), want.palette)
                    << size.w << "x" << size.h << " mix " << mix << " cut " << cut;
                bitmap_destroy(b);

                // The same file decoded from memory.
                PixelBudget budget{PCX_MAX_PIXELS};
                Bitmap* m = pcx_decode(as_bytes(file), budget);
                ASSERT_NE(m, nullptr);
                EXPECT_EQ(budget.used, count);
                EXPECT_EQ(pixels(m), want.pixels) << "from memory, cut " << cut;
                EXPECT_EQ(std::vector<std::uint32_t>(m->palette, m->palette + 256), want.palette)
                    << "from memory, cut " << cut;
                bitmap_destroy(m);
            }
        }
    }
}

TEST_F(Pcx, DecodingFromMemoryRefusesABadHeaderWithoutEndingTheRun) {
    // A refusal returns null and takes nothing from the budget; an accepted
    // picture takes its pixels.
    struct Case {
        std::string file;
        PixelBudget budget;
        bool accepted;
    };
    const std::string codes = std::string("\xc4\x05", 2) + palette_block();
    const Case cases[] = {
        {"", {100}, false},
        {"\x0a\x05\x01", {100}, false},
        {header(2, 2).substr(0, 127), {100}, false},
        {header(2, 2), {100}, true},  // a whole header is enough; the rest reads as 255
        {header(2, 2) + codes, {100, 96}, true},
        {header(2, 2) + codes, {100, 97}, false},
        {header(2049, 2048) + codes, {PCX_MAX_PIXELS * 4}, false},
        {header(65536, 65536) + codes, {PCX_MAX_PIXELS * 4}, false},
        {header(2048, 2048), {PCX_MAX_PIXELS * 4, PCX_MAX_PIXELS}, true},
    };
    for (const Case& c : cases) {
        PixelBudget budget = c.budget;
        Bitmap* b = pcx_decode(as_bytes(c.file), budget);
        ASSERT_EQ(b != nullptr, c.accepted) << c.file.size() << " bytes, " << c.budget.used << " used";
        if (!b) {
            EXPECT_EQ(budget.used, c.budget.used);
            continue;
        }
        EXPECT_EQ(budget.used, c.budget.used + std::int64_t{b->width} * b->height);
        bitmap_destroy(b);
    }
}

// The largest virtual memory a child may take beyond what it holds now, or 0
// to set no limit: AddressSanitizer reserves terabytes of shadow up front, so
// a limit on the address space is set only without it.
std::size_t room_for_allocations() {
#if defined(__SANITIZE_ADDRESS__)
    return 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return 0;
#else
    return std::size_t{32} << 20;
#endif
#else
    return std::size_t{32} << 20;
#endif
}

// Caps the child's address space at what it holds now plus `room` bytes.
void limit_address_space(std::size_t room) {
    if (room == 0) return;
    std::size_t pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%zu", &pages) != 1) std::abort();
    std::fclose(statm);
    const rlim_t limit = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + room;
    const rlimit r{limit, limit};
    if (setrlimit(RLIMIT_AS, &r) != 0) std::abort();
}

TEST_F(Pcx, HeadersOverThePictureCapAreRefusedBeforeTheirPixelsAreAllocated) {
    // The child may allocate 32 MiB more than it holds: a reader that
    // allocated the claimed pixels first would end with "Memory allocation
    // error" (65536x1024 is what the reader once took, 64 Mi pixels), or with
    // the line from its own cap.
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{65536, 1024}, Case{65536, 65536}, Case{2049, 2048}, Case{1, 65536 - 1}}) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const std::string path = dir + "/" + size + ".pcx";
        write_file(path, header(c.width, c.height));
        const ChildResult r = run_in_child([&] {
            limit_address_space(room_for_allocations());
            pcx_load(path.c_str());
        });
        if (std::int64_t{c.width} * c.height <= PCX_MAX_PIXELS) {
            EXPECT_EQ(r.exitStatus, 99) << size << ": " << r.output;
            continue;
        }
        EXPECT_EQ(r.exitStatus, 1) << size;
        EXPECT_EQ(r.output, "Fatal Error: Picture too large: " + path + " is " + size + ", more than 4194304 pixels at :0.000000\n");
    }

    // 2048 x 2048 is exactly the largest picture taken.
    Bitmap* b = load(header(2048, 2048));
    EXPECT_EQ(b->width * b->height, PCX_MAX_PIXELS);
    bitmap_destroy(b);
}

TEST_F(Pcx, FilesThatAreNotPicturesAreRefusedSayingWhatIsWrong) {
    // Each row makes something at a fresh path and gives the path to load.
    using Make = std::function<std::string(const std::string& path)>;
    struct Case {
        const char* name;
        Make make;
        std::string message;  // "%s" stands for the path
        bool picturesOnly;    // load_file takes it
    };
    const std::string picture = header(2, 2) + "\x01\x02\x03\x04" + palette_block();
    const auto bytes = [](const std::string& b) -> Make {
        return [b](const std::string& path) {
            write_file(path, b);
            return path;
        };
    };
    const auto made = [](bool ok, const std::string& path) {
        EXPECT_TRUE(ok) << path << ": " << std::strerror(errno);
        return path;
    };
    const std::vector<Case> cases = {
        {"missing", [](const std::string& path) { return path; }, "File not found:%s", false},
        {"dangling symlink", [&](const std::string& path) { return made(symlink("nowhere", path.c_str()) == 0, path); },
         "File not found:%s", false},
        {"under a file",
         [&](const std::string& path) {
             write_file(path, picture);
             return path + "/p.pcx";
         },
         "File not found:%s", false},
        {"empty", bytes(""), "Not a picture: %s is too short to be one (0 bytes)", true},
        {"three bytes", bytes("\x0a\x05\x01"), "Not a picture: %s is too short to be one (3 bytes)", true},
        {"one byte short of a header", bytes(picture.substr(0, 127)),
         "Not a picture: %s is too short to be one (127 bytes)", true},
        {"directory", [&](const std::string& path) { return made(mkdir(path.c_str(), 0700) == 0, path); },
         "Not a regular file: %s is a directory", false},
        {"FIFO", [&](const std::string& path) { return made(mkfifo(path.c_str(), 0600) == 0, path); },
         "Not a regular file: %s is a FIFO", false},
        {"device", [&](const std::string& path) { return made(symlink("/dev/null", path.c_str()) == 0, path); },
         "Not a regular file: %s is a character device", false},
        {"socket",
         [&](const std::string& path) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             EXPECT_LT(path.size(), sizeof address.sun_path);
             std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
             const int s = socket(AF_UNIX, SOCK_STREAM, 0);
             const bool bound = bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             close(s);
             return made(bound, path);
         },
         "Not a regular file: %s is a socket", false},
        {"symlink loop",
         [&](const std::string& path) {
             return made(symlink((path + ".b").c_str(), path.c_str()) == 0 &&
                             symlink(path.c_str(), (path + ".b").c_str()) == 0,
                         path);
         },
         "Cannot read %s: Too many levels of symbolic links", false},
        {"unreadable",
         [&](const std::string& path) {
             write_file(path, picture);
             return made(chmod(path.c_str(), 0) == 0, path);
         },
         "Cannot read %s: Permission denied", false},
        {"name too long", [&](const std::string& path) { return path + std::string(300, 'x'); },
         "Cannot read %s: File name too long", false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        if (c.message.find("Permission") != std::string::npos && geteuid() == 0) {
            // Root reads a file of mode 000, so the row would load the picture.
            std::printf("skipped '%s': running as root, which reads any file\n", c.name);
            continue;
        }
        const std::string path = c.make(dir + "/" + std::to_string(i) + ".pcx");
        std::string expected = c.message;
        expected.replace(expected.find("%s"), 2, path);
        expected = "Fatal Error: " + expected + " at :0.000000\n";
        // A reader that opened the FIFO would wait for a writer for ever: the
        // alarm turns that into a failed row.
        const ChildResult r = run_in_child([&] {
            alarm(60);
            pcx_load(path.c_str());
        });
        EXPECT_EQ(r.exitStatus, 1) << c.name;
        EXPECT_EQ(r.output, expected) << c.name;
        if (c.picturesOnly) continue;
        const ChildResult blob = run_in_child([&] {
            alarm(60);
            load_file(path.c_str());
        });
        EXPECT_EQ(blob.exitStatus, 1) << c.name;
        EXPECT_EQ(blob.output, expected) << c.name << " (load_file)";
    }

    // The message holds a long path whole.
    const std::string longPath = dir + "/" + std::string(200, 'x') + "/" + std::string(200, 'y') + "/" +
                                 std::string(200, 'z') + ".pcx";
    const ChildResult missing = run_in_child([&] { pcx_load(longPath.c_str()); });
    EXPECT_EQ(missing.output, "Fatal Error: File not found:" + longPath + " at :0.000000\n");
}

TEST_F(Pcx, LoadFileReadsEverythingAndFailsLikeThePictures) {
    write_file(dir + "/blob", std::string("abc\0def", 7));
    FileBlob* blob = load_file((dir + "/blob").c_str());
    ASSERT_EQ(blob->size, 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(blob->data), 7), std::string("abc\0def", 7));
    free_file(blob);
    const ChildResult r = run_in_child([] { load_file("no/such/file"); });
    EXPECT_EQ(r.output, "Fatal Error: File not found:no/such/file at :0.000000\n");
}

// A picture written by netpbm's encoder reads to the same pixels and palette
// as netpbm's own decoder gives back.
TEST_F(Pcx, AgreesWithAnIndependentEncoderAndDecoder) {
    if (std::system("command -v ppmtopcx >/dev/null && command -v pcxtoppm >/dev/null") != 0)
        GTEST_SKIP() << "netpbm (ppmtopcx, pcxtoppm) is not installed";
    constexpr int W = 50, H = 37;  // even width: the encoder pads odd scan lines
    std::ostringstream ppm;
    ppm << "P6\n" << W << " " << H << "\n255\n";
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // About 200 colours with long runs and short ones.
            const int k = (x / 3 + y * 7) % 200;
            ppm << static_cast<char>(k) << static_cast<char>(255 - k) << static_cast<char>((k * 37) & 255);
        }
    }
    write_file(dir + "/in.ppm", ppm.str());
    const std::string pcx = dir + "/in.pcx", back = dir + "/back.ppm";
    ASSERT_EQ(std::system(("ppmtopcx -8bit " + dir + "/in.ppm > " + pcx + " 2>/dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("pcxtoppm " + pcx + " > " + back + " 2>/dev/null").c_str()), 0);

    std::ifstream in(back, std::ios::binary);
    std::string magic;
    int w, h, maxval;
    in >> magic >> w >> h >> maxval;
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
    Bitmap* b = pcx_load(pcx.c_str());
    ASSERT_EQ(b->width, W);
    ASSERT_EQ(b->height, H);
    for (int i = 0; i < W * H; ++i) {
        const int r = in.get(), g = in.get(), bl = in.get();
        const std::uint32_t expected = static_cast<std::uint32_t>((r >> 2) << 8 | (g >> 2) << 16 | (bl >> 2) << 24);
        ASSERT_EQ(b->palette[b->indices()[i]], expected) << "pixel " << i;
    }
    bitmap_destroy(b);
}

}  // namespace
