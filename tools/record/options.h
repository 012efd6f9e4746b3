// The recorder's command line: what to write, over which span of the show, at
// which frame rate, and where Space is pressed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RecordOptions {
    std::int32_t fps = 60;        // frames per second of the fixed clock, 1..1000
    std::int32_t fromMs = 0;      // first demo time written
    std::int32_t toMs = 185000;   // demo times from here on are not written
    std::string video;            // YUV4MPEG2 file, or empty
    std::string audio;            // WAV file, or empty
    std::string mp4;              // encoded by ffmpeg, or empty
    std::string archive;          // encoded losslessly by ffmpeg, or empty
    std::int32_t scale = 1;       // whole-pixel enlargement of video and shots, 1..RECORD_SCALE_MAX
    std::vector<std::int32_t> pngAtMs;  // demo times of the screenshots, ascending
    std::string pngDir = ".";
    bool hashes = false;                // one hash line per written frame on stdout
    bool flight = false;                // --flight: the 3D flight over fire shown
    std::int32_t hashSlot = -1;         // a second slot hashed on each line, or -1
    std::vector<std::int32_t> skipAtMs;  // demo times of Space presses, ascending
    std::string sheet;                  // contact sheet PNG, or empty
    std::int32_t sheetEveryMs = 2500;   // demo time between its frames
    bool help = false;
    bool version = false;
};

// Reads argv into options. On a bad argument returns false with a message
// naming it in error.
bool parse_options(int argc, char** argv, RecordOptions& options, std::string& error);

// The working folder as an absolute path; "" when it cannot be read.
std::string working_folder();

// Makes every output file and folder named relative to the working folder
// (not "-", standard output) relative to `folder` instead, before the
// program changes its working folder.
void outputs_relative_to(const std::string& folder, RecordOptions& options);

// The text of --help.
extern const char* const RECORD_USAGE;
