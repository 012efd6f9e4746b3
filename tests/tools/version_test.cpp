// --version on every program: one line on standard output, the program's
// name and the version of CMakeLists.txt, then the commit in a checkout;
// status 0, and nothing else started (no display, no files).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child.h"

namespace {

// "" or " (commit <7 to 40 hex digits>[-dirty])".
bool commit_or_nothing(std::string rest) {
    if (rest.empty()) return true;
    const std::string open = " (commit ";
    if (rest.rfind(open, 0) != 0 || !rest.ends_with(")")) return false;
    rest = rest.substr(open.size(), rest.size() - open.size() - 1);
    if (rest.ends_with("-dirty")) rest.resize(rest.size() - 6);
    return rest.size() >= 7 && rest.size() <= 40 && rest.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(Version, EveryProgramSaysItsNameAndTheProjectVersion) {
    struct Case {
        const char* program;
        const char* name;
        const char* option;
    };
    const Case cases[] = {
        {SIXBIT_PLAYER, "sixbit", "--version"},
        {SIXBIT_PLAYER, "sixbit", "-version"},
        {SIXBIT_RECORDER, "sixbit-record", "--version"},
        {SIXBIT_ASSETS_TOOL, "sixbit-assets", "--version"},
    };
    for (const Case& c : cases) {
        const ChildResult r = run_in_child([&] {
            unsetenv("DISPLAY");  // the player must not need one for this
            execl(c.program, c.program, c.option, static_cast<char*>(nullptr));
        });
        EXPECT_EQ(r.exitStatus, 0) << c.name << " " << c.option;
        const std::string head = std::string(c.name) + " " + SIXBIT_EXPECTED_VERSION;
        ASSERT_EQ(r.output.rfind(head, 0), 0u) << r.output;
        ASSERT_TRUE(r.output.ends_with("\n")) << r.output;
        const std::string rest = r.output.substr(head.size(), r.output.size() - head.size() - 1);
        EXPECT_TRUE(commit_or_nothing(rest)) << r.output;
    }
}

}  // namespace
