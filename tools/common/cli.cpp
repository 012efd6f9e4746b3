// Whole numbers from the command line and the tools' exits with a message.
#include "tools/common/cli.h"

#include <cstdio>
#include <cstdlib>

bool parse_whole(std::string_view text, std::int32_t lo, std::int32_t hi, std::int32_t& value) {
    // Nine digits stay below 2^31.
    if (text.empty() || text.size() > 9) return false;
    std::int32_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    value = v;
    return true;
}

void usage_exit(const char* program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, problem.c_str(), program);
    std::exit(2);
}

void fail_exit(const char* program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
    std::exit(1);
}
