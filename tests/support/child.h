// Runs a piece of code in a forked child and reports how it ended and what it
// printed on standard output: for the paths that end the process.
#pragma once
#include <functional>
#include <string>

struct ChildResult {
    int exitStatus;      // -1 if the child did not exit normally
    int signal;          // the terminating signal, 0 if it exited
    std::string output;  // everything the child wrote to standard output
};

// The child runs body and exits with status 99 if body returns.
ChildResult run_in_child(const std::function<void()>& body);

// text with every "-nan" read as "nan": the C library prints 0 / 0 with a
// sign that differs by machine.
std::string unsigned_nans(std::string text);

// Writes bytes to a file, replacing it; creates parent folders.
void write_file(const std::string& path, const std::string& bytes);

// A fresh empty folder under the test's working directory, unique to this
// process and call, removed with what it holds when the process ends.
std::string fresh_dir(const std::string& name);
