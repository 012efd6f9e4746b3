// The player's command line: the sound switches compared exactly, the viewer
// options and their values, unknown arguments kept for a warning, and the
// usage errors.
#include "player/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Everything one parse hands back, so that a test can look at the error text and the unknown
// arguments beside the options.
struct Parsed {
    bool ok;
    PlayerOptions options;
    std::vector<std::string> unknown;
    std::string error;
};

// The argument strings are taken by value because argv needs writable char pointers into them;
// they live until the parse has returned. No null pointer follows the last argument, so the parser
// has to stop at the count.
Parsed parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    Parsed p{};
    p.ok = parse_player_options(static_cast<int>(argv.size()), argv.data(), p.options, p.unknown, p.error);
    return p;
}

TEST(PlayerOptions, OnlyTheExactSoundSwitchesTurnTheSoundOff) {
    struct Case {
        std::vector<std::string> args;
        bool sound;
        std::vector<std::string> unknown;
    };
    // An unknown argument does not fail the parse: "x" is kept in the list and the -nosound after
    // it still counts. A plain program name in first place is not listed as unknown.
    const Case cases[] = {
        {{"sixbit", "-nosound"}, false, {}},
        {{"sixbit", "-NOSOUND"}, false, {}},
        {{"sixbit", "x", "-nosound"}, false, {"x"}},
        {{"-nosound"}, false, {}},  // the program's name is compared too
        {{"sixbit", "--nosound"}, true, {"--nosound"}},
        {{"sixbit", "-NoSound"}, true, {"-NoSound"}},
        {{"sixbit", "-nosound2"}, true, {"-nosound2"}},
        {{"sixbit"}, true, {}},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.sound, c.sound) << c.args.back();
        EXPECT_EQ(p.unknown, c.unknown) << c.args.back();
    }
}

TEST(PlayerOptions, ViewerOptionsAndTheirValues) {
    const Parsed none = parse({"sixbit"});
    EXPECT_FALSE(none.options.video.window);
    EXPECT_FALSE(none.options.video.fit);
    EXPECT_EQ(none.options.video.scale, 1);
    // 0 can only mean that no rate was given, since "-fps 0" is a usage error.
    EXPECT_EQ(none.options.fps, 0);
    EXPECT_FALSE(none.options.help);

    const Parsed all = parse({"sixbit", "-window", "-scale", "3", "-fps", "60", "-nosound"});
    ASSERT_TRUE(all.ok) << all.error;
    EXPECT_TRUE(all.options.video.window);
    EXPECT_EQ(all.options.video.scale, 3);
    EXPECT_EQ(all.options.fps, 60);
    EXPECT_FALSE(all.options.sound);
    // The "3" and "60" were consumed as values; had they been read as arguments of their own, they
    // would be listed here.
    EXPECT_TRUE(all.unknown.empty());

    // The later of -scale and -fit counts.
    EXPECT_TRUE(parse({"sixbit", "-scale", "2", "-fit"}).options.video.fit);
    const Parsed scaled = parse({"sixbit", "-fit", "-scale", "2"});
    EXPECT_FALSE(scaled.options.video.fit);
    EXPECT_EQ(scaled.options.video.scale, 2);

    EXPECT_FALSE(none.options.flight);
    EXPECT_TRUE(parse({"sixbit", "-nosound", "-flight"}).options.flight);
    for (const char* help : {"-help", "--help", "-h"}) EXPECT_TRUE(parse({"sixbit", help}).options.help) << help;
    EXPECT_FALSE(none.options.version);
    for (const char* version : {"-version", "--version"}) {
        const Parsed p = parse({"sixbit", version});
        EXPECT_TRUE(p.options.version && p.unknown.empty()) << version;
    }
    EXPECT_EQ(parse({"sixbit", "-Version"}).unknown, std::vector<std::string>{"-Version"});
    // 8 is the highest scale and 1 the lowest rate, so both limits count as valid.
    EXPECT_EQ(parse({"sixbit", "-scale", "8", "-fps", "1"}).options.video.scale, 8);
}

TEST(PlayerOptions, BadValuesAreUsageErrorsThatNameThem) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // A missing value gets the message without the "not" part. An option name after -scale is
    // taken as its value, so "-fit" is refused there and not obeyed. 99999999999 does not fit in
    // 32 bits and must be refused, not wrapped into range.
    const Case cases[] = {
        {{"sixbit", "-scale"}, "-scale takes a whole number from 1 to 8"},
        {{"sixbit", "-scale", "0"}, "-scale takes a whole number from 1 to 8, not '0'"},
        {{"sixbit", "-scale", "9"}, "not '9'"},
        {{"sixbit", "-scale", "2x"}, "not '2x'"},
        {{"sixbit", "-scale", "-fit"}, "not '-fit'"},
        {{"sixbit", "-fps", "0"}, "-fps takes a whole number from 1 to 1000, not '0'"},
        {{"sixbit", "-fps", "99999999999"}, "not '99999999999'"},
        {{"sixbit", "-window", "-fps"}, "-fps takes a whole number"},
    };
    for (const Case& c : cases) {
        const Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.says;
        // Matched as a substring, so a case spells out only the part of the message it is about.
        EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
    }
}

}  // namespace
