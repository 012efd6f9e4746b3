// Whole numbers and demo times from the command line, and the tools' exits
// with a message.
#include "tools/common/cli.h"

#include <cstdio>
#include <cstdlib>

// Both parsers check the whole text before they store a result, so a refusal leaves the caller's
// value as it was.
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

bool parse_seconds(std::string_view text, std::int32_t maxMs, std::int32_t& ms) {
    const std::int64_t maxWhole = maxMs / 1000;
    std::int64_t whole = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        whole = whole * 10 + (text[i] - '0');
        // Checked at each digit, so a long run of digits cannot overflow; leading zeros still
        // pass. With maxMs 26500 the bound is 26: "27" stops here, "26.9" only at the check of the
        // total.
        if (whole > maxWhole) return false;
    }
    // Refuses ".5" and the empty text.
    if (i == 0) return false;
    std::int64_t frac = 0;
    int digits = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (++digits > 3) return false;
            frac = frac * 10 + (text[i] - '0');
        }
        if (digits == 0) return false;
    }
    if (i != text.size()) return false;
    // Scales the decimals to milliseconds: "26.5" has frac 5 and one digit, two rounds make it
    // 500, total 26500.
    for (; digits < 3; ++digits) frac *= 10;
    const std::int64_t total = whole * 1000 + frac;
    if (total > maxMs) return false;
    ms = static_cast<std::int32_t>(total);
    return true;
}

void usage_exit(const char* program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, problem.c_str(), program);
    std::exit(2);
}

void fail_exit(const char* program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
    // std::exit runs the atexit handlers, so after outputs_guard the uncommitted temporaries are
    // removed here too.
    std::exit(1);
}
