// What the programs' command lines share (the page's query too): a whole
// number or a demo time read from an argument, and the two ways a tool stops
// on a problem.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A whole number from lo to hi written as 1 to 9 decimal digits and nothing
// else (no sign, no blanks): stored in value, true. Anything else leaves
// value alone and gives false.
bool parse_whole(std::string_view text, std::int32_t lo, std::int32_t hi, std::int32_t& value);

// Decimal seconds "26", "26.5", "0.125" with at most three decimals, as
// milliseconds from 0 to maxMs: stored in ms, true. Anything else leaves ms
// alone and gives false.
bool parse_seconds(std::string_view text, std::int32_t maxMs, std::int32_t& ms);

// A bad command line: "<program>: <problem>" and "Try '<program> --help'."
// on standard error, exit status 2.
[[noreturn]] void usage_exit(const char* program, const std::string& problem);
// A run that cannot go on: "<program>: <problem>" on standard error, exit
// status 1.
[[noreturn]] void fail_exit(const char* program, const std::string& problem);
