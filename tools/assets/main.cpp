// sixbit-assets: writes every file the demo reads (the 169 pictures, the
// border and the sound track), the same bytes on every run and machine, and
// on request a contact sheet of the pictures.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/assets.h"
#include "tools/assets/border.h"
#include "tools/assets/catalogue.h"
#include "tools/assets/music.h"
#include "tools/assets/pcx_writer.h"
#include "tools/assets/sheet.h"
#include "tools/common/cli.h"
#include "tools/common/output_files.h"
#include "version/version.h"

namespace {

constexpr const char* USAGE =
    "Usage: sixbit-assets [--sheet FILE.png] [--sheet-shrink N] OUTDIR\n"
    "\n"
    "Generates the demo's files under OUTDIR, the same bytes on every run:\n"
    "  OUTDIR/gfx/*.pcx         the 169 pictures (8-bit run-length PCX)\n"
    "  OUTDIR/gfx/border.chk    the 320 x 200 border picture\n"
    "  OUTDIR/sound/sound.raw   the music, signed 8-bit mono at 11025 Hz\n"
    "\n"
    "Options:\n"
    "  --sheet FILE.png    also write a contact sheet of every picture\n"
    "  --sheet-shrink N    shrink the sheet's pictures N times (1 to 8, default 1)\n"
    "  --help              show this text\n"
    "  --version           the version and the commit it was built from\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be written, 2 bad arguments.\n";

// Neither helper returns, and the callers rely on that: they carry on after the check as if the
// condition had been ruled out.
[[noreturn]] void bad_usage(const std::string& problem) { usage_exit("sixbit-assets", problem); }
[[noreturn]] void fail(const std::string& problem) { fail_exit("sixbit-assets", problem); }

// An empty sheet name means no contact sheet; parse rejects an empty value for --sheet, so the two
// cases can't be confused.
struct Options {
    std::string outDir;
    std::string sheet;
    std::int32_t shrink = 1;
};

// Options may stand before or after the folder, and a repeated option keeps its last value.
// Arguments are handled strictly left to right, so --help or --version ends the run without
// looking at what follows, but an error before it is reported first.
Options parse(int argc, char** argv) {
    Options o;
    bool haveOut = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::printf("sixbit-assets %s\n", SIXBIT_VERSION_LINE);
            std::exit(0);
        } else if (a == "--sheet" || a == "--sheet-shrink") {
            if (i + 1 >= argc) bad_usage(std::string(a) + " needs a value");
            // The next argument is taken as the value whatever it looks like, so "--sheet --help"
            // names a file "--help".
            const std::string value = argv[++i];
            if (a == "--sheet") {
                if (value.empty()) bad_usage("--sheet needs a file name");
                o.sheet = value;
            } else {
                if (!parse_whole(value, 1, 8, o.shrink))
                    bad_usage("--sheet-shrink takes a whole number from 1 to 8, not '" + value + "'");
            }
        } else if (!a.empty() && a[0] == '-') {
            // Tested before the folder case, so a folder whose name begins with a dash has to be
            // given with a path in front, such as ./-out.
            bad_usage("unknown option '" + std::string(a) + "'");
        } else if (haveOut) {
            bad_usage("only one output folder, please (got '" + o.outDir + "' and '" + std::string(a) + "')");
        } else if (a.empty()) {
            bad_usage("the output folder name is empty");
        } else {
            o.outDir = std::string(a);
            haveOut = true;
        }
    }
    if (!haveOut) bad_usage("no output folder given");
    return o;
}

// Written under a temporary name and renamed once whole: a failed or
// interrupted run leaves no cut-off picture that would load as if complete.
template <class Byte>
void write_file(const std::string& path, const std::vector<Byte>& bytes) {
    std::string temp, error;
    // Every failure from here on ends the program through fail, so a caller that gets control back
    // can count on the file being in place.
    if (!output_begin(path, temp, error)) fail(error);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) fail("cannot write " + path + ": " + std::strerror(errno));
    const std::size_t n = std::fwrite(bytes.data(), 1, bytes.size(), f);
    // errno is saved before fclose can overwrite it. The flush is tried only after a full write,
    // and brings out errors that buffering had held back.
    const int err = (n != bytes.size() || std::fflush(f) != 0) ? errno : 0;
    if (std::fclose(f) != 0 || n != bytes.size() || err)
        fail("cannot write " + path + ": " + std::strerror(err ? err : errno));
    // Must come after fclose, so that the file has all its bytes before it takes its final name.
    if (!outputs_commit(error)) fail(error);
}

void make_dir(const std::string& path) {
    // With an error code the call reports failure here instead of throwing. Missing parent folders
    // are created too, and a folder that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) fail("cannot create folder " + path + ": " + ec.message());
}

}  // namespace

int main(int argc, char** argv) {
    // Arguments are checked in full before anything touches the disk, so a usage error leaves no
    // folders behind.
    const Options o = parse(argc, argv);
    outputs_guard();
    const std::string gfx = o.outDir + "/gfx";
    const std::string sound = o.outDir + "/sound";
    make_dir(gfx);
    make_dir(sound);

    // Filled only when a sheet was asked for; otherwise each picture is released at the end of its
    // pass.
    std::vector<gen::NamedPicture> keep;
    std::size_t pictureBytes = 0;
    for (const char* path : assetPaths) {
        // "gfx/<name>.pcx"
        const std::string_view p = path;
        // Drops the 4 characters of "gfx/" and the 4 of ".pcx": "gfx/m07.pcx" has 11, so 3 are
        // kept from position 4, giving "m07". A path of another shape would yield a wrong name.
        const std::string name(p.substr(4, p.size() - 8));
        gen::Picture picture;
        // A listed path that the catalogue doesn't know stops the run; pictures written in earlier
        // passes stay, as each is committed on its own.
        if (!gen::build_picture(name, picture)) fail(std::string("no generator for ") + path);
        const std::vector<std::uint8_t> file = gen::encode_pcx(picture);
        write_file(o.outDir + "/" + path, file);
        pictureBytes += file.size();
        // The picture is moved out, so this has to follow the encoding.
        if (!o.sheet.empty()) keep.push_back({name, std::move(picture)});
    }
    std::printf("sixbit-assets: wrote %zu pictures to %s (%zu bytes)\n", assetPaths.size(), gfx.c_str(), pictureBytes);

    const std::vector<std::uint8_t> border = gen::make_border();
    write_file(gfx + "/border.chk", border);
    std::printf("sixbit-assets: wrote %s/border.chk (%zu bytes)\n", gfx.c_str(), border.size());

    // One byte per sample, so the vector's size serves below both as the byte count and, divided
    // by the rate, as the length in seconds.
    const std::vector<std::int8_t> music = gen::make_music();
    write_file(sound + "/sound.raw", music);
    std::printf("sixbit-assets: wrote %s/sound.raw (%zu bytes, %.1f s of 8-bit mono at %d Hz)\n", sound.c_str(),
                music.size(), static_cast<double>(music.size()) / gen::SAMPLE_RATE, gen::SAMPLE_RATE);

    if (!o.sheet.empty()) {
        std::string temp, error;
        if (!output_begin(o.sheet, temp, error)) fail(error);
        const gen::SheetResult r = gen::write_contact_sheet(temp, o.sheet, keep, o.shrink);
        // Exits before the commit, so a sheet that failed never takes the requested name.
        if (!r.ok) fail(r.error);
        if (!outputs_commit(error)) fail(error);
        std::printf("sixbit-assets: wrote contact sheet %s (%d x %d)\n", o.sheet.c_str(), r.width, r.height);
    }
    // Standard output may be buffered, so a full disk or closed pipe can show up only at this
    // flush; ferror also catches earlier failed prints. EIO stands in when errno holds no reason.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        fail(std::string("cannot write standard output: ") + std::strerror(errno ? errno : EIO));
    return 0;
}
